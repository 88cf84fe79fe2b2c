// The per-frame work of presentation and transitions: the bilinear frame scaler from 800 x 600 to
// 1920 x 1080 with each kernel, one step of every transition operation (plain and MMX forms) and
// the screen filters on an 800 x 600 frame. Each iteration also copies the same number of bytes
// with memcpy, and the counter "x memcpy" is the ratio of the two times: the machines are shared
// and noisy, the ratio holds up where absolute times do not.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "graphics/dib.h"
#include "graphics/effect.h"
#include "graphics/frame_scaler.h"
#include "graphics/screen_filter.h"
#include "platform/processor/forced/forced_processor.h"

namespace {

using Clock = std::chrono::steady_clock;
// Frame size shared by the scaler's source, the transitions and the filters: 480,000 pixels, or
// 1,920,000 bytes at 4 bytes a pixel.
constexpr int32_t kW = 800, kH = 600;

// Makes n random pixels. The generator is seeded explicitly, so a seed gives the same picture in
// every run and different seeds give different pictures.
std::vector<uint32_t> Picture(std::size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint32_t> v(n);
  // The OR sets the top byte to 255 and keeps the 24 random bits below it: 0x12345678 becomes
  // 0xFF345678.
  for (auto& p : v) p = rng() | 0xFF000000u;
  return v;
}

// Runs work once per iteration beside a memcpy of bytes, and reports their ratio; prepare, when
// given, runs first in each iteration and is not timed.
void Measure(benchmark::State& state, std::size_t bytes, const std::function<void()>& work,
             const std::function<void()>& prepare = {}) {
  // Filling both buffers here touches their memory before the loop, so the first timed copy does
  // not pay for it.
  std::vector<uint8_t> a(bytes, 1), b(bytes, 2);
  Clock::duration spent{}, copied{};
  for (auto _ : state) {
    // Runs before t0 is read, which keeps its cost out of the ratio. The library's own iteration
    // time, and the byte rate derived from it, still span prepare, work and the copy.
    if (prepare) prepare();
    const auto t0 = Clock::now();
    work();
    const auto t1 = Clock::now();
    std::memcpy(b.data(), a.data(), bytes);
    // These two calls keep the compiler from dropping a copy whose result nobody reads; they must
    // come before t2 so that the copy is finished inside its interval.
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    spent += t1 - t0;
    copied += t2 - t1;
  }
  // The ratio is taken from the sums over all iterations, not averaged per iteration: 30 ms of
  // work beside 10 ms of copying gives 3. A copy time of zero reports 0 instead of dividing by it.
  state.counters["x memcpy"] = copied.count() > 0 ? static_cast<double>(spent.count()) / static_cast<double>(copied.count()) : 0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

// args: kernel, output width and height, AVX2 rows (the SSE2 kernel runs them where the
// processor has AVX2; 0 keeps it to SSE2)
void BM_FrameScaler(benchmark::State& state) {
  const auto kernel = static_cast<ScalerKernel>(state.range(0));
  // AVX2 rows are used only when the arguments ask for them and the processor has them, so a run
  // marked avx2 1 measures plain SSE2 on a machine without AVX2.
  const bool avx2 = state.range(3) != 0 && platform::CpuHasAvx2();
  // Stays in scope to the end of the function, so the override covers the scaler's construction,
  // Select and every Scale call. The other features are passed on as detected.
  const platform::ScopedForcedCpuFeatures forced(platform::GetCpuFeatures(), avx2);
  const auto source = Picture(static_cast<std::size_t>(kW) * kH, 1);
  BitmapInfoHeader header;
  header.biSize = 40;
  header.biWidth = kW;
  header.biHeight = kH;
  header.biPlanes = 1;
  header.biBitCount = 32;
  CFrameScaler scaler;
  scaler.Select(kernel);
  const int32_t ow = static_cast<int32_t>(state.range(1)), oh = static_cast<int32_t>(state.range(2));
  // The reference copy has the size of the output, not of the source: 1920 x 1080 x 4 is 8,294,400
  // bytes.
  Measure(state, static_cast<std::size_t>(ow) * oh * 4, [&] {
    // Scale takes the height before the width, the reverse of the benchmark's argument order.
    benchmark::DoNotOptimize(scaler.Scale(oh, ow, reinterpret_cast<const uint8_t*>(source.data()), header));
  });
}
// The first two runs differ only in the avx2 argument, so comparing them shows what the AVX2 rows
// gain.
BENCHMARK(BM_FrameScaler)
    ->ArgNames({"kernel", "w", "h", "avx2"})
    ->Args({static_cast<int>(ScalerKernel::kSse2), 1920, 1080, 1})
    ->Args({static_cast<int>(ScalerKernel::kSse2), 1920, 1080, 0})
    ->Args({static_cast<int>(ScalerKernel::kMmx), 1920, 1080, 0})
    ->Args({static_cast<int>(ScalerKernel::kSse2), 1440, 1080, 1})  // the letterbox of 800 x 600 in 1920 x 1080
    ->Args({static_cast<int>(ScalerKernel::kMmx), 1366, 768, 0});   // a width the SSE2 kernel hands on

// The pictures a transition step may read, each from its own seed so that no two are alike, and
// the zeroed frame it writes to.
struct Frames {
  std::vector<uint32_t> from = Picture(static_cast<std::size_t>(kW) * kH, 2);
  std::vector<uint32_t> to = Picture(static_cast<std::size_t>(kW) * kH, 3);
  std::vector<uint32_t> rule = Picture(static_cast<std::size_t>(kW) * kH, 4);
  std::vector<uint32_t> out = std::vector<uint32_t>(static_cast<std::size_t>(kW) * kH);
};

using Step = std::function<void(CEffect&, Frames&, int32_t)>;

// Builds the frames and both effect objects before measuring, so their setup is not timed, then
// runs the step on the one that mmx selects.
void Transition(benchmark::State& state, bool mmx, int32_t a, Step step) {
  Frames f;
  CEffect plain(kW, kH);
  CEffectMMX fast(kW, kH);
  CEffect& e = mmx ? static_cast<CEffect&>(fast) : plain;
  // Every iteration repeats the same step with the same amount a; the transition does not advance.
  // The effect object and the output frame are kept from one iteration to the next.
  Measure(state, f.out.size() * 4, [&] { step(e, f, a); });
}

// Defines and registers one benchmark. The call is pasted into a lambda without captures, so it
// can use only e, f and p, where p receives the amount a. Commas in it must stand inside
// parentheses, or the preprocessor would split it into further arguments.
#define GVXX_TRANSITION(name, mmx, a, call)                                                      \
  void BM_##name(benchmark::State& state) {                                                      \
    Transition(state, mmx, a, [](CEffect& e, Frames& f, int32_t p) { call; });                   \
  }                                                                                              \
  BENCHMARK(BM_##name)

// A plain form and its MMX form get the same amount and pictures, so their ratios can be compared
// directly.
GVXX_TRANSITION(Fade, false, 128, e.Fade(f.out.data(), f.from.data(), p));
GVXX_TRANSITION(FadeMMX, true, 128, e.Fade(f.out.data(), f.from.data(), p));
GVXX_TRANSITION(CrossFade, false, 128, e.CrossFade(f.out.data(), f.from.data(), f.to.data(), p));
GVXX_TRANSITION(CrossFadeMMX, true, 128, e.CrossFade(f.out.data(), f.from.data(), f.to.data(), p));
GVXX_TRANSITION(Blur, false, 255, e.Blur(f.out.data(), f.from.data(), p));
// Negate takes no amount, so p is cast to void to mark it as used. The semicolon is allowed
// because only commas separate macro arguments.
GVXX_TRANSITION(Negate, false, 0, (void)p; e.Negate(f.out.data(), f.from.data()));
GVXX_TRANSITION(Grayscale, false, 128, e.Grayscale(f.out.data(), f.from.data(), p));
GVXX_TRANSITION(AddFade, false, 128, e.AddFade(f.out.data(), f.from.data(), f.to.data(), p));
GVXX_TRANSITION(AddFadeMMX, true, 128, e.AddFade(f.out.data(), f.from.data(), f.to.data(), p));
GVXX_TRANSITION(SubtractFade, false, 128, e.SubtractFade(f.out.data(), f.from.data(), f.to.data(), p));
GVXX_TRANSITION(SubtractFadeMMX, true, 128, e.SubtractFade(f.out.data(), f.from.data(), f.to.data(), p));
GVXX_TRANSITION(GridDissolve, false, 60, e.GridDissolve(f.out.data(), f.from.data(), f.to.data(), p));
GVXX_TRANSITION(RuleWipe, false, 128, e.RuleWipe(f.out.data(), f.from.data(), f.to.data(), f.rule.data(), p));
GVXX_TRANSITION(RuleWipeMMX, true, 128, e.RuleWipe(f.out.data(), f.from.data(), f.to.data(), f.rule.data(), p));
GVXX_TRANSITION(SoftRuleWipe, false, 128, e.SoftRuleWipe(f.out.data(), f.from.data(), f.to.data(), f.rule.data(), p));
GVXX_TRANSITION(SoftRuleWipeMMX, true, 128, e.SoftRuleWipe(f.out.data(), f.from.data(), f.to.data(), f.rule.data(), p));
GVXX_TRANSITION(StarWipe, false, 60, e.StarWipe(f.out.data(), f.from.data(), f.to.data(), p));
GVXX_TRANSITION(SwirlStarWipe, false, 60, e.SwirlStarWipe(f.out.data(), f.from.data(), f.to.data(), p));
GVXX_TRANSITION(ShakeXY, false, 100, e.ShakeXY(f.out.data(), f.from.data(), p));
GVXX_TRANSITION(ShakeX, false, 100, e.ShakeX(f.out.data(), f.from.data(), p));
GVXX_TRANSITION(ShakeY, false, 100, e.ShakeY(f.out.data(), f.from.data(), p));
GVXX_TRANSITION(Rotate, false, 100, e.Rotate(f.out.data(), f.from.data(), p));
GVXX_TRANSITION(ZoomIn, false, 100, e.ZoomIn(f.out.data(), f.from.data(), p));
GVXX_TRANSITION(ZoomFromCentre, false, 100, e.ZoomFromCentre(f.out.data(), f.from.data(), p));
GVXX_TRANSITION(Mosaic, false, 100, e.Mosaic(f.out.data(), f.from.data(), p));
GVXX_TRANSITION(VerticalBlinds, false, 100, e.VerticalBlinds(f.out.data(), f.from.data(), f.to.data(), p));
GVXX_TRANSITION(BlindsUp, false, 100, e.BlindsUp(f.out.data(), f.from.data(), f.to.data(), p));
GVXX_TRANSITION(BlindsDown, false, 100, e.BlindsDown(f.out.data(), f.from.data(), f.to.data(), p));
GVXX_TRANSITION(DitherDissolve, false, 100, e.DitherDissolve(f.out.data(), f.from.data(), f.to.data(), p));
// Unlike the two-picture fades above, this one gets the rule picture as its second source.
GVXX_TRANSITION(MagnifyFade, false, 100, e.MagnifyFade(f.out.data(), f.from.data(), f.rule.data(), p));
GVXX_TRANSITION(MagnifyFadeMMX, true, 100, e.MagnifyFade(f.out.data(), f.from.data(), f.rule.data(), p));
GVXX_TRANSITION(TileFlip, false, 100, e.TileFlip(f.out.data(), f.from.data(), f.to.data(), p));

// Each run first restores the frame, untimed, so that every filter starts from the same pixels.
void Filter(benchmark::State& state, int32_t kind, int32_t p1, int32_t p2, bool mmx) {
  UDIB frame;
  frame.Create(kW, kH, 0);
  const auto pixels = Picture(static_cast<std::size_t>(kW) * kH, 5);
  // MmxAvailable outlives this function, so its value is saved here and put back after the
  // measurement; otherwise the choice would carry over into later benchmarks.
  const bool previous = MmxAvailable;
  MmxAvailable = mmx;
  // The filter works in place on the frame, which is why the pixels have to be copied back before
  // each run. Work is the first lambda and prepare the second, though prepare runs first.
  Measure(
      state, pixels.size() * 4, [&] { frame.ApplyFilter(kind, 0, 0, p1, p2); },
      [&] { std::memcpy(frame.GetPixels32(), pixels.data(), pixels.size() * 4); });
  MmxAvailable = previous;
}

// The second argument is the filter kind, 0 to 3 in these wrappers, followed by its two parameters
// and the MMX switch.
void BM_FilterReverse(benchmark::State& state) { Filter(state, 0, 0, 0, false); }
void BM_FilterGrayscale(benchmark::State& state) { Filter(state, 1, 0, 0, false); }
void BM_FilterBlur(benchmark::State& state) { Filter(state, 2, 8, 8, false); }
// Same kind and parameters as the plain blur; only the MMX switch differs, as with the blackout
// pair below.
void BM_FilterBlurMMX(benchmark::State& state) { Filter(state, 2, 8, 8, true); }
void BM_FilterBlackout(benchmark::State& state) { Filter(state, 3, 128, 0, false); }
void BM_FilterBlackoutMMX(benchmark::State& state) { Filter(state, 3, 128, 0, true); }
BENCHMARK(BM_FilterReverse);
BENCHMARK(BM_FilterGrayscale);
BENCHMARK(BM_FilterBlur);
BENCHMARK(BM_FilterBlurMMX);
BENCHMARK(BM_FilterBlackout);
BENCHMARK(BM_FilterBlackoutMMX);

}  // namespace
