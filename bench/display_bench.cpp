// Presenting an 800 x 600 frame on the real SDL display under Xvfb, whose only OpenGL is a
// software rasteriser: through SDL's OpenGL renderer (named in SDL_RENDER_DRIVER, so the display
// keeps it) and straight into the window surface (what the display chooses there by itself).
// Each reports the CPU the whole process spends a present, the rasteriser's threads included,
// for a frame whose every row changed and for one where a band of 32 rows did (the prompt of a
// click wait), beside a memcpy of the frame. Skipped without Xvfb.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "e2e/xvfb_server.h"
#include "platform/display/display.h"
#include "platform/display/sdl/sdl_window.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr std::size_t kFrameBytes = static_cast<std::size_t>(kWidth) * kHeight * 4;

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The CPU of one memcpy of the frame's bytes, taken here so that each ratio has its reference
// from the same moment of the run.
double MemcpySeconds() {
  std::vector<uint8_t> a(kFrameBytes, 1), b(kFrameBytes);
  constexpr int kCopies = 200;
  const double start = ProcessCpuSeconds();
  for (int i = 0; i < kCopies; ++i) {
    std::memcpy(b.data(), a.data(), kFrameBytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  return (ProcessCpuSeconds() - start) / kCopies;
}

void BM_FrameMemcpy(benchmark::State& state) {
  std::vector<uint8_t> a(kFrameBytes, 1), b(kFrameBytes);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), kFrameBytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrameBytes);
}
BENCHMARK(BM_FrameMemcpy);

// range(0): 0 the OpenGL renderer, 1 the window surface; range(1): the rows that change.
void BM_PresentFrame(benchmark::State& state) {
  const std::string xvfb = e2e::FindXvfb();
  e2e::XvfbServer server;
  if (xvfb.empty() || !server.Start(xvfb)) {
    state.SkipWithError("Xvfb is not there");
    return;
  }
  setenv("DISPLAY", server.Display().c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  const bool renderer = state.range(0) == 0;
  if (renderer) setenv("SDL_RENDER_DRIVER", "opengl", 1);
  else unsetenv("SDL_RENDER_DRIVER");
  platform::IDisplay& display = platform::GetDisplay();
  if (!display.CreateWindow(u"present", kWidth, kHeight)) {
    state.SkipWithError("no window");
    return;
  }
  if ((SDL_GetRenderer(platform::sdl::MainWindow()) != nullptr) != renderer) {
    display.DestroyWindow();
    state.SkipWithError(renderer ? "no OpenGL renderer" : "the display kept a renderer");
    return;
  }
  display.ShowWindowed({112, 84, kWidth, kHeight});
  std::vector<uint8_t> frame(kFrameBytes, 0x40);
  const int rows = static_cast<int>(state.range(1));
  const platform::FrameView view{frame.data(), kWidth, kHeight, kWidth * 4};
  const platform::Rect dst{0, 0, kWidth, kHeight};
  display.Present(view, dst);
  uint8_t shade = 0;
  const double cpuStart = ProcessCpuSeconds();
  for (auto _ : state) {
    ++shade;
    std::memset(frame.data() + static_cast<std::size_t>(kHeight - rows) / 2 * kWidth * 4, shade,
                static_cast<std::size_t>(rows) * kWidth * 4);
    display.Present(view, dst);
    SDL_PumpEvents();
  }
  const double cpu = ProcessCpuSeconds() - cpuStart;
  const double perPresent = cpu / static_cast<double>(state.iterations());
  state.counters["cpu_ms_per_present"] = 1000.0 * perPresent;
  state.counters["memcpy_ratio"] = perPresent / MemcpySeconds();
  display.DestroyWindow();
  unsetenv("SDL_RENDER_DRIVER");
}
BENCHMARK(BM_PresentFrame)->ArgNames({"surface", "rows"})->Args({0, 600})->Args({1, 600})->Args({0, 32})->Args({1, 32})
    ->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
