// The software mixer on the capture backend: cursors, notifications, looping, gain and pan,
// resampling, focus and the two-region lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/sound/capture/capture_sound.h"
#include "platform/sound/mixer/output_ring.h"
#include "platform/sound/null/null_sound.h"

namespace ps = platform::sound;

namespace {

// Derives the block size from channels and bits, so stereo at 16 bits gives 2 * 16 / 8 = 4 bytes
// per frame and, at 44100 Hz, 176400 bytes per second. The byte offsets in the tests below are
// frame counts multiplied by this block size.
ps::WaveFormat Pcm(uint16_t channels, uint32_t rate, uint16_t bits = 16) {
  ps::WaveFormat f;
  f.formatTag = 1;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.bitsPerSample = bits;
  f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.avgBytesPerSec = f.blockAlign * rate;
  return f;
}

// Members are destroyed in reverse order, so the device goes before the capture system that
// created it. Keep capture declared first.
struct MixerTest : ::testing::Test {
  ps::ScopedCaptureSound capture;
  std::unique_ptr<ps::ISoundDevice> device;
  void SetUp() override { ASSERT_EQ(capture.system.CreateDevice(device), ps::kOk); }

  // Uses EXPECT because ASSERT cannot return from a function with a result. After a failed
  // creation the test therefore goes on with whatever pointer b holds.
  std::unique_ptr<ps::ISoundBuffer> Make(uint32_t bytes, ps::WaveFormat format, uint32_t flags = 0x101E0 | ps::kCapsGlobalFocus) {
    std::unique_ptr<ps::ISoundBuffer> b;
    ps::BufferDesc d;
    d.flags = flags;
    d.bytes = bytes;
    d.format = format;
    EXPECT_EQ(device->CreateBuffer(d, b), ps::kOk);
    return b;
  }
  // Fills a 16-bit buffer with one constant sample value per channel.
  static void Fill(ps::ISoundBuffer& b, int16_t left, int16_t right, uint16_t channels) {
    // With kLockEntireBuffer the zero offset and size do not matter: the first region covers the
    // whole buffer, so only p1 is written. A failed ASSERT here leaves Fill alone, not the calling
    // test.
    void *p1, *p2;
    uint32_t n1, n2;
    ASSERT_EQ(b.Lock(0, 0, &p1, &n1, &p2, &n2, ps::kLockEntireBuffer), ps::kOk);
    auto* s = static_cast<int16_t*>(p1);
    // Stereo samples are interleaved, so odd indices are the right channel. For mono every sample
    // takes the left value and the right argument is ignored.
    for (uint32_t i = 0; i < n1 / 2; ++i) s[i] = (channels == 2 && (i & 1)) ? right : left;
    ASSERT_EQ(b.Unlock(p1, n1, p2, n2), ps::kOk);
  }
  // The result is a byte offset into the buffer, not a frame number.
  static uint32_t Cursor(ps::ISoundBuffer& b) {
    uint32_t play = 0;
    b.GetCurrentPosition(&play, nullptr);
    return play;
  }
};

// The null system is installed on top of the fixture's capture system for the length of this test,
// so the global lookup must reach the inner one. A refused creation also has to leave the output
// pointer null.
TEST_F(MixerTest, NullBackendHasNoDevice) {
  ps::ScopedNullSound none;
  std::unique_ptr<ps::ISoundDevice> d;
  EXPECT_EQ(ps::GetSoundSystem().CreateDevice(d), ps::kNoDriver);
  EXPECT_EQ(d, nullptr);
}

TEST_F(MixerTest, NotificationsFireWhenReachedAcrossTheWrapAndAtPlayStart) {
  // 4000 frames of stereo: points at frames 0, 1000, 2000, 3000.
  auto b = Make(16000, Pcm(2, 44100));
  std::vector<ps::Notification> points;
  // Positions are in bytes: i * 4000 at 4 bytes per frame is frame i * 1000.
  for (uint32_t i = 0; i < 4; ++i) points.push_back({i * 4000, std::make_shared<platform::ManualResetEvent>()});
  ASSERT_EQ(b->SetNotificationPositions(points), ps::kOk);
  ASSERT_EQ(b->Play(ps::kPlayLooping), ps::kOk);
  EXPECT_TRUE(points[0].event->IsSet());  // play starts exactly at offset 0
  EXPECT_FALSE(points[1].event->IsSet());
  // 999 frames stop one short of the point at frame 1000, and the single frame after that reaches
  // it. The pair pins the trigger to the exact frame.
  capture.system.Pump(999);
  EXPECT_FALSE(points[1].event->IsSet());
  capture.system.Pump(1);
  EXPECT_TRUE(points[1].event->IsSet());
  EXPECT_EQ(Cursor(*b), 4000u);
  // The events stay set until they are reset by hand, so without this the checks after the wrap
  // would see the earlier signals.
  for (auto& p : points) p.event->Reset();
  // 3500 frames from 1000 reach 2000 and 3000 and wrap past 0 to 500.
  capture.system.Pump(3500);
  EXPECT_TRUE(points[2].event->IsSet());
  EXPECT_TRUE(points[3].event->IsSet());
  EXPECT_TRUE(points[0].event->IsSet());
  // 1000 + 3500 = 4500, which wraps to frame 500 of 4000. That is short of point 1 at frame 1000
  // and leaves the cursor at byte 2000.
  EXPECT_FALSE(points[1].event->IsSet());
  EXPECT_EQ(Cursor(*b), 2000u);
}

TEST_F(MixerTest, NonLoopingStopsAtTheEndAtZeroAndStopKeepsThePosition) {
  // 4000 bytes are 1000 stereo frames, so each run of 300 frames moves the cursor by 1200 bytes.
  auto b = Make(4000, Pcm(2, 44100));
  b->Play(0);
  capture.system.Pump(300);
  ASSERT_EQ(b->Stop(), ps::kOk);
  EXPECT_EQ(Cursor(*b), 1200u);
  capture.system.Pump(300);
  EXPECT_EQ(Cursor(*b), 1200u);
  b->Play(0);
  capture.system.Pump(300);
  EXPECT_EQ(Cursor(*b), 2400u);
  // Only 400 frames are left at byte 2400, so this runs past the end. The status starts at 99 so
  // that a call that writes nothing cannot pass for stopped.
  capture.system.Pump(1000);
  uint32_t status = 99;
  b->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(Cursor(*b), 0u);
  // Play on a playing buffer only changes the looping flag.
  b->SetCurrentPosition(400);
  b->Play(0);
  capture.system.Pump(10);
  // The cursor must carry on from 400 + 10 * 4 = 440; a second Play that rewound the buffer would
  // show 0.
  b->Play(ps::kPlayLooping);
  b->GetStatus(&status);
  EXPECT_EQ(status, ps::kStatusPlaying | ps::kStatusLooping);
  EXPECT_EQ(Cursor(*b), 440u);
}

TEST_F(MixerTest, GainAndPanFollowHundredthsOfADecibel) {
  // The expected factor is 10^(value / 2000), so -602 gives about 0.5 and -2000 gives 0.1. A
  // positive pan lowers the left channel and a negative one the right. At -10000 the formula gives
  // 0.00001, or 0.2 for a sample of 20000, which the tolerance of 2.5 accepts as silence.
  struct Case {
    int32_t volume, pan;
    double left, right;
  } cases[] = {
      {0, 0, 1.0, 1.0},
      {-602, 0, 0.5, 0.5},
      {-2000, 0, 0.1, 0.1},
      {0, 602, 0.5, 1.0},
      {0, -2000, 1.0, 0.1},
      {-10000, 0, 0.0, 0.0},
      {0, 10000, 0.0, 1.0},
  };
  for (const Case& c : cases) {
    // The buffer dies at the end of each pass, so no earlier case is mixed into the next
    // recording.
    auto b = Make(4000, Pcm(2, 44100));
    Fill(*b, 20000, 20000, 2);
    b->SetVolume(c.volume);
    b->SetPan(c.pan);
    b->Play(ps::kPlayLooping);
    // Clearing first makes rec[0] and rec[1] the left and right samples of this case's first
    // frame; 16 stereo frames record 32 samples.
    capture.system.ClearRecorded();
    capture.system.Pump(16);
    auto rec = capture.system.Recorded();
    ASSERT_EQ(rec.size(), 32u);
    EXPECT_NEAR(rec[0], 20000 * c.left, 2.5) << c.volume << " " << c.pan;
    EXPECT_NEAR(rec[1], 20000 * c.right, 2.5) << c.volume << " " << c.pan;
  }
}

TEST_F(MixerTest, MonoIsPannedIntoStereoAndOtherRatesAreResampled) {
  auto mono = Make(2 * 22050, Pcm(1, 22050));
  Fill(*mono, -8000, 0, 1);
  mono->SetPan(-602);
  mono->Play(ps::kPlayLooping);
  capture.system.Pump(4410);
  auto rec = capture.system.Recorded();
  EXPECT_NEAR(rec[rec.size() - 2], -8000, 1.5);
  EXPECT_NEAR(rec[rec.size() - 1], -4000, 1.5);
  // Half the rate: 4410 output frames move the cursor by 2205 frames.
  EXPECT_EQ(Cursor(*mono), 2205u * 2);
  // Raising the frequency to the output rate must keep the position and make one output frame
  // consume one source frame: 2205 + 100 frames, or byte 4610.
  mono->SetFrequency(44100);
  capture.system.Pump(100);
  EXPECT_EQ(Cursor(*mono), (2205u + 100) * 2);
}

TEST_F(MixerTest, BuffersWithoutGlobalFocusAreSilentWhileInactiveButMove) {
  // These are the default flags of Make without kCapsGlobalFocus, which makes the buffer depend on
  // the application being active.
  auto b = Make(4000, Pcm(2, 44100), 0x101E0);
  Fill(*b, 1000, 1000, 2);
  b->Play(ps::kPlayLooping);
  device->SetApplicationActive(false);
  capture.system.ClearRecorded();
  capture.system.Pump(100);
  for (int16_t s : capture.system.Recorded()) ASSERT_EQ(s, 0);
  // Only the output is muted: 100 frames still advance the cursor by 400 bytes, so the sound does
  // not lag behind when the application returns.
  EXPECT_EQ(Cursor(*b), 400u);
  device->SetApplicationActive(true);
  capture.system.ClearRecorded();
  capture.system.Pump(1);
  EXPECT_EQ(capture.system.Recorded()[0], 1000);
}

TEST_F(MixerTest, LockHandsOutTwoRegionsAcrossTheEndAndRefusesBadRanges) {
  auto b = Make(4000, Pcm(2, 44100));
  void *p1 = nullptr, *p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  // The range 3000 to 5000 passes the end of 4000 bytes, so the first region holds bytes 3000 to
  // 3999 and the second wraps to bytes 0 to 999.
  ASSERT_EQ(b->Lock(3000, 2000, &p1, &n1, &p2, &n2, 0), ps::kOk);
  EXPECT_EQ(n1, 1000u);
  EXPECT_EQ(n2, 1000u);
  std::memset(p1, 0x11, n1);
  std::memset(p2, 0x22, n2);
  ASSERT_EQ(b->Unlock(p1, n1, p2, n2), ps::kOk);
  ASSERT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, ps::kLockEntireBuffer), ps::kOk);
  auto* bytes = static_cast<uint8_t*>(p1);
  EXPECT_EQ(bytes[0], 0x22);
  EXPECT_EQ(bytes[999], 0x22);
  // An untouched byte right behind the wrapped region shows that the second region ended at 1000.
  EXPECT_EQ(bytes[1000], 0x00);
  EXPECT_EQ(bytes[3000], 0x11);
  EXPECT_EQ(bytes[3999], 0x11);
  b->Unlock(p1, n1, p2, n2);
  // An offset equal to the buffer size is already out of range, and so is a length one frame above
  // it. Volume ends at 0, so even 1 is refused.
  EXPECT_EQ(b->Lock(4000, 4, &p1, &n1, &p2, &n2, 0), ps::kInvalidParam);
  EXPECT_EQ(b->Lock(0, 4004, &p1, &n1, &p2, &n2, 0), ps::kInvalidParam);
  EXPECT_EQ(b->SetVolume(1), ps::kInvalidParam);
  EXPECT_EQ(b->SetPan(-10001), ps::kInvalidParam);
  // Formats the mixer cannot play are refused at creation.
  std::unique_ptr<ps::ISoundBuffer> bad;
  ps::BufferDesc d;
  d.bytes = 4000;
  d.format = Pcm(6, 44100);
  EXPECT_LT(device->CreateBuffer(d, bad), 0);
  d.format = Pcm(2, 44100);
  d.bytes = 0;
  EXPECT_LT(device->CreateBuffer(d, bad), 0);
}

}  // namespace

namespace {

// The queue to the audio callback holds two of whatever period the device granted: a callback
// that takes 4096 frames at a time gets them all, not half of them and then silence.
TEST(OutputRing, ACallbackIsServedTheWholePeriodTheDeviceGranted) {
  for (uint32_t period : {512u, 1024u, 4096u, 16384u}) {
    auto mixer = std::make_shared<ps::SoftMixer>();
    std::unique_ptr<ps::ISoundBuffer> b;
    ps::BufferDesc d;
    d.flags = 0x101E0 | ps::kCapsGlobalFocus;
    d.bytes = 44100 * 4;
    d.format = Pcm(2, 44100);
    ASSERT_EQ(mixer->CreateBuffer(d, b), ps::kOk);
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    ASSERT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, ps::kLockEntireBuffer), ps::kOk);
    std::fill_n(static_cast<int16_t*>(p1), n1 / 2, int16_t{1000});
    b->Unlock(p1, n1, p2, n2);
    ASSERT_EQ(b->Play(ps::kPlayLooping), ps::kOk);
    ps::OutputRing ring(period);
    // The ring needs room for a third period on top of the two it keeps queued; for 512 frames
    // that is at least 1536.
    EXPECT_GE(ring.Capacity(), 3 * period);
    std::vector<int16_t> out(static_cast<std::size_t>(period) * 2);
    for (int call = 0; call < 4; ++call) {
      while (ring.WantsMore()) ring.Push(*mixer);
      // Clearing the output keeps samples of the previous call from being counted as delivered by
      // this one.
      std::fill(out.begin(), out.end(), int16_t{0});
      EXPECT_EQ(ring.Pull(out.data(), period), period) << period;
      EXPECT_EQ(std::count(out.begin(), out.end(), int16_t{1000}), static_cast<long>(out.size())) << period;
    }
    // What the mixer has not made yet is silence.
    while (ring.WantsMore()) ring.Push(*mixer);
    // The value 7 shows that Pull itself writes the silence. For a period of 512, 1536 frames are
    // asked for, 1024 are returned as real, and the rest must be zero.
    std::vector<int16_t> more(static_cast<std::size_t>(3 * period) * 2, 7);
    EXPECT_EQ(ring.Pull(more.data(), 3 * period), 2 * period);
    EXPECT_EQ(more.back(), 0);
  }
}

// The real backend over SDL's dummy audio driver, which paces its callback like a card without
// needing one: the mixer thread feeds the callback and a buffer plays to its end in real time.
TEST(SdlSound, ABufferPlaysToItsEndThroughTheAudioCallback) {
  // The driver choice has to be in the environment when the device is created, and it is removed
  // right after so that it does not reach later tests.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::unique_ptr<ps::ISoundDevice> device;
  int32_t hr = ps::GetSoundSystem().CreateDevice(device);
  unsetenv("SDL_AUDIODRIVER");
  if (hr < 0) GTEST_SKIP() << "SDL has no dummy audio driver here";
  ps::WaveFormat f = Pcm(2, 44100);
  std::unique_ptr<ps::ISoundBuffer> b;
  ps::BufferDesc d;
  d.flags = 0x101E0;
  d.bytes = 44100 / 5 * 4;  // 0.2 s
  d.format = f;
  ASSERT_EQ(device->CreateBuffer(d, b), ps::kOk);
  auto end = std::make_shared<platform::ManualResetEvent>();
  // The point lies halfway, at byte 17640 of 35280 or about 0.1 s, so the event shows that
  // playback is moving. The end itself is found by polling the status below.
  ASSERT_EQ(b->SetNotificationPositions({{d.bytes / 2, end}}), ps::kOk);
  ASSERT_EQ(b->Play(0), ps::kOk);
  EXPECT_TRUE(end->Wait(3000));
  uint32_t status = ps::kStatusPlaying;
  // Polls for at most 300 * 10 ms = 3 s, so a buffer that never stops fails the test instead of
  // hanging it.
  for (int i = 0; i < 300 && (status & ps::kStatusPlaying); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    b->GetStatus(&status);
  }
  EXPECT_EQ(status, 0u);
  b.reset();
  device.reset();
}

}  // namespace
