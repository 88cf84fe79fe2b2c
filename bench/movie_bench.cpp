// The movie path at 1280x720: the media service decoding and converting a whole movie on its
// one thread, reported as how many times faster than the movie's own length it runs (the goal
// is 8 or more), and each renderer's work per frame as a ratio to a memcpy of the 32-bit frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "movie/texture_renderer.h"
#include "platform/clock/manual/manual_clock.h"
#include "platform/media/media.h"
#include "support/movie_builder.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::media::RowBytes24;
using platform::media::VideoFrame;

constexpr int kWidth = 1280, kHeight = 720, kFps = 30, kFrames = 60;

// Two seconds of a moving gradient with some texture, so that the decoder has real work.
const std::vector<uint8_t>& Movie() {
  static const std::vector<uint8_t> bytes = [] {
    testing_support::MovieFixture f;
    f.width = kWidth;
    f.height = kHeight;
    f.fps = kFps;
    f.frames = kFrames;
    f.pixel = [](int i, int x, int y) {
      const int t = i * 7;
      return testing_support::MovieRgb{static_cast<uint8_t>(x + t), static_cast<uint8_t>(y * 2 - t),
                                       static_cast<uint8_t>((x ^ y) + (((x * 13 + y * 7) >> 3) & 31))};
    };
    return testing_support::EncodeMovie(f);
  }();
  return bytes;
}

class CountingRenderer final : public CTextureRenderer {
 public:
  void DoRenderSample(const VideoFrame& frame) override {
    CTextureRenderer::DoRenderSample(frame);
    ++frames;
  }
  std::atomic<int> frames{0};
};

void BM_DecodeAndConvert720p(benchmark::State& state) {
  const std::vector<uint8_t>& movie = Movie();
  if (movie.empty()) {
    state.SkipWithError("the MPEG-4 encoder is missing");
    return;
  }
  platform::ScopedManualClock clock;
  double work = 0;
  int frames = 0;
  for (auto _ : state) {
    CountingRenderer renderer;
    const auto t0 = Clock::now();
    auto graph = platform::media::GetMediaSystem().Open(std::make_unique<platform::media::MemorySource>(movie),
                                                        renderer, {});
    if (!graph) {
      state.SkipWithError("the movie does not open");
      return;
    }
    graph->Run();
    // The wall clock far ahead: every frame is due at once, so the thread only decodes.
    clock.clock.Advance(1000000);
    while (!graph->TakeCompletion()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    work += std::chrono::duration<double>(Clock::now() - t0).count();
    frames += renderer.frames;
  }
  const double movieSeconds = static_cast<double>(kFrames) / kFps * state.iterations();
  state.counters["x_realtime"] = movieSeconds / work;
  state.counters["frames"] = static_cast<double>(frames) / state.iterations();
}
BENCHMARK(BM_DecodeAndConvert720p)->Unit(benchmark::kMillisecond)->Iterations(3);

// args: 0 the layer's renderer (conversion on the graph's thread), 1 the full-screen renderer
// (a copy on the graph's thread, the conversion when the main thread presents).
void BM_FramePerPresent720p(benchmark::State& state) {
  const bool fullScreen = state.range(0) != 0;
  const int stride = RowBytes24(kWidth);
  std::vector<uint8_t> rows(static_cast<std::size_t>(stride) * kHeight);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 31);
  const VideoFrame frame{rows.data(), kWidth, kHeight, stride, 0};
  CTextureRenderer layer;
  CMovieRender full;
  CTextureRenderer& r = fullScreen ? static_cast<CTextureRenderer&>(full) : layer;
  r.SetMediaType({kWidth, kHeight, 24});
  const std::size_t bytes = static_cast<std::size_t>(kWidth) * kHeight * 4;
  std::vector<uint8_t> a(bytes, 1), b(bytes, 2);
  double work = 0, reference = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    r.DoRenderSample(frame);
    if (fullScreen) full.TakeLatest();
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::ClobberMemory();
    reference += std::chrono::duration<double>(Clock::now() - t1).count();
    work += std::chrono::duration<double>(t1 - t0).count();
  }
  state.counters["x_memcpy"] = work / reference;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_FramePerPresent720p)->ArgName("fullscreen")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
