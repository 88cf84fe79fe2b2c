// UDIB::Blt, the one way pictures reach the frame: compositions as their layers, offset, cell,
// the rotated and scaled steps through the shared work buffer, destination clip, then the rows.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/blend.h"
#include "graphics/blit_rows.h"
#include "graphics/dib.h"
#include "platform/processor/processor.h"

namespace {

constexpr float kEyeDistance = 500.0f;
// Work images larger than this are refused: a picture rotated toward the eye (about 1000 pixels
// across at an eye distance of 500) projects to huge or mirrored quads.
constexpr int64_t kMaxWorkPixels = 16 * 1024 * 1024;
constexpr float kMaxQuadCoordinate = 1 << 20;

struct SinCos {
  float s, c;
};

SinCos AngleOf(float degrees) {
  const double radians = static_cast<double>(degrees) * 3.1415927 / 180.0;
  return {static_cast<float>(std::sin(radians)), static_cast<float>(std::cos(radians))};
}

}  // namespace

void RotateQuadX(QuadVertex* quad, float degrees) {
  const SinCos a = AngleOf(degrees);
  for (int i = 0; i < 4; ++i) {
    const float y = quad[i].y, z = quad[i].z;
    quad[i].y = a.c * y - a.s * z;
    quad[i].z = a.c * z + a.s * y;
  }
}

void RotateQuadY(QuadVertex* quad, float degrees) {
  const SinCos a = AngleOf(degrees);
  for (int i = 0; i < 4; ++i) {
    const float x = quad[i].x, z = quad[i].z;
    quad[i].x = a.c * x - a.s * z;
    quad[i].z = a.c * z + a.s * x;
  }
}

void RotateQuadZ(QuadVertex* quad, float degrees) {
  const SinCos a = AngleOf(degrees);
  for (int i = 0; i < 4; ++i) {
    const float x = quad[i].x, y = quad[i].y;
    quad[i].x = a.c * x + a.s * y;
    quad[i].y = a.c * y - a.s * x;
  }
}

void ProjectQuad(QuadVertex* quad, float eyeDistance) {
  for (int i = 0; i < 4; ++i) {
    float d = quad[i].z + eyeDistance;
    if (d == 0) d = 1;
    quad[i].x = eyeDistance * quad[i].x / d;
    quad[i].y = eyeDistance * quad[i].y / d;
  }
}

float QuadFacing(const QuadVertex* q) {
  return (q[1].y - q[0].y) * (q[3].x - q[0].x) - (q[3].y - q[0].y) * (q[1].x - q[0].x);
}

void QuadBounds(const QuadVertex* quad, float& minX, float& minY, float& maxX, float& maxY) {
  minX = minY = 32767.0f;
  maxX = maxY = -32768.0f;
  for (int i = 0; i < 4; ++i) {
    minX = std::min(minX, quad[i].x);
    minY = std::min(minY, quad[i].y);
    maxX = std::max(maxX, quad[i].x);
    maxY = std::max(maxY, quad[i].y);
  }
}

namespace {

// How many times 1.0f can be added to x, one after the other, with every sum exact: up to zero
// from below, and while staying below the next power of two from above (2^23 and past: none);
// for x of 1 and more that is 2^e − floor(x) − 1.
int64_t ExactUnitSteps(float x) {
  if (!(std::fabs(x) < 8388608.0f)) return 0;
  if (x < 0) return static_cast<int64_t>(-x);
  if (x < 1) return 0;  // 2^e − x is below 1
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const int e = static_cast<int>(bits >> 23) - 126;  // x < 2^e, with e from 1 to 23
  return (int64_t{1} << e) - static_cast<int64_t>(x) - 1;
}

// Where a float that starts at `start` and has 1.0f added `steps` times ends, rounded at every
// addition as a loop counting in floats rounds it. Between the powers of two that the count
// climbs past, each addition is exact, so whole stretches are added at once.
float AfterUnitSteps(float start, int64_t steps) {
  float x = start;
  while (steps > 0) {
    const int64_t exact = std::min<int64_t>({ExactUnitSteps(x), steps, 1 << 22});
    if (exact > 0) {
      x += static_cast<float>(exact);
      steps -= exact;
    } else {
      x += 1.0f;
      --steps;
    }
  }
  return x;
}

// std::ceil without the library call the baseline instruction set needs for it; the same value
// wherever the texel tests below can tell (0 and −0 compare alike).
inline float CeilOf(float v) {
  if (!(std::fabs(v) < 8388608.0f)) return v;  // already whole, or not a number
  const float whole = static_cast<float>(static_cast<int32_t>(v));
  return whole + static_cast<float>(whole < v);  // no branch on a comparison that goes both ways
}

// Runs the pixels of a row 8 at a time from x on while the count stays below 2^22, leaving x
// where the plain loop goes on (near zero, where one block would cross several powers of two);
// false when the row is done. Exact stretches take the values x + k; a block that crosses a
// power of two 2^e ≥ 8 takes x + k before it and, from the rounded step on, that step + k.
bool EightAtATime(uint32_t* out, const blit_rows::QuadRow& span, float& x) {
  while (x <= span.right && std::fabs(x) < 4194304.0f) {
    const int64_t exact = ExactUnitSteps(x);
    if (exact >= 8) {
      bool ended = false;
      const int64_t taken = blit_rows::QuadRowAvx2(out, span, x, exact, &ended);
      if (ended) return false;
      x += static_cast<float>(taken);
      continue;
    }
    if (x < 4) return true;
    const int64_t crossing = exact + 1;
    const float rounded = x + static_cast<float>(crossing);
    float lanes[8];
    for (int64_t k = 0; k < 8; ++k)
      lanes[k] = k < crossing ? x + static_cast<float>(k) : rounded + static_cast<float>(k - crossing);
    if (!blit_rows::QuadLanesAvx2(out, span, lanes)) return false;
    x = rounded + static_cast<float>(8 - crossing);
  }
  return true;
}

// Steps of the counting loops taken back from an estimate, so the rounding of the count can
// never skip a row or a column that lands inside the window.
constexpr int64_t kStepMargin = 2;

}  // namespace

void RasterizeQuad(uint32_t* output, int32_t outputWidth, int32_t outputHeight,
                   const QuadVertex* quad, const uint32_t* region, int32_t regionWidth,
                   int32_t regionHeight, int32_t sourceRowLength) {
  RasterizeQuadWindow(output, {0, 0, outputWidth, outputHeight}, outputWidth, outputHeight, quad,
                      region, regionWidth, regionHeight, sourceRowLength);
}

void RasterizeQuadWindow(uint32_t* output, const ImageRect& window, int32_t outputWidth,
                         int32_t outputHeight, const QuadVertex* quad, const uint32_t* region,
                         int32_t regionWidth, int32_t regionHeight, int32_t sourceRowLength) {
  if (QuadFacing(quad) == 0) return;
  float minX, minY, maxX, maxY;
  QuadBounds(quad, minX, minY, maxX, maxY);
  for (int i = 0; i < 4; ++i) {
    if (!(std::fabs(quad[i].x) < kMaxQuadCoordinate && std::fabs(quad[i].y) < kMaxQuadCoordinate))
      return;
  }
  const int32_t top = std::max(window.y, 0), bottom = std::min(window.y + window.height, outputHeight);
  const int32_t first = std::max(window.x, 0), last = std::min(window.x + window.width, outputWidth);
  if (top >= bottom || first >= last) return;
  // The 8-pixel rows index the region with 32-bit numbers.
  const bool avx2 = platform::CpuHasAvx2() &&
                    static_cast<int64_t>(regionHeight) * std::max(sourceRowLength, regionWidth) < (int64_t{1} << 31);
  struct Edge {
    float x, y, dx, dy, u0, v0, u1, v1;
  } edges[4];
  for (int i = 0; i < 4; ++i) {
    const QuadVertex& a = quad[i];
    const QuadVertex& b = quad[(i + 1) % 4];
    edges[i] = {a.x, a.y, b.x - a.x, b.y - a.y, a.u, a.v, b.u, b.v};
  }
  // Rows and columns are counted in floats from the quad's bounds; the counts start just before
  // the window and stop after it, reaching the same values the full count would.
  for (float y = AfterUnitSteps(minY, std::max<int64_t>(0, top - kStepMargin)); y <= maxY; y += 1.0f) {
    const int row = static_cast<int>(y - minY);
    if (row >= bottom) break;
    if (row < top) continue;
    float left = maxX, right = minX;
    float lu = 0, lv = 0, ru = 0, rv = 0;
    for (const Edge& e : edges) {
      if (e.dy == 0) continue;
      const float t = (y - e.y) / e.dy;
      if (t < 0 || t > 1) continue;
      const float x = e.x + t * e.dx;
      const float u = e.u0 + t * (e.u1 - e.u0);
      const float v = e.v0 + t * (e.v1 - e.v0);
      if (x <= left) {
        left = x;
        lu = u;
        lv = v;
      }
      if (x >= right) {
        right = x;
        ru = u;
        rv = v;
      }
    }
    if (right - left == 0) continue;
    uint32_t* out = output + static_cast<std::ptrdiff_t>(row - window.y) * window.width - window.x;
    const double skipped = std::floor(static_cast<double>(first) - (static_cast<double>(left) - minX));
    const int64_t skip = std::max<int64_t>(0, static_cast<int64_t>(std::min(skipped, 1e9)) - kStepMargin);
    const blit_rows::QuadRow span{left, right, lu, lv, ru, rv, minX, first, last, region, regionWidth, regionHeight,
                                  sourceRowLength};
    for (float x = AfterUnitSteps(left, skip); x <= right; x += 1.0f) {
      if (avx2 && !EightAtATime(out, span, x)) break;
      if (!(x <= right)) break;
      const int column = static_cast<int>(x - minX);
      if (column >= last) break;
      if (column < first) continue;
      const float t = (x - left) / (right - left);
      const float u = lu + t * (ru - lu);
      const float v = lv + t * (rv - lv);
      const float fc = CeilOf(u * static_cast<float>(regionWidth) - 0.4f);
      const float fr = CeilOf(v * static_cast<float>(regionHeight) - 0.4f);
      if (!(fc >= 0 && fc < static_cast<float>(regionWidth) && fr >= 0 &&
            fr < static_cast<float>(regionHeight)))
        continue;
      const uint32_t texel =
          region[static_cast<std::ptrdiff_t>(fr) * sourceRowLength + static_cast<std::ptrdiff_t>(fc)];
      out[column] = texel >> 24 ? texel : out[column];  // a select, not a branch on the alpha
    }
  }
}

void UDIB::Setup3D() {
  is3D = angleX != 0 || angleY != 0 || angleZ != 0;
  if (!is3D) return;
  const int32_t hw = cellWidth / 2, hh = cellHeight / 2;
  const float l = static_cast<float>(-hw) - 0.5f, r = static_cast<float>(hw) - 0.5f;
  const float t = static_cast<float>(-hh) - 0.5f, b = static_cast<float>(hh) - 0.5f;
  QuadVertex q[4] = {{l, t, 0, 0, 0}, {r, t, 0, 1, 0}, {r, b, 0, 1, 1}, {l, b, 0, 0, 1}};
  for (QuadVertex& v : q) {
    v.x *= scale;
    v.y *= scale;
  }
  if (angleX != 0) RotateQuadX(q, angleX);
  if (angleY != 0) RotateQuadY(q, angleY);
  if (angleZ != 0) RotateQuadZ(q, angleZ);
  ProjectQuad(q, kEyeDistance);
  facing = QuadFacing(q);
  if (facing == 0) return;
  const float mirrored[4] = {1, 0, 0, 1}, straight[4] = {0, 1, 1, 0};
  for (int i = 0; i < 4; ++i) q[i].u = facing > 0 ? mirrored[i] : straight[i];
  QuadBounds(q, quadMinX, quadMinY, quadMaxX, quadMaxY);
  // Bounds past the int range only come from quads that Blt refuses to draw.
  const float spanX = std::clamp(quadMaxX - quadMinX, 0.0f, 1e9f);
  const float spanY = std::clamp(quadMaxY - quadMinY, 0.0f, 1e9f);
  const int32_t w = std::isfinite(spanX) ? static_cast<int32_t>(spanX) : 0;
  const int32_t h = std::isfinite(spanY) ? static_cast<int32_t>(spanY) : 0;
  rect3DLeft = (cellWidth - w) / 2;
  rect3DTop = (cellHeight - h) / 2;
  rect3DRight = rect3DLeft + w;
  rect3DBottom = rect3DTop + h;
  std::copy(q, q + 4, quad);
}

namespace {

// The part `window` of the rotated or scaled work image of `region`, laid out as the window alone.
uint32_t* MakeWork(bool rotated, const UDIB& source, const ImageRect& window, int32_t workW,
                   int32_t workH, const uint32_t* region, int64_t regionW, int64_t regionH,
                   int64_t rowLength) {
  const std::size_t pixels = static_cast<std::size_t>(window.width) * static_cast<std::size_t>(window.height);
  auto* work = static_cast<uint32_t*>(ScratchBuffer::WorkPixels().Reserve(pixels * 4));
  if (!work) return nullptr;
  if (rotated) {
    std::memset(work, 0, pixels * 4);
    RasterizeQuadWindow(work, window, workW, workH, source.quad, region, static_cast<int32_t>(regionW),
                        static_cast<int32_t>(regionH), static_cast<int32_t>(rowLength));
    return work;
  }
  auto* columns = static_cast<int32_t*>(ScratchBuffer::ColumnTable().Reserve(static_cast<std::size_t>(window.width) * 4));
  auto* rows = static_cast<int32_t*>(ScratchBuffer::RowTable().Reserve(static_cast<std::size_t>(window.height) * 4));
  if (!columns || !rows) return nullptr;
  const float s = source.scale;
  if (s < 1) std::memset(work, 0, pixels * 4);
  const float inverse = 1.0f / s;
  const int32_t hw = workW / 2, hh = workH / 2;
  // Indices outside the rectangle are marked −1; the float is tested before it becomes an int.
  auto index = [inverse](int32_t i, int32_t half, int64_t size) {
    const float f = std::floor(static_cast<float>(i - half) * inverse + static_cast<float>(half));
    return f >= 0 && f < static_cast<float>(size) ? static_cast<int32_t>(f) : -1;
  };
  for (int32_t j = 0; j < window.width; ++j) columns[j] = index(window.x + j, hw, workW);
  for (int32_t i = 0; i < window.height; ++i) rows[i] = index(window.y + i, hh, workH);
  const bool avx2 = platform::CpuHasAvx2();
  for (int32_t i = 0; i < window.height; ++i) {
    if (rows[i] < 0) continue;
    const uint32_t* in = region + static_cast<int64_t>(rows[i]) * rowLength;
    uint32_t* out = work + static_cast<int64_t>(i) * window.width;
    if (avx2) {
      blit_rows::GatherRowAvx2(out, in, columns, window.width);
      continue;
    }
    for (int32_t j = 0; j < window.width; ++j)
      if (columns[j] >= 0) out[j] = in[columns[j]];
  }
  return work;
}

}  // namespace

bool UDIB::Blt(int32_t mode, int32_t x, int32_t y, const UDIB& source, const ImageRect* sourceRect,
               uint32_t tint) {
  // 1. The source's draw offset.
  int64_t dx = static_cast<int64_t>(x) + source.offsetX;
  int64_t dy = static_cast<int64_t>(y) + source.offsetY;

  // 2. A composition draws its layers; its own opacity, scale and angles do not apply to them.
  if (source.children) {
    for (uint32_t i = 0; i < source.childCount; ++i) {
      const UDIB& c = source.children[i];
      if (!sourceRect) {
        Blt(mode, static_cast<int32_t>(dx), static_cast<int32_t>(dy), c, nullptr, tint);
      } else {
        const ImageRect r{sourceRect->x - c.offsetX, sourceRect->y - c.offsetY, sourceRect->width,
                          sourceRect->height};
        Blt(mode, static_cast<int32_t>(dx + sourceRect->x - c.offsetX),
            static_cast<int32_t>(dy + sourceRect->y - c.offsetY), c, &r, tint);
      }
    }
    return true;
  }

  // 3 and 4.
  if (!source.Is32Bit() || !Is32Bit() || source.opacity == 0) return false;
  if (source.PixelCount() == 0 || PixelCount() == 0) return false;
  if (source.scale == 0 || dx >= Width() || dy >= Height()) return false;

  // 5. The source rectangle, inside the source.
  const int64_t srcW = source.Width(), srcH = source.Height();
  ImageRect given = sourceRect ? *sourceRect
                               : ImageRect{source.cellX, source.cellY, source.cellWidth, source.cellHeight};
  int64_t rx = given.x, ry = given.y, rw = given.width, rh = given.height;
  if (rx >= srcW || ry >= srcH) return false;
  if (rx < 0) {
    rw += rx;
    dx -= rx;
    rx = 0;
  }
  if (ry < 0) {
    rh += ry;
    dy -= ry;
    ry = 0;
  }
  rw = std::min(rw, srcW - rx);
  rh = std::min(rh, srcH - ry);
  // A rectangle that is empty already draws nothing; the work steps below must not see it.
  if (rw <= 0 || rh <= 0) return false;

  const uint32_t* image = source.GetPixels32();
  int64_t imageW = srcW, imageH = srcH;

  // The rotated and the scaled steps make a work image; only the part the clip lets land is made.
  enum class Work { kNone, kRotated, kScaled } pending = Work::kNone;
  const uint32_t* region = nullptr;
  int64_t regionW = 0, regionH = 0;
  if (source.is3D) {
    // 6. The rotated step: the chosen frame's part rasterised into the work buffer.
    if (source.facing == 0) return false;
    const uint32_t shown = source.facing < 0 ? source.frontFrame : source.backFrame;
    if (shown < source.frameCount) {
      ry = static_cast<int64_t>(shown) * source.cellHeight;
      if (ry >= srcH) return false;
      rh = std::min(rh, srcH - ry);
    }
    const float spanX = source.quadMaxX - source.quadMinX;
    const float spanY = source.quadMaxY - source.quadMinY;
    if (!(spanX >= 0 && spanY >= 0 && spanX < 65536.0f && spanY < 65536.0f)) return false;
    const int64_t w = static_cast<int64_t>(spanX), h = static_cast<int64_t>(spanY);
    if (w <= 0 || h <= 0 || w * h > kMaxWorkPixels) return false;
    pending = Work::kRotated;
    region = image + (srcH - rh - ry) * srcW + rx;
    regionW = rw;
    regionH = rh;
    dx += (rw - w) / 2;
    dy += (rh - h) / 2;
    rw = w;
    rh = h;
  } else if (source.scale != 1.0f) {
    // 7. The scaled step: the rectangle zoomed about its centre, at the same place and size.
    if (rw * rh > kMaxWorkPixels) return false;
    pending = Work::kScaled;
    region = image + (srcH - rh - ry) * srcW + rx;
    regionW = rw;
    regionH = rh;
  }
  if (pending != Work::kNone) {
    imageW = rw;
    imageH = rh;
    rx = ry = 0;
  }

  // 8. The destination clip; the surface's own edges bound it too, since a clip taken from a
  // picture file may reach past them.
  const int64_t clipL = std::max<int64_t>(clipLeft, 0), clipT = std::max<int64_t>(clipTop, 0);
  const int64_t clipR = std::min<int64_t>(clipRight, Width());
  const int64_t clipB = std::min<int64_t>(clipBottom, Height());
  if (dx < clipL) {
    rw -= clipL - dx;
    rx += clipL - dx;
    dx = clipL;
  }
  if (dy < clipT) {
    rh -= clipT - dy;
    ry += clipT - dy;
    dy = clipT;
  }
  rw = std::min(rw, clipR - dx);
  rh = std::min(rh, clipB - dy);

  // 9.
  if (rw <= 0 || rh <= 0) return false;

  // 10. Mode resolution.
  if (mode == -1) mode = source.blendMode;
  if (mode == kBlendCopy && source.opacity != 255) mode = kBlendAlpha;
  if (mode >= kBlendTint && tint == 0) return true;

  // The work image, made for the clipped part alone; the window names its rows and columns by
  // their places in the whole work image, which holds its rows bottom up like every picture.
  if (pending != Work::kNone) {
    const ImageRect window{static_cast<int32_t>(rx), static_cast<int32_t>(imageH - rh - ry),
                           static_cast<int32_t>(rw), static_cast<int32_t>(rh)};
    uint32_t* work = MakeWork(pending == Work::kRotated, source, window, static_cast<int32_t>(imageW),
                              static_cast<int32_t>(imageH), region, regionW, regionH, srcW);
    if (!work) return false;
    image = work;
    imageW = rw;
    imageH = rh;
    rx = ry = 0;
  }

  // 11. Rows from the bottom up.
  const uint32_t* srcRow = image + (imageH - rh - ry) * imageW + rx;
  uint32_t* dstRow = GetPixels32() + (Height() - rh - dy) * Width() + dx;
  const int32_t w = static_cast<int32_t>(rw), h = static_cast<int32_t>(rh);
  const int32_t srcLen = static_cast<int32_t>(imageW), dstLen = Width();
  if (mode == kBlendCopy) {
    for (int32_t r = 0; r < h; ++r)
      std::memcpy(dstRow + static_cast<int64_t>(r) * dstLen, srcRow + static_cast<int64_t>(r) * srcLen,
                  static_cast<std::size_t>(w) * 4);
  } else if (mode == kBlendCopyColour) {
    CopyColourRows(h, srcLen, dstRow, dstLen, srcRow, w);
  } else if (mode >= kBlendAlpha) {
    BlendRows(mode, h, srcLen, dstRow, dstLen, srcRow, w, source.opacity, tint);
  }
  return true;
}
