// The plain pixel operations of every blend mode, the two MMX forms, and the row blenders that
// pick a kernel (plain, SSE2 or AVX2, all giving the same bits) from the processor features.
#include "graphics/blend.h"

#include <algorithm>
#include <cmath>

#include "graphics/blend_kernels.h"
#include "graphics/dib.h"
#include "platform/processor/processor.h"

namespace blend_kernels {
namespace {

// Blends rows of 32-bit pixels into a destination in place, with three colour channels in the low
// bytes and alpha in the top byte. BlendRows maps a mode to a row blender, which passes a kernel
// number to RunRows; that picks the function once through SelectKernel and calls it for each row
// with the opacity and tint in RowParams. Several plain kernels only supply a colour per pixel and
// leave the mixing to BlendedRow and Blended, while the others carry their own loops. Soft light
// and burn read tables that are built on first use.
inline int Ch(uint32_t p, int c) { return static_cast<int>((p >> (8 * c)) & 0xFF); }

// d + ((a × (v − d)) >> 8) per channel, v itself at a = 255; the alpha byte stays.
inline uint32_t Blended(uint32_t d, uint32_t v, int a) {
  // The shift divides by 256, so full alpha would fall short: 255 over 0 would give (255 × 255) >>
  // 8 = 254. Taking the value directly keeps opaque pixels exact.
  if (a == 255) return (v & 0x00FFFFFFu) | (d & 0xFF000000u);
  uint32_t out = d & 0xFF000000u;
  for (int c = 0; c < 3; ++c) {
    const int dc = Ch(d, c);
    // The difference may be negative, and the shift then rounds down: d = 100, v = 50, a = 128
    // gives 100 + (-6400 >> 8) = 75. The result stays between d and v, so no channel spills into
    // its neighbour.
    out |= static_cast<uint32_t>(dc + ((a * (Ch(v, c) - dc)) >> 8)) << (8 * c);
  }
  return out;
}

// Leaves the alpha byte 0 for the caller to fill. `f` has to return 0 to 255, since a larger or
// negative result would run into the other channels.
template <class F>
inline uint32_t PerChannel(uint32_t s, uint32_t d, F f) {
  uint32_t out = 0;
  for (int c = 0; c < 3; ++c) out |= static_cast<uint32_t>(f(Ch(s, c), Ch(d, c))) << (8 * c);
  return out;
}

// The "blended" modes: effective alpha sA at opacity 255, (sA × opacity) >> 8 below it.
template <class Value>
void BlendedRow(uint32_t* d, const uint32_t* s, int32_t n, const RowParams& p, Value value) {
  const int op = p.opacity;
  // Full opacity has its own loop because scaling by 255 would still lower the alpha: (255 × 255)
  // >> 8 is 254, and an alpha of 1 would vanish.
  if (op == 255) {
    for (int32_t i = 0; i < n; ++i) {
      const int a = static_cast<int>(s[i] >> 24);
      if (a == 0) continue;
      d[i] = Blended(d[i], value(s[i], d[i]), a);
    }
  } else {
    for (int32_t i = 0; i < n; ++i) {
      const int sA = static_cast<int>(s[i] >> 24);
      if (sA == 0) continue;
      const int a = (sA * op) >> 8;
      // A faint pixel can scale to nothing, as alpha 1 at opacity 128 does; Blended would return
      // the destination unchanged, so the work is skipped.
      if (a == 0) continue;
      d[i] = Blended(d[i], value(s[i], d[i]), a);
    }
  }
}

}  // namespace

const uint8_t* SoftLightTable() {
  // The initialiser of a local static runs once, even when several threads arrive together.
  // Entries are indexed s * 256 + d, source first, and the kernels that read the table rely on
  // that order.
  static const uint8_t* table = [] {
    static uint8_t t[256 * 256 + 3];  // the 4-byte reads of the AVX2 rows may pass the last entry
    for (int s = 0; s < 256; ++s)
      for (int d = 0; d < 256; ++d) t[s * 256 + d] = SoftLightCurve(s, d);
    return t;
  }();
  return table;
}

const uint8_t* BurnTable() {
  static const uint8_t* table = [] {
    static uint8_t t[256 * 256];
    for (int s = 0; s < 256; ++s)
      for (int d = 0; d < 256; ++d) {
        int v;
        // The two tests before the division settle its limits. With s = 0 only d = 255 gets past
        // the first, so the second avoids dividing by zero.
        if (s + d < 255) {
          v = 0;
        } else if (s == 0) {
          v = 255;
        } else {
          // Here 255 - d is at most s, so the quotient is at most 255 and v cannot go negative.
          // For s = 128, d = 200: 55 × 255 / 128 = 109, and v = 146.
          v = 255 - (255 - d) * 255 / s;
        }
        t[s * 256 + d] = static_cast<uint8_t>(v);
      }
    return t;
  }();
  return table;
}

namespace {

void AlphaPlain(uint32_t* d, const uint32_t* s, int32_t n, const RowParams& p) {
  BlendedRow(d, s, n, p, [](uint32_t sv, uint32_t) { return sv; });
}

// Differs from AlphaPlain in two ways: opacity 255 is scaled like any other, so `a` reaches at
// most 254, and the destination's alpha changes. Opaque white over black gives (255 × 254) >> 8 =
// 253 instead of 255.
void AlphaMmx(uint32_t* d, const uint32_t* s, int32_t n, const RowParams& p) {
  for (int32_t i = 0; i < n; ++i) {
    const int sA = static_cast<int>(s[i] >> 24);
    const int a = (sA * p.opacity) >> 8;
    if (a == 0) continue;
    const uint32_t dv = d[i];
    const int dA = static_cast<int>(dv >> 24);
    // The OR keeps every bit of the old alpha, so the new one is never lower. An opaque source
    // over alpha 0 gives (255 × 254) >> 8 = 253.
    const uint32_t alpha = static_cast<uint32_t>(std::min(255, ((sA + dA) * a) >> 8) | dA);
    d[i] = PerChannel(s[i], dv, [a](int sc, int dc) { return (sc * a + dc * (255 - a)) >> 8; }) |
           alpha << 24;
  }
}

void Add(uint32_t* d, const uint32_t* s, int32_t n, const RowParams& p) {
  const int op = p.opacity;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t sv = s[i];
    const int sA = static_cast<int>(sv >> 24);
    int a = sA;
    // At opacity 255 a pixel with alpha 0 is let through on purpose, so that the white test below
    // can see it; any other opacity drops it here.
    if (op != 255) {
      if (sA == 0) continue;
      a = (sA * op) >> 8;
    }
    // Black adds nothing whatever its alpha.
    if ((sv & 0x00FFFFFFu) == 0) continue;
    if (sv == 0x00FFFFFFu) {  // white with alpha 0 whitens (reached only at opacity 255)
      d[i] |= 0x00FFFFFFu;
      continue;
    }
    // The source is scaled by alpha before the sum is capped: sc = 200, a = 128, dc = 100 gives
    // 100 + 100 = 200.
    d[i] = PerChannel(sv, d[i], [a](int sc, int dc) { return std::min(dc + ((sc * a) >> 8), 255); }) |
           (d[i] & 0xFF000000u);
  }
}

void Grey(uint32_t* d, const uint32_t* s, int32_t n, const RowParams& p) {
  BlendedRow(d, s, n, p, [](uint32_t sv, uint32_t) {
    // The weights 1, 4 and 2 add up to 7, so the result stays within a byte: a pixel with only
    // channel 2 at 255 gives 510 / 7 = 72. The multiplication then copies it into all three
    // channels.
    const uint32_t g = static_cast<uint32_t>((Ch(sv, 0) + 4 * Ch(sv, 1) + 2 * Ch(sv, 2)) / 7);
    return g * 0x010101u;
  });
}

// The shift by 8 makes a black source raise most values by one: sc = 0, dc = 100 gives 255 -
// (39525 >> 8) = 101. The result stays within 1 to 255.
inline int ScreenOf(int sc, int dc) { return 255 - (((255 - sc) * (255 - dc)) >> 8); }

void ScreenPlain(uint32_t* d, const uint32_t* s, int32_t n, const RowParams& p) {
  BlendedRow(d, s, n, p, [](uint32_t sv, uint32_t dv) { return PerChannel(sv, dv, ScreenOf); });
}

// Weighs the screened colour and the destination by a and 255 - a, with no exact case for full
// alpha: opaque white over black gives 253, where ScreenPlain gives 255. Unlike AlphaMmx it keeps
// the destination's alpha.
void ScreenMmx(uint32_t* d, const uint32_t* s, int32_t n, const RowParams& p) {
  for (int32_t i = 0; i < n; ++i) {
    const int a = (static_cast<int>(s[i] >> 24) * p.opacity) >> 8;
    if (a == 0) continue;
    const uint32_t dv = d[i];
    d[i] = PerChannel(s[i], dv,
                      [a](int sc, int dc) { return (ScreenOf(sc, dc) * a + dc * (255 - a)) >> 8; }) |
           (dv & 0xFF000000u);
  }
}

void SoftLight(uint32_t* d, const uint32_t* s, int32_t n, const RowParams& p) {
  // Fetched once per row, so the check of the static is not repeated for each pixel.
  const uint8_t* t = SoftLightTable();
  BlendedRow(d, s, n, p, [t](uint32_t sv, uint32_t dv) {
    return PerChannel(sv, dv, [t](int sc, int dc) { return t[sc * 256 + dc]; });
  });
}

void LinearLight(uint32_t* d, const uint32_t* s, int32_t n, const RowParams& p) {
  BlendedRow(d, s, n, p, [](uint32_t sv, uint32_t dv) {
    // Source values up to 127 darken and those from 128 brighten: sc = 100 over dc = 100 gives 100
    // + 200 - 255 = 45.
    return PerChannel(sv, dv, [](int sc, int dc) { return std::clamp(dc + 2 * sc - 255, 0, 255); });
  });
}

void Multiply(uint32_t* d, const uint32_t* s, int32_t n, const RowParams& p) {
  BlendedRow(d, s, n, p, [](uint32_t sv, uint32_t dv) {
    // The shift costs a little even with white: 255 × 255 >> 8 is 254.
    return PerChannel(sv, dv, [](int sc, int dc) { return (sc * dc) >> 8; });
  });
}

// Uses only the source's alpha and ignores its colour: the destination moves toward black by that
// amount. With dc = 100 and a = 128 the result is 50.
void Darken(uint32_t* d, const uint32_t* s, int32_t n, const RowParams& p) {
  const int op = p.opacity;
  for (int32_t i = 0; i < n; ++i) {
    const int sA = static_cast<int>(s[i] >> 24);
    int a = sA;
    if (op != 255) {
      if (sA == 0) continue;
      a = (sA * op) >> 8;
    }
    if (a == 0) continue;
    // The formula below also reaches 0 at a = 255, because it rounds the amount taken away upward;
    // this branch only saves the arithmetic.
    if (a == 255) {
      d[i] &= 0xFF000000u;
      continue;
    }
    // d − ceil(d × a / 256), written as an arithmetic shift of the negative product.
    d[i] = PerChannel(0, d[i], [a](int, int dc) { return dc + ((-(dc * a)) >> 8); }) |
           (d[i] & 0xFF000000u);
  }
}

void Burn(uint32_t* d, const uint32_t* s, int32_t n, const RowParams& p) {
  const uint8_t* t = BurnTable();
  BlendedRow(d, s, n, p, [t](uint32_t sv, uint32_t dv) {
    return PerChannel(sv, dv, [t](int sc, int dc) { return t[sc * 256 + dc]; });
  });
}

void Saturate(uint32_t* d, const uint32_t* s, int32_t n, const RowParams& p) {
  BlendedRow(d, s, n, p, [](uint32_t sv, uint32_t dv) {
    // The sum is capped before alpha is applied, the reverse of Add: sc = 200, dc = 100, a = 128
    // caps at 255 and then mixes to 177, where Add gives 200.
    return PerChannel(sv, dv, [](int sc, int dc) { return std::min(dc + sc, 255); });
  });
}

// Multiplies the source colour by the tint and mixes the product in, with the tint's own alpha
// scaling the source's. Even with both at 255 the alpha comes to 254, so Blended takes its shifted
// form.
void Tint(uint32_t* d, const uint32_t* s, int32_t n, const RowParams& p) {
  const int tA = static_cast<int>(p.tint >> 24);
  const uint32_t tint = p.tint;
  for (int32_t i = 0; i < n; ++i) {
    int a = (static_cast<int>(s[i] >> 24) * tA) >> 8;
    if (a == 0) continue;
    // May bring `a` down to 0 after the test above; Blended then returns the destination
    // unchanged.
    if (p.opacity != 255) a = (a * p.opacity) >> 8;
    d[i] = Blended(d[i], PerChannel(s[i], tint, [](int sc, int tc) { return (sc * tc) >> 8; }), a);
  }
}

// Alpha acts as a mask only: a pixel with alpha 1 is copied as fully as an opaque one, and the
// destination keeps its own alpha.
void CopyColour(uint32_t* d, const uint32_t* s, int32_t n, const RowParams&) {
  for (int32_t i = 0; i < n; ++i)
    if (s[i] >> 24) d[i] = (s[i] & 0x00FFFFFFu) | (d[i] & 0xFF000000u);
}

// Writes the tint whole, alpha byte included, without reading source or opacity.
void Fill(uint32_t* d, const uint32_t*, int32_t n, const RowParams& p) { std::fill(d, d + n, p.tint); }

// d + ((c − d) × a >> 8) for a below 255, which is the blended form toward c.
void BlendFillPlain(uint32_t* d, const uint32_t*, int32_t n, const RowParams& p) {
  const int a = static_cast<int>(p.tint >> 24);
  for (int32_t i = 0; i < n; ++i) d[i] = Blended(d[i], p.tint, a);
}

// The arithmetic of AlphaMmx with the tint as a constant source, except that its alpha is used
// unscaled and so can reach 255. Opacity plays no part.
void BlendFillMmx(uint32_t* d, const uint32_t*, int32_t n, const RowParams& p) {
  const int a = static_cast<int>(p.tint >> 24);
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t dv = d[i];
    const int dA = static_cast<int>(dv >> 24);
    const uint32_t alpha = static_cast<uint32_t>(std::min(255, (a * a + dA * a) >> 8) | dA);
    d[i] = PerChannel(p.tint, dv, [a](int c, int dc) { return (c * a + dc * (255 - a)) >> 8; }) |
           alpha << 24;
  }
}

}  // namespace

// Indexed by Kernel value, so the order has to follow that enumeration. No entry may be null,
// because SelectKernel falls back on this table without a further check.
const RowFn kPlainKernels[kKernelCount] = {
    AlphaPlain,  AlphaMmx, Add,    Grey, ScreenPlain, ScreenMmx, SoftLight,      LinearLight,
    Multiply,    Darken,   Burn,   Saturate, Tint,    CopyColour, Fill,          BlendFillPlain,
    BlendFillMmx,
};

RowFn SelectKernel(Kernel k) {
  const platform::CpuFeatures f = platform::GetCpuFeatures();
  RowFn fn = nullptr;
  // A null entry in the AVX2 table leads straight to the plain kernel, not to the SSE2 one; on
  // such processors an SSE2 form is used only if the AVX2 table lists it.
  if (f.sse2 && platform::CpuHasAvx2()) {
    fn = kAvx2Kernels[k];
  } else if (f.sse2) {
    fn = kSse2Kernels[k];
  }
  return fn ? fn : kPlainKernels[k];
}

}  // namespace blend_kernels

using blend_kernels::Kernel;
using blend_kernels::RowParams;

uint8_t SoftLightCurve(int s, int d) {
  // The formula would give exponent 1 here; returning d directly spares it the trip through
  // floating point, where the final truncation could lose a step.
  if (s == 128) return static_cast<uint8_t>(d);
  // From 128 up the exponent falls below 1 and brightens, reaching about 0.5 at s = 255, where d =
  // 64 becomes 127. Under 127 it rises above 1 and darkens, up to about 1.99 at s = 0.
  const float e = s >= 128 ? 128.0f / static_cast<float>(s) : static_cast<float>(255 - s) * 0.0078125f;
  const float b = static_cast<float>(d) / 255.0f;
  const float p = static_cast<float>(std::pow(static_cast<double>(b), static_cast<double>(e)));
  // The cast truncates, so a change of precision in the steps above can shift table entries by
  // one.
  return static_cast<uint8_t>(static_cast<int>(static_cast<double>(p) * 255.0));
}

namespace {

void RunRows(Kernel k, int32_t rows, int32_t sourceRowLength, uint32_t* dest,
             int32_t destRowLength, const uint32_t* source, int32_t width, int32_t opacity,
             uint32_t tint) {
  // Also keeps a negative width from reaching the kernels, where std::fill would get a reversed
  // range.
  if (rows <= 0 || width <= 0) return;
  const blend_kernels::RowFn fn = blend_kernels::SelectKernel(k);
  const RowParams p{opacity, tint};
  for (int32_t r = 0; r < rows; ++r) {
    // Row lengths count pixels, not bytes. The product is formed in ptrdiff_t, so large images do
    // not overflow 32 bits and a negative length steps backwards through memory.
    fn(dest + static_cast<std::ptrdiff_t>(r) * destRowLength,
       source + static_cast<std::ptrdiff_t>(r) * sourceRowLength, width, p);
  }
}

}  // namespace

// The unnamed last parameter is the mode that BlendRows passes; the kernel is already fixed by the
// name. The tint is 0 because none of these kernels reads it.
#define GVXX_ROW_BLENDER_BODY(name, kernel)                                                    \
  void name(int32_t rows, int32_t sourceRowLength, uint32_t* dest, int32_t destRowLength,    \
            const uint32_t* source, int32_t width, int32_t opacity, int32_t) {               \
    RunRows(kernel, rows, sourceRowLength, dest, destRowLength, source, width, opacity, 0); \
  }

GVXX_ROW_BLENDER_BODY(BlendRowsAdd, blend_kernels::kAdd)
GVXX_ROW_BLENDER_BODY(BlendRowsGrey, blend_kernels::kGrey)
GVXX_ROW_BLENDER_BODY(BlendRowsSoftLight, blend_kernels::kSoftLight)
GVXX_ROW_BLENDER_BODY(BlendRowsLinearLight, blend_kernels::kLinearLight)
GVXX_ROW_BLENDER_BODY(BlendRowsMultiply, blend_kernels::kMultiply)
GVXX_ROW_BLENDER_BODY(BlendRowsDarken, blend_kernels::kDarken)
GVXX_ROW_BLENDER_BODY(BlendRowsBurn, blend_kernels::kBurn)
GVXX_ROW_BLENDER_BODY(BlendRowsSaturate, blend_kernels::kSaturate)
#undef GVXX_ROW_BLENDER_BODY

void BlendRowsAlpha(int32_t rows, int32_t sourceRowLength, uint32_t* dest, int32_t destRowLength,
                    const uint32_t* source, int32_t width, int32_t opacity, int32_t) {
  // This choice changes the picture, unlike the one in SelectKernel: the MMX form rounds
  // differently and also rewrites the destination's alpha.
  RunRows(MmxAvailable ? blend_kernels::kAlphaMmx : blend_kernels::kAlphaPlain, rows,
          sourceRowLength, dest, destRowLength, source, width, opacity, 0);
}

void BlendRowsScreen(int32_t rows, int32_t sourceRowLength, uint32_t* dest, int32_t destRowLength,
                     const uint32_t* source, int32_t width, int32_t opacity, int32_t) {
  // The two forms differ in rounding only; both keep the destination's alpha.
  RunRows(MmxAvailable ? blend_kernels::kScreenMmx : blend_kernels::kScreenPlain, rows,
          sourceRowLength, dest, destRowLength, source, width, opacity, 0);
}

void BlendRowsTint(int32_t rows, int32_t sourceRowLength, uint32_t* dest, int32_t destRowLength,
                   const uint32_t* source, int32_t width, int32_t opacity, int32_t,
                   uint32_t tint) {
  RunRows(blend_kernels::kTint, rows, sourceRowLength, dest, destRowLength, source, width,
          opacity, tint);
}

void CopyColourRows(int32_t rows, int32_t sourceRowLength, uint32_t* dest, int32_t destRowLength,
                    const uint32_t* source, int32_t width) {
  // The kernel ignores its RowParams, so the opacity and tint given here have no effect.
  RunRows(blend_kernels::kCopyColour, rows, sourceRowLength, dest, destRowLength, source, width, 255, 0);
}

void BlendRows(int32_t mode, int32_t rows, int32_t sourceRowLength, uint32_t* dest,
               int32_t destRowLength, const uint32_t* source, int32_t width, int32_t opacity,
               uint32_t tint) {
  switch (mode) {
    case kBlendAlpha:
      return BlendRowsAlpha(rows, sourceRowLength, dest, destRowLength, source, width, opacity, mode);
    case kBlendAdd:
      return BlendRowsAdd(rows, sourceRowLength, dest, destRowLength, source, width, opacity, mode);
    case kBlendGrey:
      return BlendRowsGrey(rows, sourceRowLength, dest, destRowLength, source, width, opacity, mode);
    case kBlendScreen:
      return BlendRowsScreen(rows, sourceRowLength, dest, destRowLength, source, width, opacity, mode);
    case kBlendSoftLight:
      return BlendRowsSoftLight(rows, sourceRowLength, dest, destRowLength, source, width, opacity,
                                mode);
    case kBlendLinearLight:
      return BlendRowsLinearLight(rows, sourceRowLength, dest, destRowLength, source, width,
                                  opacity, mode);
    case kBlendMultiply:
      return BlendRowsMultiply(rows, sourceRowLength, dest, destRowLength, source, width, opacity,
                               mode);
    case kBlendDarken:
      return BlendRowsDarken(rows, sourceRowLength, dest, destRowLength, source, width, opacity, mode);
    case kBlendBurn:
      return BlendRowsBurn(rows, sourceRowLength, dest, destRowLength, source, width, opacity, mode);
    case kBlendSaturate:
      return BlendRowsSaturate(rows, sourceRowLength, dest, destRowLength, source, width, opacity,
                               mode);
    default:
      // Every mode number from kBlendTint up that has no case above is drawn as a tint, the only
      // use of `tint` here. An unlisted number below it draws nothing.
      if (mode >= kBlendTint)
        BlendRowsTint(rows, sourceRowLength, dest, destRowLength, source, width, opacity, mode, tint);
      return;
  }
}
