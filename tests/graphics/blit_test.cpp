// UDIB::Blt step by step: compositions, early exits, the source rectangle, the modes that Blt
// does itself, the destination clip, the scaled and rotated steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "graphics/blend.h"
#include "graphics/dib.h"
#include "platform/processor/forced/forced_processor.h"
#include "support/graphics_fixtures.h"

namespace {

using testing_support::At;
using testing_support::Make8Bit;
using testing_support::Set;

// A surface whose every pixel is distinct: alpha 255, colour from its position.
UDIB Pattern(int w, int h, uint32_t alpha = 0xFF000000) {
  UDIB s;
  EXPECT_TRUE(s.Create(w, h, 0));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) Set(s, x, y, alpha | static_cast<uint32_t>(y * 256 + x + 1));
  return s;
}

TEST(Blt, CompositionDrawsItsLayersInOrderAtTheirOffsets) {
  UDIB comp;
  ASSERT_TRUE(comp.SetChildCount(3));
  const uint32_t colours[3] = {0xFF0000AA, 0xFF0000BB, 0xFF0000CC};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(comp.children[i].Create(4, 4, colours[i]));
    comp.children[i].blendMode = kBlendCopy;
    comp.children[i].offsetX = i * 2;
    comp.children[i].offsetY = 1;
  }
  comp.opacity = 0;  // the composition's own opacity does not apply
  comp.offsetX = 1;
  UDIB dst;
  ASSERT_TRUE(dst.Create(16, 8, 0));
  EXPECT_TRUE(dst.Blt(-1, 2, 0, comp, nullptr, 0));
  // Layer i covers x from 3 + 2i to 6 + 2i, y 1 to 4; later layers lie on top.
  EXPECT_EQ(At(dst, 2, 1), 0u);
  EXPECT_EQ(At(dst, 3, 1), 0xFF0000AAu);
  EXPECT_EQ(At(dst, 5, 2), 0xFF0000BBu);
  EXPECT_EQ(At(dst, 7, 4), 0xFF0000CCu);
  EXPECT_EQ(At(dst, 10, 4), 0xFF0000CCu);
  EXPECT_EQ(At(dst, 11, 4), 0u);
  EXPECT_EQ(At(dst, 7, 5), 0u);

  // A rectangle picks part of the canvas and leaves every canvas point where it was.
  UDIB part;
  ASSERT_TRUE(part.Create(16, 8, 0));
  const ImageRect r{4, 2, 3, 2};
  EXPECT_TRUE(part.Blt(-1, 2, 0, comp, &r, 0));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool inside = x >= 2 + 1 + 4 && x < 2 + 1 + 7 && y >= 2 && y < 4;
      EXPECT_EQ(At(part, x, y), inside ? At(dst, x, y) : 0u) << x << "," << y;
    }
}

TEST(Blt, DrawsNothingAndSaysSo) {
  UDIB dst;
  ASSERT_TRUE(dst.Create(10, 10, 0x11111111));
  const UDIB src = Pattern(4, 4);
  struct Case {
    const char* what;
    void (*change)(UDIB& src);
    int x, y;
  } cases[] = {
      {"opacity 0", [](UDIB& s) { s.opacity = 0; }, 0, 0},
      {"scale 0", [](UDIB& s) { s.scale = 0; }, 0, 0},
      {"at the right edge", [](UDIB&) {}, 10, 0},
      {"at the bottom edge", [](UDIB&) {}, 0, 10},
      {"left of the clip", [](UDIB&) {}, -4, 0},
      {"cell beyond the source", [](UDIB& s) { s.cellX = 4; }, 0, 0},
      {"empty cell", [](UDIB& s) { s.cellWidth = 0; }, 0, 0},
      {"negative cell with a scale", [](UDIB& s) { s.cellWidth = -5; s.scale = 0.5f; }, 0, 0},
      {"released source", [](UDIB& s) { s.Release(); }, 0, 0},
  };
  for (const Case& c : cases) {
    UDIB s(src);
    c.change(s);
    EXPECT_FALSE(dst.Blt(0, c.x, c.y, s, nullptr, 0)) << c.what;
  }
  UDIB mask = Make8Bit(4, 4, std::vector<uint8_t>(16, 1));
  EXPECT_FALSE(dst.Blt(0, 0, 0, mask, nullptr, 0));
  EXPECT_FALSE(mask.Blt(0, 0, 0, src, nullptr, 0));
  for (int i = 0; i < 100; ++i) EXPECT_EQ(dst.GetPixels32()[i], 0x11111111u);
}

TEST(Blt, NegativeRectangleXMovesTheDrawingRight) {
  const UDIB src = Pattern(30, 4);
  UDIB dst;
  ASSERT_TRUE(dst.Create(40, 4, 0));
  const ImageRect r{-10, 0, 30, 4};
  ASSERT_TRUE(dst.Blt(kBlendCopy, 5, 0, src, &r, 0));
  for (int x = 0; x < 40; ++x) {
    const uint32_t want = x >= 15 && x < 35 ? At(src, x - 15, 2) : 0;
    EXPECT_EQ(At(dst, x, 2), want) << x;
  }
}

TEST(Blt, CopyModesAndModeResolution) {
  UDIB src = Pattern(3, 2, 0x80000000);
  Set(src, 1, 0, 0x00ABCDEF);
  UDIB base;
  ASSERT_TRUE(base.Create(3, 2, 0x40102030));

  UDIB d0(base);
  d0.SetClipRect(0, 0, -1, -1);
  ASSERT_TRUE(d0.Blt(kBlendCopy, 0, 0, src, nullptr, 0));
  EXPECT_EQ(std::memcmp(d0.pixels, src.pixels, 24), 0);  // alpha bytes too

  UDIB d1(base);
  d1.SetClipRect(0, 0, -1, -1);
  src.opacity = 7;  // mode 1 ignores it
  ASSERT_TRUE(d1.Blt(kBlendCopyColour, 0, 0, src, nullptr, 0));
  EXPECT_EQ(At(d1, 0, 0), 0x40000000u | (At(src, 0, 0) & 0xFFFFFF));
  EXPECT_EQ(At(d1, 1, 0), 0x40102030u);  // alpha 0 is not copied

  // Mode 0 below opacity 255, and mode −1 with a source in mode 0, blend as mode 2.
  src.opacity = 200;
  src.blendMode = kBlendCopy;
  UDIB want(base), got0(base), gotSource(base);
  for (UDIB* s : {&want, &got0, &gotSource}) s->SetClipRect(0, 0, -1, -1);
  BlendRowsAlpha(2, 3, want.GetPixels32(), 3, src.GetPixels32(), 3, 200, kBlendAlpha);
  ASSERT_TRUE(got0.Blt(kBlendCopy, 0, 0, src, nullptr, 0));
  ASSERT_TRUE(gotSource.Blt(-1, 0, 0, src, nullptr, 0));
  EXPECT_EQ(std::memcmp(want.pixels, got0.pixels, 24), 0);
  EXPECT_EQ(std::memcmp(want.pixels, gotSource.pixels, 24), 0);

  // A tint mode with tint 0 draws nothing but reports success.
  UDIB tinted(base);
  tinted.SetClipRect(0, 0, -1, -1);
  EXPECT_TRUE(tinted.Blt(13, 0, 0, src, nullptr, 0));
  EXPECT_EQ(std::memcmp(tinted.pixels, base.pixels, 24), 0);
  EXPECT_TRUE(tinted.Blt(13, 0, 0, src, nullptr, 0xFF808080));
  EXPECT_NE(std::memcmp(tinted.pixels, base.pixels, 24), 0);
}

TEST(Blt, ClipsToTheDestinationClipAndItsEdges) {
  const UDIB src = Pattern(8, 8);
  UDIB dst;
  ASSERT_TRUE(dst.Create(10, 10, 0));
  dst.SetClipRect(2, 3, 6, 9);
  ASSERT_TRUE(dst.Blt(kBlendCopy, 1, 1, src, nullptr, 0));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool in = x >= 2 && x < 6 && y >= 3 && y < 9;
      EXPECT_EQ(At(dst, x, y), in ? At(src, x - 1, y - 1) : 0u) << x << "," << y;
    }
  // A clip that reaches past the surface (as one read from a picture file may) stays inside.
  dst.clipLeft = -20;
  dst.clipTop = -20;
  dst.clipRight = 1000;
  dst.clipBottom = 1000;
  ASSERT_TRUE(dst.Blt(kBlendCopy, -3, 5, src, nullptr, 0));
  EXPECT_EQ(At(dst, 0, 5), At(src, 3, 0));
  EXPECT_EQ(At(dst, 4, 9), At(src, 7, 4));
}

TEST(Blt, DrawsTheShownFrameOfAStrip) {
  UDIB src = Pattern(4, 12);
  src.SetFrameCount(3);
  ASSERT_TRUE(src.SelectFrame(2));
  UDIB dst;
  ASSERT_TRUE(dst.Create(4, 4, 0));
  ASSERT_TRUE(dst.Blt(kBlendCopy, 0, 0, src, nullptr, 0));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(dst, x, y), At(src, x, y + 8));
}

TEST(Blt, ScaleZoomsAboutTheCentre) {
  const UDIB src = Pattern(100, 100);
  for (float scale : {0.5f, 2.0f}) {
    UDIB s(src);
    s.scale = scale;
    UDIB dst;
    ASSERT_TRUE(dst.Create(100, 100, 0x12345678));
    ASSERT_TRUE(dst.Blt(kBlendCopy, 0, 0, s, nullptr, 0));
    const uint32_t* out = dst.GetPixels32();
    const uint32_t* in = src.GetPixels32();
    for (int i = 0; i < 100; ++i)
      for (int j = 0; j < 100; ++j) {
        uint32_t want;
        if (scale == 0.5f) {
          const bool inside = j >= 25 && j < 75 && i >= 25 && i < 75;
          want = inside ? in[(2 * i - 50) * 100 + (2 * j - 50)] : 0;
        } else {
          want = in[(25 + i / 2) * 100 + (25 + j / 2)];
        }
        ASSERT_EQ(out[i * 100 + j], want) << scale << " at " << j << "," << i;
      }
  }
}

TEST(Blt, ScaledRedrawUnderAClipIsPartOfTheFullRedraw) {
  UDIB src = Pattern(64, 48, 0x80000000);
  src.scale = 0.7f;
  UDIB full, half;
  ASSERT_TRUE(full.Create(80, 60, 0xFF202020));
  ASSERT_TRUE(half.Create(80, 60, 0xFF202020));
  ASSERT_TRUE(full.Blt(kBlendAlpha, 5, 4, src, nullptr, 0));
  half.SetClipRect(0, 0, 40, 60);
  ASSERT_TRUE(half.Blt(kBlendAlpha, 5, 4, src, nullptr, 0));
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x)
      ASSERT_EQ(At(half, x, y), x < 40 ? At(full, x, y) : 0xFF202020u) << x << "," << y;
}

TEST(Setup3D, QuadOfAnUnrotatedAndARotatedCell) {
  UDIB s = Pattern(5, 4);
  s.Setup3D();
  EXPECT_FALSE(s.is3D);
  s.angleZ = 90;
  s.Setup3D();
  ASSERT_TRUE(s.is3D);
  EXPECT_LT(s.facing, 0);  // the front still faces the viewer
  // hw 2, hh 2: x and y span −2.5..1.5, and a quarter turn maps (x, y) to (y, −x).
  EXPECT_NEAR(s.quadMinX, -2.5f, 1e-4);
  EXPECT_NEAR(s.quadMaxY, 2.5f, 1e-4);
  EXPECT_NEAR(s.quadMinY, -1.5f, 1e-4);
  s.angleZ = 0;
  s.angleY = 180;
  s.Setup3D();
  EXPECT_GT(s.facing, 0);
  EXPECT_EQ(s.quad[0].u, 1.0f);
  EXPECT_EQ(s.quad[1].u, 0.0f);
  EXPECT_EQ(s.rect3DLeft, 0);
  EXPECT_EQ(s.rect3DRight, 4);
}

TEST(Blt, TurnedOverShowsTheBackFrame) {
  UDIB src = Pattern(4, 8);
  src.SetFrameCount(2);
  src.frontFrame = 0;
  src.backFrame = 1;
  src.angleY = 180;
  src.Setup3D();
  UDIB dst;
  ASSERT_TRUE(dst.Create(4, 4, 0));
  ASSERT_TRUE(dst.Blt(kBlendCopy, 0, 0, src, nullptr, 0));
  // The turn and the mirrored texture cancel: the back frame appears as stored.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(dst, x, y), At(src, x, y + 4)) << x << "," << y;

  src.angleY = 90;  // seen edge-on
  src.Setup3D();
  UDIB edge;
  ASSERT_TRUE(edge.Create(4, 4, 0));
  EXPECT_FALSE(edge.Blt(kBlendCopy, 0, 0, src, nullptr, 0));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(edge.GetPixels32()[i], 0u);
}

TEST(Blt, RotatedLargePicturesStayBounded) {
  // Pictures wider than twice the eye distance swing behind the eye; whatever the projection
  // makes of them, the work stays bounded and the destination is never overrun.
  for (float angle : {30.0f, 60.0f, 89.0f, 120.0f}) {
    UDIB src = Pattern(3000, 20);
    src.angleY = angle;
    src.Setup3D();
    UDIB dst;
    ASSERT_TRUE(dst.Create(64, 64, 0));
    dst.Blt(kBlendAlpha, 0, 0, src, nullptr, 0);
    EXPECT_LE(ScratchBuffer::WorkPixels().Capacity(), 64u * 1024 * 1024 + 16);
  }
}

// The rotated blit from its formulas: the spans of the projected quad row by row, and for each
// pixel the texel at ceil(u × width − 0.4), ceil(v × height − 0.4) of the cell, counted from its
// bottom row. The quad is checked against the turn and projection of the cell's corners.
TEST(Blt, RotatedPixelsTakeTheTexelsTheirFormulasName) {
  struct Case {
    float ax, ay, az, scale;
  } cases[] = {{20, 0, 30, 1}, {0, 50, 0, 1}, {0, 0, 75, 1.5f}, {35, 200, 10, 0.8f}};
  const int cw = 20, ch = 16;
  for (const Case& c : cases) {
    UDIB src = Pattern(cw, ch);
    src.angleX = c.ax;
    src.angleY = c.ay;
    src.angleZ = c.az;
    src.scale = c.scale;
    src.Setup3D();
    ASSERT_TRUE(src.is3D);
    // The corners: (±hw − 0.5, ±hh − 0.5) scaled, turned about x, y and z, seen from 500.
    const float corners[4][2] = {{-10.5f, -8.5f}, {9.5f, -8.5f}, {9.5f, 7.5f}, {-10.5f, 7.5f}};
    float px[4], py[4];
    for (int i = 0; i < 4; ++i) {
      double x = corners[i][0] * c.scale, y = corners[i][1] * c.scale, z = 0;
      const double rx = c.ax * 3.1415927 / 180, ry = c.ay * 3.1415927 / 180, rz = c.az * 3.1415927 / 180;
      double y1 = std::cos(rx) * y - std::sin(rx) * z, z1 = std::cos(rx) * z + std::sin(rx) * y;
      double x2 = std::cos(ry) * x - std::sin(ry) * z1, z2 = std::cos(ry) * z1 + std::sin(ry) * x;
      double x3 = std::cos(rz) * x2 + std::sin(rz) * y1, y3 = std::cos(rz) * y1 - std::sin(rz) * x2;
      px[i] = static_cast<float>(500 * x3 / (z2 + 500));
      py[i] = static_cast<float>(500 * y3 / (z2 + 500));
      ASSERT_NEAR(src.quad[i].x, px[i], 1e-3) << i;
      ASSERT_NEAR(src.quad[i].y, py[i], 1e-3) << i;
    }
    const QuadVertex* q = src.quad;
    float minX = 32767, minY = 32767, maxX = -32768, maxY = -32768;
    for (int i = 0; i < 4; ++i) {
      minX = std::min(minX, q[i].x);
      maxX = std::max(maxX, q[i].x);
      minY = std::min(minY, q[i].y);
      maxY = std::max(maxY, q[i].y);
    }
    const int w = static_cast<int>(maxX - minX), h = static_cast<int>(maxY - minY);
    std::vector<uint32_t> expected(static_cast<std::size_t>(w) * h, 0);
    const uint32_t* texels = src.GetPixels32();
    for (float y = minY; y <= maxY; y += 1.0f) {
      const int row = static_cast<int>(y - minY);
      if (row < 0 || row >= h) continue;
      float left = maxX, right = minX, lu = 0, lv = 0, ru = 0, rv = 0;
      for (int i = 0; i < 4; ++i) {
        const QuadVertex& p0 = q[i];
        const QuadVertex& p1 = q[(i + 1) % 4];
        if (p1.y - p0.y == 0) continue;
        const float t = (y - p0.y) / (p1.y - p0.y);
        if (t < 0 || t > 1) continue;
        const float x = p0.x + t * (p1.x - p0.x);
        const float u = p0.u + t * (p1.u - p0.u), v = p0.v + t * (p1.v - p0.v);
        if (x <= left) left = x, lu = u, lv = v;
        if (x >= right) right = x, ru = u, rv = v;
      }
      if (right - left == 0) continue;
      for (float x = left; x <= right; x += 1.0f) {
        const int column = static_cast<int>(x - minX);
        if (column < 0 || column >= w) continue;
        const float t = (x - left) / (right - left);
        const float u = lu + t * (ru - lu), v = lv + t * (rv - lv);
        const float sc = std::ceil(u * cw - 0.4f), sr = std::ceil(v * ch - 0.4f);
        if (sc >= 0 && sc < cw && sr >= 0 && sr < ch) expected[static_cast<std::size_t>(row) * w + column] = texels[static_cast<int>(sr) * cw + static_cast<int>(sc)];
      }
    }
    UDIB dst;
    ASSERT_TRUE(dst.Create(80, 80, 0));
    ASSERT_TRUE(dst.Blt(kBlendCopy, 30, 30, src, nullptr, 0));
    const int ox = 30 + (cw - w) / 2, oy = 30 + (ch - h) / 2;
    int differing = 0, drawn = 0;
    for (int i = 0; i < h; ++i)
      for (int j = 0; j < w; ++j) {
        const uint32_t v = dst.GetPixels32()[(80 - h - oy + i) * 80 + ox + j];
        differing += v != expected[static_cast<std::size_t>(i) * w + j];
        drawn += v != 0;
      }
    EXPECT_EQ(differing, 0) << c.ax << " " << c.ay << " " << c.az;
    EXPECT_GT(drawn, 150) << c.ax << " " << c.ay << " " << c.az;
  }
}

TEST(Blt, RotatedDrawingMatchesTheRasterizer) {
  UDIB src = Pattern(20, 16);
  src.angleZ = 30;
  src.angleX = 20;
  src.Setup3D();
  ASSERT_TRUE(src.is3D);
  const int w = static_cast<int>(src.quadMaxX - src.quadMinX);
  const int h = static_cast<int>(src.quadMaxY - src.quadMinY);
  std::vector<uint32_t> work(w * h, 0);
  RasterizeQuad(work.data(), w, h, src.quad, src.GetPixels32(), 20, 16, 20);
  UDIB dst;
  ASSERT_TRUE(dst.Create(60, 60, 0));
  ASSERT_TRUE(dst.Blt(kBlendCopy, 20, 20, src, nullptr, 0));
  const int ox = 20 + (20 - w) / 2, oy = 20 + (16 - h) / 2;
  int drawn = 0;
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j) {
      const uint32_t v = dst.GetPixels32()[(60 - h - oy + i) * 60 + ox + j];
      ASSERT_EQ(v, work[i * w + j]);
      drawn += v != 0;
    }
  EXPECT_GT(drawn, 200);
}

// Only the part of a rotated or scaled work image that the clip lets land is made; what lands is
// what the whole image puts there, on every side of the clip and wherever the quad's bounds
// fall against it.
TEST(Blt, ClippedTransformedBlitsDrawWhatTheWholeImageDraws) {
  struct Case {
    float az, ax, scale;
  } cases[] = {{45, 0, 4}, {30, 20, 1.5f}, {0, 0, 3}, {0, 0, 0.6f}, {200, 35, 0.8f}};
  const int big = 240, at = 100, small = 24;
  const int places[][2] = {{-5, -5}, {-30, 2}, {3, -40}, {0, 0}, {8, 11}, {20, 20}, {-60, -70}};
  for (const Case& c : cases) {
    UDIB src = Pattern(20, 16);
    src.angleZ = c.az;
    src.angleX = c.ax;
    src.scale = c.scale;
    src.Setup3D();
    UDIB whole;
    ASSERT_TRUE(whole.Create(big, big, 0xFF102030));
    ASSERT_TRUE(whole.Blt(kBlendCopy, at, at, src, nullptr, 0));
    int drawn = 0;
    for (const auto& p : places) {
      UDIB part;
      ASSERT_TRUE(part.Create(small, small, 0xFF102030));
      part.SetClipRect(2, 3, small - 1, small - 4);
      part.Blt(kBlendCopy, p[0], p[1], src, nullptr, 0);
      for (int y = 0; y < small; ++y)
        for (int x = 0; x < small; ++x) {
          const bool inside = x >= 2 && y >= 3 && x < small - 1 && y < small - 4;
          const uint32_t expected = inside ? At(whole, x - p[0] + at, y - p[1] + at) : 0xFF102030;
          ASSERT_EQ(At(part, x, y), expected) << c.az << " " << c.scale << " at " << p[0] << ","
                                              << p[1] << " pixel " << x << "," << y;
          drawn += inside && expected != 0xFF102030;
        }
    }
    EXPECT_GT(drawn, 100) << c.az << " " << c.scale;
  }
}

// The rotated and the scaled steps run 8 pixels at a time where the processor has AVX2; they
// draw what the plain loops draw, bit for bit: quads that cross many powers of two of the float
// count on both sides of zero, seen in perspective or from the back, with holes of alpha 0,
// under clips that cut the work image on every side.
TEST(Blt, TransformedBlitsAreTheSameWithAndWithoutAvx2) {
  if (!platform::CpuHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  struct Case {
    int w, h;
    float az, ax, ay, scale;
    int x, y;
  } cases[] = {
      {300, 200, 45, 0, 0, 4, -50, -80},  {64, 48, 30, 0, 0, 3, 40, 30},   {97, 61, 200, 35, 0, 0.8f, 60, 50},
      {120, 90, 10, 0, 170, 2.5f, 0, 0},  {33, 17, 89, 0, 0, 7, 90, 60},  {200, 150, 0, 0, 0, 3.3f, -100, -60},
      {150, 100, 0, 0, 0, 0.45f, 20, 10}, {61, 43, 0, 0, 0, 1.7f, 5, 7},
  };
  for (const Case& c : cases) {
    // Alpha 0 in a band, so that texels that leave the work alone are met too.
    UDIB src = Pattern(c.w, c.h);
    for (int y = 0; y < c.h; ++y)
      for (int x = c.w / 3; x < c.w / 3 + 5; ++x) Set(src, x, y, 0x00FFFFFF);
    src.angleZ = c.az;
    src.angleX = c.ax;
    src.angleY = c.ay;
    src.scale = c.scale;
    src.Setup3D();
    for (const int clip : {0, 1}) {
      UDIB out[2];
      for (int avx2 = 0; avx2 < 2; ++avx2) {
        const platform::ScopedForcedCpuFeatures forced(platform::GetCpuFeatures(), avx2 != 0);
        ASSERT_TRUE(out[avx2].Create(400, 300, 0xFF102030));
        if (clip) out[avx2].SetClipRect(37, 21, 301, 250);
        out[avx2].Blt(kBlendCopy, c.x, c.y, src, nullptr, 0);
      }
      const uint32_t* a = out[0].GetPixels32();
      const uint32_t* b = out[1].GetPixels32();
      int drawn = 0;
      for (int i = 0; i < 400 * 300; ++i) {
        ASSERT_EQ(b[i], a[i]) << c.w << "x" << c.h << " at " << c.az << "," << c.ax << "," << c.ay << " scale "
                              << c.scale << " clip " << clip << " pixel " << i % 400 << "," << i / 400;
        drawn += a[i] != 0xFF102030;
      }
      EXPECT_GT(drawn, 500) << c.w << "x" << c.h << " scale " << c.scale;
    }
  }
}

// The rows and columns of a quad are counted by adding 1.0f again and again, and where the count
// climbs past a power of two each sum rounds: past 2^14 a fraction of 1/1024 is lost, and every
// column after it moves over by one. The fast paths add whole stretches at once between those
// crossings, also to reach the first row and column of a window, and must land where the counting
// lands. Thin quads far from zero make every crossing change pixels; the fixture checks that.
TEST(RasterizeQuadWindow, CountsRoundWhereTheyCrossAPowerOfTwo) {
  struct Case {
    float left, top;  // the other corners 40 columns right and 12 rows down
  } cases[] = {{16370.0009765625f, 16382.0009765625f},
               {8189.00048828125f, 8190.00048828125f},
               {-2.00000262f, -1.00001848f}};  // from below zero, where the count rounds differently
                                              // from a stretch added at once
  constexpr int kRegionW = 41, kRegionH = 13;
  std::vector<uint32_t> region(kRegionW * kRegionH);
  for (int i = 0; i < kRegionW * kRegionH; ++i) region[i] = 0xFF000000u | static_cast<uint32_t>(i + 1);
  for (const Case& c : cases) {
    const float l = c.left, r = c.left + 40, t = c.top, b = c.top + 12;
    const QuadVertex quad[4] = {{l, t, 0, 0, 0}, {r, t, 0, 1, 0}, {r, b, 0, 1, 1}, {l, b, 0, 0, 1}};
    const int w = static_cast<int>(r - l), h = static_cast<int>(b - t);
    // The count in floats, and what a count without rounding would give instead.
    auto expected = [&](bool inFloats) {
      std::vector<uint32_t> out(static_cast<std::size_t>(w) * h, 0);
      for (int64_t i = 0;; ++i) {
        float y = t;
        for (int64_t k = 0; k < i; ++k) y += 1.0f;
        if (!inFloats) y = static_cast<float>(static_cast<double>(t) + static_cast<double>(i));
        if (!(y <= b)) break;
        const int row = inFloats ? static_cast<int>(y - t) : static_cast<int>(i);
        if (row >= h) continue;
        for (int64_t j = 0;; ++j) {
          float x = l;
          for (int64_t k = 0; k < j; ++k) x += 1.0f;
          if (!(x <= r)) break;
          const int column = inFloats ? static_cast<int>(x - l) : static_cast<int>(j);
          if (column >= w) continue;
          // The span's ends as the edges give them: the left from the edge going up, the right
          // from the edge going down.
          const float lv = 1.0f - (y - b) / (t - b), rv = (y - t) / (b - t);
          const float along = inFloats ? (x - l) / (r - l) : static_cast<float>(static_cast<double>(j) / (r - l));
          const float u = along, v = lv + along * (rv - lv);
          const float sc = std::ceil(u * kRegionW - 0.4f), sr = std::ceil(v * kRegionH - 0.4f);
          if (sc >= 0 && sc < kRegionW && sr >= 0 && sr < kRegionH)
            out[static_cast<std::size_t>(row) * w + column] = region[static_cast<int>(sr) * kRegionW + static_cast<int>(sc)];
        }
      }
      return out;
    };
    const std::vector<uint32_t> whole = expected(true);
    EXPECT_NE(whole, expected(false)) << c.left << ": the fixture meets no rounding";
    const ImageRect windows[] = {{0, 0, w, h}, {11, 3, w - 13, h - 3}, {2, 0, 5, h}, {w - 10, h - 3, 10, 3}};
    for (const ImageRect& window : windows) {
      for (const bool avx2 : {false, true}) {
        if (avx2 && !platform::CpuHasAvx2()) continue;
        const platform::ScopedForcedCpuFeatures forced(platform::GetCpuFeatures(), avx2);
        std::vector<uint32_t> out(static_cast<std::size_t>(window.width) * window.height, 0);
        RasterizeQuadWindow(out.data(), window, w, h, quad, region.data(), kRegionW, kRegionH, kRegionW);
        for (int i = 0; i < window.height; ++i)
          for (int j = 0; j < window.width; ++j)
            ASSERT_EQ(out[static_cast<std::size_t>(i) * window.width + j],
                      whole[static_cast<std::size_t>(window.y + i) * w + window.x + j])
                << c.left << " window " << window.x << "," << window.y << " avx2 " << avx2 << " pixel " << j
                << "," << i;
      }
    }
  }
}

}  // namespace
