// Blits by blend mode over a whole frame (opaque, fully transparent and anti-aliased sources; at
// opacity 255 and 128), Fill and BlendFill, each reported as a ratio to a memcpy of the bytes it
// touches (source and destination for a blit, the frame for a fill) and, for the alpha blend, to
// pixman's OVER on the same pixels. The rotated and the scaled
// steps are reported against a memcpy of the destination pixels they cover.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "graphics/dib.h"

namespace {

using Clock = std::chrono::steady_clock;

enum SourceKind { kOpaque, kTransparent, kAntiAliased };

struct Size {
  int w, h;
};
const Size kSizes[] = {{800, 600}, {1280, 720}};

// Pictures of the games: mostly opaque or transparent, with soft edges between.
void MakeSource(UDIB& s, int w, int h, SourceKind kind) {
  s.Create(w, h, 0);
  std::mt19937 rng(7);
  uint32_t* p = s.GetPixels32();
  for (int i = 0; i < w * h; ++i) {
    uint32_t alpha;
    if (kind == kOpaque) {
      alpha = 255;
    } else if (kind == kTransparent) {
      alpha = 0;
    } else {
      const int band = (i % w) / 16 % 4;
      alpha = band == 0 ? 0 : band == 1 ? 255 : rng() & 0xFF;
    }
    p[i] = (rng() & 0x00FFFFFF) | alpha << 24;
  }
}

// The references run interleaved with the work, one of each per iteration, so that the ratios
// hold up on a busy machine where absolute times do not.
class Reference {
 public:
  // The memcpy copies `surfaces` frames' worth of bytes: the bytes the work touches.
  Reference(const UDIB& src, int w, int h, bool pixman, int surfaces = 1)
      : bytes_(static_cast<std::size_t>(w) * h * 4 * surfaces), a_(bytes_, 1), b_(bytes_, 2) {
    if (!pixman) return;
    dst_.Create(w, h, 0xFF404040);
    src_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, src.GetPixels32(), w * 4);
    out_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, dst_.GetPixels32(), w * 4);
  }
  ~Reference() {
    if (src_) pixman_image_unref(src_);
    if (out_) pixman_image_unref(out_);
  }
  void Run(int w, int h) {
    auto t0 = Clock::now();
    std::memcpy(b_.data(), a_.data(), bytes_);
    benchmark::ClobberMemory();
    auto t1 = Clock::now();
    memcpy_ += std::chrono::duration<double>(t1 - t0).count();
    if (src_) {
      pixman_image_composite32(PIXMAN_OP_OVER, src_, nullptr, out_, 0, 0, 0, 0, 0, 0, w, h);
      benchmark::ClobberMemory();
      pixman_ += std::chrono::duration<double>(Clock::now() - t1).count();
    }
  }
  void Report(benchmark::State& state, double work) const {
    state.counters["x_memcpy"] = work / memcpy_;
    if (src_) state.counters["x_pixman_over"] = work / pixman_;
  }

 private:
  std::size_t bytes_;
  std::vector<uint8_t> a_, b_;
  UDIB dst_;
  pixman_image_t* src_ = nullptr;
  pixman_image_t* out_ = nullptr;
  double memcpy_ = 0, pixman_ = 0;
};

// args: mode, opacity, source kind, size index, MMX forms
void BM_Blt(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const int opacity = static_cast<int>(state.range(1));
  const SourceKind kind = static_cast<SourceKind>(state.range(2));
  const Size size = kSizes[state.range(3)];
  MmxAvailable = state.range(4) != 0;
  UDIB src, dst;
  MakeSource(src, size.w, size.h, kind);
  src.opacity = static_cast<uint8_t>(opacity);
  dst.Create(size.w, size.h, 0xFF404040);
  const uint32_t tint = mode >= kBlendTint ? 0xC0FF8040 : 0;
  // A blit touches the source and the destination: two frames of bytes.
  Reference reference(src, size.w, size.h, mode == kBlendAlpha, 2);
  double work = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    dst.Blt(mode, 0, 0, src, nullptr, tint);
    benchmark::ClobberMemory();
    work += std::chrono::duration<double>(Clock::now() - t0).count();
    state.PauseTiming();
    reference.Run(size.w, size.h);
    state.ResumeTiming();
  }
  reference.Report(state, work);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size.w * size.h * 4));
  MmxAvailable = false;
}

void BltArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"mode", "opacity", "src", "size", "mmx"});
  for (int size = 0; size < 2; ++size) {
    for (int mode : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) {
      for (int opacity : {255, 128}) {
        for (int kind : {kOpaque, kTransparent, kAntiAliased}) {
          if (mode == 2 || mode == 5) b->Args({mode, opacity, kind, size, 1});
          b->Args({mode, opacity, kind, size, 0});
        }
      }
    }
  }
}
BENCHMARK(BM_Blt)->Apply(BltArgs)->Unit(benchmark::kMicrosecond);

// args: angle about z in degrees (0: the scaled step alone), scale in percent. An 800x600
// picture drawn centred on an 800x600 frame, which it covers whole from scale 1.5 up.
void BM_BltTransformed(benchmark::State& state) {
  const Size size = kSizes[0];
  UDIB src, dst;
  MakeSource(src, size.w, size.h, kAntiAliased);
  src.angleZ = static_cast<float>(state.range(0));
  src.scale = static_cast<float>(state.range(1)) / 100.0f;
  src.Setup3D();
  dst.Create(size.w, size.h, 0xFF404040);
  Reference reference(dst, size.w, size.h, false);
  double work = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    dst.Blt(kBlendAlpha, 0, 0, src, nullptr, 0);
    benchmark::ClobberMemory();
    work += std::chrono::duration<double>(Clock::now() - t0).count();
    state.PauseTiming();
    reference.Run(size.w, size.h);
    state.ResumeTiming();
  }
  reference.Report(state, work);
}
BENCHMARK(BM_BltTransformed)
    ->ArgNames({"angle", "scale"})
    ->Args({45, 400})
    ->Args({45, 150})
    ->Args({45, 100})
    ->Args({0, 400})
    ->Args({0, 150})
    ->Unit(benchmark::kMicrosecond);

// args: blend (0 Fill, 1 BlendFill), MMX forms, size index
void BM_Fill(benchmark::State& state) {
  const bool blend = state.range(0) != 0;
  MmxAvailable = state.range(1) != 0;
  const Size size = kSizes[state.range(2)];
  UDIB dst;
  dst.Create(size.w, size.h, 0xFF404040);
  const ImageRect whole{0, 0, size.w, size.h};
  Reference reference(dst, size.w, size.h, false);
  double work = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (blend) {
      dst.BlendFill(&whole, 0x80FF8040);
    } else {
      dst.Fill(&whole, 0xFF123456);
    }
    benchmark::ClobberMemory();
    work += std::chrono::duration<double>(Clock::now() - t0).count();
    state.PauseTiming();
    reference.Run(size.w, size.h);
    state.ResumeTiming();
  }
  reference.Report(state, work);
  MmxAvailable = false;
}
BENCHMARK(BM_Fill)
    ->ArgNames({"blend", "mmx", "size"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({0, 0, 1})
    ->Args({1, 0, 1})
    ->Args({1, 1, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
