// The FFmpeg media backend on movies encoded in the test: frames in order and bottom-up, paced
// by the wall clock without sound and by the mixer's cursor with it, one completion, a stop that
// joins, and damaged files refused or played without harm.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "platform/clock/manual/manual_clock.h"
#include "platform/media/media.h"
#include "platform/sound/capture/capture_sound.h"
#include "support/movie_builder.h"

namespace {

using namespace platform::media;
using testing_support::CountingMovie;
using testing_support::FrameOfColour;

// Keeps the frame number of each frame it is given and whether its bottom row is the band.
class RecordingRenderer final : public IVideoRenderer {
 public:
  // Refusing here makes Open give no graph at all, which the last test uses through accept.
  bool CheckMediaType(const VideoFormat& f) override { return accept && f.bitCount == 24; }
  bool SetMediaType(const VideoFormat& f) override {
    format = f;
    return true;
  }
  // The first frame comes on the thread that calls Run and the later ones on the graph's own
  // thread, so everything recorded here is written under the mutex.
  void DoRenderSample(const VideoFrame& f) override {
    std::lock_guard<std::mutex> lock(mutex);
    // Stored row 0 is the bottom row; the top row is the last one.
    const uint8_t* top = f.rows + static_cast<std::size_t>(f.height - 1) * f.stride + (f.width / 2) * 3;
    const uint8_t* bottom = f.rows + (f.width / 2) * 3;
    // The three bytes of the pixel go over in reverse order, 2, 1, 0.
    frames.push_back(FrameOfColour(top[2], top[1], top[0]));
    // Wide limits are used instead of exact values because the picture has been through an
    // encoder. The flag is overwritten by each frame, so it tells about the last one.
    bottomIsBand = bottom[0] > 200 && bottom[1] < 40 && bottom[2] < 40;
    threads.push_back(std::this_thread::get_id());
  }
  std::size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return frames.size();
  }
  // Waits (in real time) until count frames have arrived.
  bool WaitFor(std::size_t count, int ms = 3000) {
    // The sleeps are real time, since a manual clock stands still while the graph's thread works.
    // The limit turns a frame that never comes into a failed test instead of a hang.
    for (int i = 0; i < ms; ++i) {
      if (Count() >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  bool accept = true;
  VideoFormat format;
  std::mutex mutex;
  std::vector<int> frames;
  std::vector<std::thread::id> threads;
  bool bottomIsBand = false;
};

// The graph takes over the source but only refers to the renderer, so tests declare the renderer
// first and it is destroyed after the graph. With the default empty maker there is no sound
// buffer.
std::unique_ptr<IMovieGraph> OpenBytes(std::vector<uint8_t> bytes, IVideoRenderer& r, const SoundBufferMaker& m = {}) {
  return GetMediaSystem().Open(std::make_unique<MemorySource>(std::move(bytes)), r, m);
}

bool WaitForCompletion(IMovieGraph& g, int ms = 3000) {
  for (int i = 0; i < ms; ++i) {
    // A completion is handed out once: after true here, the next TakeCompletion gives false.
    if (g.TakeCompletion()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST(FfmpegMedia, FramesArriveInOrderBottomUpOnTheWallClockAndTheEndComesOnce) {
  // Time starts at 1000 and moves only by Advance, so which frames are due does not depend on the
  // machine's speed.
  platform::ScopedManualClock clock(1000);
  // Five frames at 10 a second last 100 ms each: the last one is due at 400 ms and the movie ends
  // at 500 ms.
  auto bytes = testing_support::EncodeMovie(CountingMovie(120, 90, 10, 5));
  ASSERT_FALSE(bytes.empty());
  RecordingRenderer r;
  auto graph = OpenBytes(bytes, r);
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(r.format.width, 120);
  EXPECT_EQ(r.format.height, 90);
  EXPECT_FALSE(graph->HasAudio());
  graph->Run();
  EXPECT_EQ(r.Count(), 1u) << "the first frame at once";
  // Run draws the first frame itself, before it returns.
  EXPECT_EQ(r.threads[0], std::this_thread::get_id());
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(r.Count(), 1u) << "the others wait for their time";
  for (std::size_t i = 2; i <= 5; ++i) {
    // Each step makes exactly one more frame due, and waiting for it keeps two from falling due
    // together.
    clock.clock.Advance(100);
    ASSERT_TRUE(r.WaitFor(i)) << "frame " << i - 1;
  }
  EXPECT_FALSE(graph->TakeCompletion()) << "the last frame is shown for its own length";
  clock.clock.Advance(100);
  ASSERT_TRUE(WaitForCompletion(*graph));
  EXPECT_FALSE(graph->TakeCompletion());
  EXPECT_EQ(r.frames, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(r.bottomIsBand) << "rows bottom-up";
  EXPECT_NE(r.threads.back(), std::this_thread::get_id()) << "the graph's own thread";
  graph->Stop();
}

TEST(FfmpegMedia, TheSoundGoesIntoTheMixerResampledAndItsCursorPacesTheFrames) {
  platform::ScopedManualClock clock(1000);
  platform::sound::ScopedCaptureSound capture;
  std::unique_ptr<platform::sound::ISoundDevice> device;
  ASSERT_EQ(capture.system.CreateDevice(device), 0);
  // The graph gets its buffer through this callback, which turns the device's unique pointer into
  // the shared one the graph expects.
  SoundBufferMaker maker = [&](uint32_t bytes, const platform::sound::WaveFormat& format,
                               std::shared_ptr<platform::sound::ISoundBuffer>& out) {
    platform::sound::BufferDesc desc;
    desc.flags = platform::sound::kCapsCtrlVolume | platform::sound::kCapsGlobalFocus;
    desc.bytes = bytes;
    desc.format = format;
    std::unique_ptr<platform::sound::ISoundBuffer> made;
    const int32_t hr = device->CreateBuffer(desc, made);
    out = std::move(made);
    return hr;
  };
  // The picture lasts 4 x 100 ms and the tone 0.5 s, so the sound outlasts the frames.
  auto bytes = testing_support::EncodeMovie(CountingMovie(32, 24, 10, 4, 0.5));
  ASSERT_FALSE(bytes.empty());
  RecordingRenderer r;
  auto graph = OpenBytes(bytes, r, maker);
  ASSERT_NE(graph, nullptr);
  ASSERT_TRUE(graph->HasAudio());
  graph->Run();
  // By the wall clock all four frames would now be due.
  clock.clock.Advance(1000);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(r.Count(), 1u) << "the wall clock does not move the frames while there is sound";
  // 0.1 s of mixing at a time moves them one by one.
  for (std::size_t i = 2; i <= 4; ++i) {
    // 4410 of 44100 frames a second is 0.1 s, the length of one picture.
    capture.system.Pump(4410);
    ASSERT_TRUE(r.WaitFor(i)) << "frame " << i - 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Mixing goes on past the last frame until the end is reported, for ten more rounds at most.
  for (int i = 0; i < 10 && !graph->TakeCompletion(); ++i) {
    capture.system.Pump(4410);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(r.frames, (std::vector<int>{0, 1, 2, 3}));
  // The 440 Hz tone, resampled to 44100 Hz stereo: about 100 frames a period, on both sides.
  const std::vector<int16_t> mix = capture.system.Recorded();
  int crossings = 0, loud = 0;
  // Left and right samples alternate, so a step of 2 stays on the left side and i + 1 is the right
  // sample of the same moment.
  for (std::size_t i = 2; i < mix.size(); i += 2) {
    if ((mix[i - 2] < 0) != (mix[i] < 0)) ++crossings;
    if (std::abs(mix[i]) > 4000 && std::abs(mix[i + 1]) > 4000) ++loud;
  }
  EXPECT_GT(loud, 1000);
  // A tone crosses zero twice a period: 0.5 s x 2 x 440 = 440 crossings, with 30 percent allowed
  // either way.
  EXPECT_NEAR(crossings / (0.5 * 2 * 440), 1.0, 0.3) << crossings;
  graph->Stop();
}

TEST(FfmpegMedia, TheVolumeReachesTheBuffer) {
  platform::sound::ScopedCaptureSound capture;
  std::unique_ptr<platform::sound::ISoundDevice> device;
  ASSERT_EQ(capture.system.CreateDevice(device), 0);
  std::shared_ptr<platform::sound::ISoundBuffer> made;
  SoundBufferMaker maker = [&](uint32_t bytes, const platform::sound::WaveFormat& format,
                               std::shared_ptr<platform::sound::ISoundBuffer>& out) {
    platform::sound::BufferDesc desc{platform::sound::kCapsCtrlVolume, bytes, format};
    std::unique_ptr<platform::sound::ISoundBuffer> b;
    const int32_t hr = device->CreateBuffer(desc, b);
    // A second owner is kept here, so that the test can ask the very buffer the graph plays into.
    out = made = std::move(b);
    return hr;
  };
  RecordingRenderer r;
  auto graph = OpenBytes(testing_support::EncodeMovie(CountingMovie(16, 16, 10, 2, 0.2)), r, maker);
  ASSERT_NE(graph, nullptr);
  graph->SetVolume(-1234);
  int32_t v = 0;
  // The buffer has to exist already: Open makes it, without waiting for Run.
  made->GetVolume(&v);
  EXPECT_EQ(v, -1234);
}

TEST(FfmpegMedia, StopJoinsTheThreadAndNothingArrivesAfterIt) {
  platform::ScopedManualClock clock(1000);
  RecordingRenderer r;
  auto graph = OpenBytes(testing_support::EncodeMovie(CountingMovie(16, 16, 10, 6)), r);
  ASSERT_NE(graph, nullptr);
  graph->Run();
  clock.clock.Advance(100);
  ASSERT_TRUE(r.WaitFor(2));
  graph->Stop();
  // The thread has been joined, so this count is final and can be compared below.
  const std::size_t stopped = r.Count();
  // Were the thread still running, this would make all the remaining frames due.
  clock.clock.Advance(1000);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(r.Count(), stopped);
  EXPECT_FALSE(graph->TakeCompletion());
  graph->Run();  // goes on where it stopped
  clock.clock.Advance(1000);
  EXPECT_TRUE(WaitForCompletion(*graph));
  // Each number comes once: the time spent stopped neither skips nor repeats a frame.
  EXPECT_EQ(r.frames, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(FfmpegMedia, DamagedOrRefusedMoviesGiveNoGraphOrPlayToTheirEnd) {
  platform::ScopedManualClock clock(1000);
  const auto good = testing_support::EncodeMovie(CountingMovie(16, 16, 10, 3));
  ASSERT_FALSE(good.empty());
  // The cut is limited to the movie's size, so a length past the end copies the whole movie.
  auto cut = [&](std::size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + std::min(n, good.size())); };
  std::vector<uint8_t> holed = good;
  // The middle third is cleared and both ends are left: of 900 bytes, 300 to 599.
  for (std::size_t i = holed.size() / 3; i < holed.size() * 2 / 3; ++i) holed[i] = 0;
  std::vector<uint8_t> noise(4096);
  // The noise follows a formula, 7, 138, 13 and so on, so a failure can be repeated.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 131 + 7);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {{"empty", {}}, {"noise", noise}, {"header only", cut(64)}, {"cut short", cut(good.size() / 2)},
               {"middle zeroed", holed}};
  for (const Case& c : cases) {
    RecordingRenderer r;
    auto graph = OpenBytes(c.bytes, r);
    // No graph is a good answer for a damaged file, but a graph once given has to reach its end.
    if (!graph) continue;
    graph->Run();
    // 100 s is far past the end of a 0.3 s movie, so every frame it still holds is due.
    clock.clock.Advance(100000);
    EXPECT_TRUE(WaitForCompletion(*graph)) << c.what;
  }
  RecordingRenderer refusing;
  refusing.accept = false;
  EXPECT_EQ(OpenBytes(good, refusing), nullptr);
  EXPECT_TRUE(refusing.frames.empty());
}

}  // namespace
