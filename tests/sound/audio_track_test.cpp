// The volume scale, streaming tracks on the capture backend (priming, a short sound played once,
// endless loops, fades on the manual clock, buffer re-creation) and static tracks.
#include <gtest/gtest.h>

#include <ogg/ogg.h>

#include <cstring>
#include <limits>

#include "diagnostics/log_file.h"

#include "platform/clock/manual/manual_clock.h"
#include "platform/debugger/recording/recording_debugger.h"
#include "platform/sound/null/null_sound.h"
#include "sound/audio_track.h"
#include "sound/audio_track_static.h"
#include "sound_fixture.h"

namespace {

using testing_support::OggTone;
namespace ps = platform::sound;

int32_t BufferVolume(ps::ISoundBuffer* b) {
  int32_t v = 1;
  if (b) b->GetVolume(&v);
  return v;
}

TEST(VolumeScale, LinearVolumesAndPansConvertAsTheBuffersExpect) {
  CSoundDevice& device = GetSoundDevice();
  struct Case {
    float master, v;
    int32_t expected;
  } cases[] = {{1, 1, 0},          {1, 0.5f, -602}, {1, 0.1f, -2000},    {1, 0.01f, -4000}, {0.5f, 0.5f, -1204},
               {0, 1, -10000},     {1, 0, -10000},  {1, 1e-9f, -10000}, {1, 2.0f, 0},      {1, -1.0f, -10000},
               {1, std::numeric_limits<float>::infinity(), 0}, {1, std::numeric_limits<float>::quiet_NaN(), -10000}};
  for (const Case& c : cases) {
    device.SetMasterVolume(c.master);
    EXPECT_EQ(device.ToAttenuation(c.v), c.expected) << c.master << " " << c.v;
  }
  device.SetMasterVolume(1.5f);
  EXPECT_EQ(device.GetMasterVolume(), 1.0f);
  device.SetMasterVolume(-2.0f);
  EXPECT_EQ(device.GetMasterVolume(), 0.0f);
  device.SetMasterVolume(1.0f);
  EXPECT_EQ(CSoundDevice::ToPan(-1.0f), -10000);
  EXPECT_EQ(CSoundDevice::ToPan(0.25f), 2500);
  EXPECT_EQ(CSoundDevice::ToPan(3.0f), 10000);
}

TEST(SoundDevice, WithoutADeviceTrackOperationsSucceedAndDoNothing) {
  testing_support::TempDir dir;
  platform::sound::ScopedNullSound none;
  GetSoundDevice().Destroy();
  EXPECT_EQ(GetSoundDevice().Create(nullptr), platform::sound::kNoDriver);
  EXPECT_FALSE(GetSoundDevice().IsCreated());
  CAudioTrack_OGG track;
  track.Init();
  EXPECT_EQ(track.Play(1.0f), kSoundOk);
  EXPECT_EQ(track.SetVolume(0.5f), kSoundOk);
  EXPECT_EQ(track.SetPan(0.5f), kSoundOk);
  EXPECT_EQ(track.FadeOut(1.0f), kSoundOk);
  EXPECT_EQ(track.Restart(0.0f), kSoundOk);
  EXPECT_FALSE(track.IsPlaying());
  CAudioTrackStatic_OGG still;
  EXPECT_EQ(still.SetVolume(0.5f), kSoundOk);
}

struct TrackTest : SoundTest {};

TEST_F(TrackTest, OpenWithoutInitOrHandleFails) {
  CAudioTrack_OGG track;
  Put("se", "tone", OggTone(2, 44100, 0.5));
  EXPECT_EQ(track.Open(Handle(kResourceSe, u"tone")), kSoundFail);
  ASSERT_TRUE(track.Init());
  EXPECT_FALSE(track.Init());
  EXPECT_EQ(track.Open(ResourceHandle()), kSoundFail);
  Put("se", "junk", std::vector<uint8_t>(3000, 7));
  EXPECT_EQ(track.Open(Handle(kResourceSe, u"junk")), kSoundFail);
}

TEST_F(TrackTest, AShortSoundIsReadyAtOnceAndPlaysOnceThenStops) {
  Put("se", "tone", OggTone(2, 44100, 0.5, 440, 0.5));
  CAudioTrack_OGG track;
  ASSERT_TRUE(track.Init());
  ASSERT_EQ(track.Open(Handle(kResourceSe, u"tone")), kSoundOk);
  EXPECT_NEAR(track.GetDuration(), 0.5f, 0.001f);
  EXPECT_FALSE(track.IsPlaying());
  ASSERT_EQ(track.Play(0.0f), kSoundOk);
  EXPECT_TRUE(track.IsPlaying());
  ASSERT_TRUE(PumpUntil([&] { return !track.IsPlaying(); }, 6.0));
  // It played for about its length (the cursor stops at the end of the data, not of the ring).
  auto rec = capture.system.Recorded();
  EXPECT_GT(Peak(), 12000);
  std::size_t lastLoud = 0;
  for (std::size_t i = 0; i < rec.size(); ++i) {
    if (std::abs(rec[i]) > 1000) lastLoud = i;
  }
  EXPECT_NEAR(static_cast<double>(lastLoud) / 2 / 44100, 0.5, 0.05);
  EXPECT_TRUE(WaitFor([&] { return !track.IsStreaming(); }));
}

// Every pass of a sound played n more times is the sound itself, sample for sample: the last
// pass is not cut and no pass carries the end of the one before into its start. At the output
// rate the mix copies the samples unchanged, so the recording is the decoded sound three times.
TEST_F(TrackTest, APositiveLoopCountPlaysEveryPassToItsEnd) {
  Put("se", "tone", OggTone(1, 44100, 0.7, 440, 0.5));
  std::vector<int16_t> pass;
  {
    OggDecoder decoder;
    ASSERT_TRUE(decoder.Open(Handle(kResourceSe, u"tone")));
    decoder.Rewind();
    const void* data = nullptr;
    uint32_t bytes = 0;
    while (decoder.Decode(&data, &bytes)) {
      const int16_t* p = static_cast<const int16_t*>(data);
      pass.insert(pass.end(), p, p + bytes / 2);
      decoder.Consume();
    }
  }
  ASSERT_NEAR(static_cast<double>(pass.size()) / 44100, 0.7, 0.01);
  CAudioTrack_OGG track;
  ASSERT_TRUE(track.Init());
  track.SetLoopCount(2);
  ASSERT_EQ(track.Open(Handle(kResourceSe, u"tone")), kSoundOk);
  ASSERT_EQ(track.Play(0.0f), kSoundOk);
  ASSERT_TRUE(PumpUntil([&] { return !track.IsPlaying(); }, 8.0, 6000));
  auto rec = capture.system.Recorded();
  ASSERT_GE(rec.size(), 2 * 3 * pass.size());
  std::size_t differing = 0, firstDiffering = 0;
  for (std::size_t k = 0; k < 3 * pass.size(); ++k) {
    const int16_t expected = pass[k % pass.size()];
    if (rec[2 * k] != expected || rec[2 * k + 1] != expected) {
      if (differing++ == 0) firstDiffering = k;
    }
  }
  EXPECT_EQ(differing, 0u) << "first at frame " << firstDiffering << " of " << pass.size() << " per pass";
  for (std::size_t i = 2 * 3 * pass.size(); i < rec.size(); ++i) ASSERT_EQ(rec[i], 0) << i;
}

TEST_F(TrackTest, AnEndlessLoopKeepsPlayingWithoutGapsUntilReset) {
  Put("bgm", "loop", OggTone(1, 22050, 1.3, 300, 0.5));
  CAudioTrack_OGG track;
  ASSERT_TRUE(track.Init());
  track.SetLoopCount(-1);
  ASSERT_EQ(track.Open(Handle(kResourceBgm, u"loop")), kSoundOk);
  ASSERT_EQ(track.Play(0.0f), kSoundOk);
  PumpUntil([] { return false; }, 7.0, 6000);
  EXPECT_TRUE(track.IsPlaying());
  EXPECT_TRUE(track.IsStreaming());
  // No silent stretch longer than a few milliseconds anywhere in the last five seconds.
  auto rec = capture.system.Recorded();
  std::size_t quiet = 0, longestQuiet = 0;
  for (std::size_t i = 2 * 44100; i < rec.size(); i += 2) {
    quiet = std::abs(rec[i]) < 200 ? quiet + 1 : 0;
    longestQuiet = std::max(longestQuiet, quiet);
  }
  EXPECT_LT(longestQuiet, 200u);
  EXPECT_GT(track.GetPlayedBytes(), 4u * 44100);
  EXPECT_TRUE(track.Reset());
  EXPECT_FALSE(track.IsPlaying());
  EXPECT_FALSE(track.IsStreaming());
}

// A looping track whose file holds the Vorbis headers but no audio page ends its stream with a
// log line instead of rewinding for ever.
TEST_F(TrackTest, ALoopOverAFileWithoutAudioEndsWithALogLine) {
  std::vector<uint8_t> bytes = OggTone(1, 22050, 0.5);
  // The headers fill the first two pages; the audio starts at the third.
  std::size_t pages = 0, cut = 0;
  for (std::size_t i = 0; i + 4 <= bytes.size() && !cut; ++i) {
    if (std::memcmp(bytes.data() + i, "OggS", 4) == 0 && ++pages == 3) cut = i;
  }
  ASSERT_GT(cut, 0u);
  bytes.resize(cut);
  Put("bgm", "empty", bytes);
  GetLog().Open(u"sound.log");
  GetLog().SetLevel(kLogWarning);
  CAudioTrack_OGG track;
  ASSERT_TRUE(track.Init());
  track.SetLoopCount(-1);
  ASSERT_EQ(track.Open(Handle(kResourceBgm, u"empty")), kSoundOk);
  EXPECT_EQ(track.Play(0.0f), kSoundOk);
  EXPECT_TRUE(WaitFor([&] { return !track.IsStreaming(); }));
  GetLog().Close();
  GetLog().SetLevel(kLogCritical);
  EXPECT_FALSE(track.IsPlaying());
  EXPECT_NE(ReadLog("sound.log").find(u"CAudioTrack::Stream : 音声データがありません\n"), std::u16string::npos);
}

// The stream thread sleeps on its events: while the track plays it wakes when the cursor passes
// a point or to write a chunk, and a stopped track parks until it plays again or is reset.
TEST_F(TrackTest, TheStreamThreadSleepsOnItsEventsAndAStoppedTrackParks) {
  Put("bgm", "long", OggTone(2, 44100, 3.0));
  CAudioTrack_OGG track;
  ASSERT_TRUE(track.Init());
  track.SetLoopCount(-1);
  ASSERT_EQ(track.Open(Handle(kResourceBgm, u"long")), kSoundOk);
  ASSERT_EQ(track.Play(0.0f), kSoundOk);
  // Half a second of sound at about its own pace: once the ring is full the thread sleeps until
  // the cursor leaves the first segment, waking at most every 100 ms to see that it still plays.
  PumpUntil([] { return false; }, 0.5, 23000);
  EXPECT_LT(track.GetStreamWaits(), 30u);
  ASSERT_EQ(track.FadeOut(0.0f), kSoundOk);
  EXPECT_FALSE(track.IsPlaying());
  // Once parked it does not wake again: a thread that polled would never settle. (A wait on a
  // point lasts up to 100 ms, so each look spans more.)
  uint32_t parked = track.GetStreamWaits();
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const uint32_t now = track.GetStreamWaits();
    if (now == parked) break;
    parked = now;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(track.GetStreamWaits(), parked);
  EXPECT_TRUE(track.IsStreaming());
  // Played again, it goes on without a gap.
  ASSERT_EQ(track.Play(0.0f), kSoundOk);
  capture.system.ClearRecorded();
  PumpUntil([] { return false; }, 4.0, 6000);
  EXPECT_TRUE(track.IsPlaying());
  auto rec = capture.system.Recorded();
  std::size_t quiet = 0, longestQuiet = 0;
  for (std::size_t i = 0; i < rec.size(); i += 2) {
    quiet = std::abs(rec[i]) < 200 ? quiet + 1 : 0;
    longestQuiet = std::max(longestQuiet, quiet);
  }
  EXPECT_LT(longestQuiet, 200u);
  // A parked thread ends at once when the track is reset.
  ASSERT_EQ(track.FadeOut(0.0f), kSoundOk);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(track.Reset());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_FALSE(track.IsStreaming());
}

TEST_F(TrackTest, FadesStepOnTheMultimediaClock) {
  platform::ScopedManualClock clock(1000);
  Put("bgm", "long", OggTone(2, 44100, 3.0));
  CAudioTrack_OGG track;
  ASSERT_TRUE(track.Init());
  track.SetLoopCount(-1);
  ASSERT_EQ(track.Open(Handle(kResourceBgm, u"long")), kSoundOk);
  // 0.1 s or less is no fade at all.
  track.SetVolume(0.5f);
  ASSERT_EQ(track.Play(0.1f), kSoundOk);
  EXPECT_EQ(BufferVolume(track.GetBuffer()), -602);
  EXPECT_FALSE(track.IsFading());
  // A fade-in of 2 s: silent at once, half way after 1 s, the track volume at the end.
  track.SetVolume(1.0f);
  ASSERT_EQ(track.Play(2.0f), kSoundOk);
  EXPECT_TRUE(track.IsFading());
  clock.clock.Advance(1000);
  EXPECT_TRUE(WaitFor([&] { return BufferVolume(track.GetBuffer()) == -602; }));
  // SetVolume during a fade only stores the value; the end level uses it.
  track.SetVolume(0.1f);
  clock.clock.Advance(1500);
  EXPECT_TRUE(WaitFor([&] { return !track.IsFading(); }));
  EXPECT_EQ(BufferVolume(track.GetBuffer()), -2000);
  EXPECT_TRUE(track.IsPlaying());
  // A fade-out stops the buffer at its end; the track's volume is kept.
  ASSERT_EQ(track.FadeOut(1.0f), kSoundOk);
  clock.clock.Advance(500);
  EXPECT_TRUE(WaitFor([&] { return BufferVolume(track.GetBuffer()) == -2602; }));
  clock.clock.Advance(600);
  EXPECT_TRUE(WaitFor([&] { return !track.IsPlaying(); }));
  EXPECT_EQ(BufferVolume(track.GetBuffer()), -10000);
  EXPECT_FLOAT_EQ(track.GetVolume(), 0.1f);
  // FadeOut then Play at once: the fade-out ends (its thread stops the buffer) and Play starts
  // the buffer again at the track volume.
  ASSERT_EQ(track.FadeOut(0.5f), kSoundOk);
  ASSERT_EQ(track.Play(0.0f), kSoundOk);
  EXPECT_TRUE(track.IsPlaying());
  EXPECT_EQ(BufferVolume(track.GetBuffer()), -2000);
}

TEST_F(TrackTest, AnotherSampleRateRecreatesTheBufferAndTheSameFormatKeepsIt) {
  Put("se", "a", OggTone(2, 44100, 0.3));
  Put("se", "b", OggTone(2, 44100, 0.4, 600));
  Put("se", "c", OggTone(2, 22050, 0.3));
  CAudioTrack_OGG track;
  ASSERT_TRUE(track.Init());
  ASSERT_EQ(track.Open(Handle(kResourceSe, u"a")), kSoundOk);
  ps::ISoundBuffer* first = track.GetBuffer();
  EXPECT_EQ(first->Size(), 4u * 176400);
  ASSERT_EQ(track.Open(Handle(kResourceSe, u"b")), kSoundOk);
  EXPECT_EQ(track.GetBuffer(), first);
  EXPECT_EQ(capture.system.BufferCount(), 1u);
  ASSERT_EQ(track.Open(Handle(kResourceSe, u"c")), kSoundOk);
  EXPECT_EQ(track.GetBuffer()->Size(), 4u * 88200);
  EXPECT_EQ(capture.system.BufferCount(), 1u);
  // A mark on the buffer tells it from a new one (whose address may be the same).
  track.GetBuffer()->SetVolume(-5000);
  ASSERT_EQ(track.Open(Handle(kResourceSe, u"c")), kSoundOk);
  EXPECT_EQ(BufferVolume(track.GetBuffer()), -5000);
  GetSoundDevice().SetForceCreateBuffer(true);
  ASSERT_EQ(track.Open(Handle(kResourceSe, u"c")), kSoundOk);
  EXPECT_EQ(BufferVolume(track.GetBuffer()), 0);
  GetSoundDevice().SetForceCreateBuffer(false);
  track.Release();
  EXPECT_EQ(capture.system.BufferCount(), 0u);
}

TEST_F(TrackTest, RestartPlaysAVoiceFromItsStartAgain) {
  Put("voice", "v", OggTone(1, 22050, 0.4));
  CAudioTrack_OGG track;
  ASSERT_TRUE(track.Init());
  ASSERT_EQ(track.Open(Handle(kResourceVoice, u"v")), kSoundOk);
  ASSERT_EQ(track.Play(0.0f), kSoundOk);
  ASSERT_TRUE(PumpUntil([&] { return !track.IsPlaying(); }, 5.0));
  ASSERT_EQ(track.Restart(0.0f), kSoundOk);
  EXPECT_TRUE(track.IsPlaying());
  capture.system.ClearRecorded();
  ASSERT_TRUE(PumpUntil([&] { return !track.IsPlaying(); }, 5.0));
  EXPECT_GT(Peak(), 10000);
}

TEST_F(TrackTest, StaticTracksDecodeTheWholeSoundUpToTheEndOfTheBuffer) {
  Put("se", "s", OggTone(2, 44100, 0.25, 440, 0.5));
  CAudioTrackStatic_OGG track;
  ASSERT_EQ(track.Load(Handle(kResourceSe, u"s")), kSoundOk);
  ASSERT_NE(track.GetBuffer(), nullptr);
  EXPECT_EQ(track.GetBuffer()->Size(), 44100u);  // ceil(0.25 s x 176400)
  ASSERT_EQ(track.SetVolume(0.5f), kSoundOk);
  EXPECT_EQ(BufferVolume(track.GetBuffer()), -602);
  track.GetBuffer()->Play(0);
  capture.system.Pump(44100 / 4 + 10);
  uint32_t status = 1;
  track.GetBuffer()->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  auto rec = capture.system.Recorded();
  EXPECT_GT(Peak(), 5000);
  // The last chunk ends exactly at the capacity and is kept: the sound is heard to its end.
  int tailPeak = 0;
  for (std::size_t i = 2 * (11025 - 200); i < 2 * 11025; ++i) tailPeak = std::max(tailPeak, std::abs(int{rec[i]}));
  EXPECT_GT(tailPeak, 5000);
  EXPECT_EQ(rec[2 * 11025 + 2], 0);
  EXPECT_EQ(track.Load(ResourceHandle()), kSoundFail);
  EXPECT_EQ(track.GetBuffer(), nullptr);
}

// A last page whose granule position claims half the length: the buffer is made for that half,
// and the chunks beyond it are dropped with a debugger trace.
TEST_F(TrackTest, ChunksBeyondTheStatedLengthAreDroppedWithATrace) {
  std::vector<uint8_t> bytes = OggTone(1, 22050, 1.0);
  std::size_t last = bytes.size();
  while (last-- > 0) {
    if (bytes[last] == 'O' && bytes[last + 1] == 'g' && bytes[last + 2] == 'g' && bytes[last + 3] == 'S') break;
  }
  ASSERT_LT(last, bytes.size());
  for (int i = 0; i < 8; ++i) bytes[last + 6 + i] = i == 0 ? 0x22 : (i == 1 ? 0x2B : 0);  // 11042 frames
  ogg_page page;
  page.header = bytes.data() + last;
  page.header_len = 27 + bytes[last + 26];
  page.body = page.header + page.header_len;
  page.body_len = static_cast<long>(bytes.size() - last) - page.header_len;
  ogg_page_checksum_set(&page);
  Put("se", "short", bytes);
  platform::ScopedRecordingDebugger debugger;
  CAudioTrackStatic_OGG track;
  ASSERT_EQ(track.Load(Handle(kResourceSe, u"short")), kSoundOk);
  EXPECT_EQ(track.GetBuffer()->Size(), 2u * 11042);
  ASSERT_FALSE(debugger.debugger.lines.empty());
  EXPECT_EQ(debugger.debugger.lines[0].rfind(u"buffer over?[", 0), 0u);
}

}  // namespace
