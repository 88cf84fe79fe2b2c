// Reveals a full message window text on the system's Japanese face: once with every glyph
// rendered afresh (a new font context) and once from the glyph cache, beside a memcpy of the
// surface's bytes as the bandwidth reference.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "graphics/dib_text.h"

namespace {

// Times the drawing of one message on a 640 by 120 surface. The two text benchmarks share the
// message, the font settings and the reveal steps, and differ in whether the font is rebuilt
// before each timed pass. Both count the message's UTF-16 units as items, markup included, so
// their rates compare with each other but not with the memcpy's byte rate.
constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 120;
const std::u16string kMessage =
    u"吾輩は猫である。名前はまだ無い。どこで生れたかとんと<color ff8000>見当</color>がつかぬ。"
    u"何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。\\n"
    u"吾輩はここで始めて人間というものを見た。\\bしかも\\mあとで聞くとそれは書生という人間中で一番獰悪な種族であったそうだ。";

bool MakeFont(UDIBFont& font) { return font.Create(16, 400, u"ＭＳ ゴシック", nullptr); }

void Reveal(UDIBText& text) {
  text.Reset();
  text.SetText(kMessage);
  text.SetPen(4, 4);
  text.RevealAll();
}

void BM_RevealMessageColdGlyphs(benchmark::State& state) {
  UDIBFont font;
  UDIBText text;
  if (!MakeFont(font) || !text.Setup(kWidth, kHeight, &font, 30, 20, 26)) {
    state.SkipWithError("no font on this system");
    return;
  }
  text.SetOutline(true);
  for (auto _ : state) {
    // The font is rebuilt in place with the clock stopped: Setup was given its address and is not
    // called again, so the object itself has to stay.
    state.PauseTiming();
    font.Release();
    MakeFont(font);
    state.ResumeTiming();
    Reveal(text);
    benchmark::DoNotOptimize(text.GetPixels32());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kMessage.size()));
}
BENCHMARK(BM_RevealMessageColdGlyphs)->Unit(benchmark::kMicrosecond);

void BM_RevealMessageCachedGlyphs(benchmark::State& state) {
  UDIBFont font;
  UDIBText text;
  if (!MakeFont(font) || !text.Setup(kWidth, kHeight, &font, 30, 20, 26)) {
    state.SkipWithError("no font on this system");
    return;
  }
  text.SetOutline(true);
  // One untimed pass, so that even the first timed one finds its glyphs already rendered.
  Reveal(text);
  for (auto _ : state) {
    Reveal(text);
    benchmark::DoNotOptimize(text.GetPixels32());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kMessage.size()));
}
BENCHMARK(BM_RevealMessageCachedGlyphs)->Unit(benchmark::kMicrosecond);

void BM_MemcpySurfaceReference(benchmark::State& state) {
  // 640 x 120 x 4 = 307200 bytes; both buffers are written here, so first-touch page faults fall
  // outside the timing.
  std::vector<uint8_t> from(kWidth * kHeight * 4, 1), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(from.size()));
}
BENCHMARK(BM_MemcpySurfaceReference)->Unit(benchmark::kMicrosecond);

}  // namespace
