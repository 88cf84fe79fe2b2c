// The surface's memory, copies, frames, clip, lookups, fills and mask composition.
#include "graphics/dib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/processor/forced/forced_processor.h"
#include "support/graphics_fixtures.h"

namespace {

using testing_support::At;
using testing_support::Make8Bit;
using testing_support::ScopedMmx;

// Create, a palette, two children and two changed fields give Release something to undo of each
// kind, so the second half can't pass on defaults that were never touched.
TEST(UDIB, StartsReleasedAndReleaseReturnsThere) {
  UDIB s;
  EXPECT_EQ(s.pixels, nullptr);
  EXPECT_EQ(s.capacity, 0u);
  EXPECT_EQ(s.frameCount, 0u);
  EXPECT_EQ(s.opacity, 255);
  EXPECT_EQ(s.blendMode, 0);
  EXPECT_EQ(s.scale, 1.0f);
  ASSERT_TRUE(s.Create(4, 3, 0xFF112233));
  // With a count of zero the null entries are not read, yet the palette memory still comes into
  // being, so the null check after Release has something to prove.
  ASSERT_TRUE(s.SetPalette(0, nullptr));
  ASSERT_TRUE(s.SetChildCount(2));
  s.opacity = 10;
  s.offsetX = 7;
  s.Release();
  EXPECT_EQ(s.pixels, nullptr);
  EXPECT_EQ(s.palette, nullptr);
  EXPECT_EQ(s.children, nullptr);
  EXPECT_EQ(s.childCount, 0u);
  EXPECT_EQ(s.header.biSize, 0u);
  EXPECT_EQ(s.opacity, 255);
  EXPECT_EQ(s.offsetX, 0);
  EXPECT_EQ(s.blendMode, 0);
}

TEST(UDIB, CreateSetsHeaderCellClipAndColour) {
  UDIB s;
  ASSERT_TRUE(s.Create(5, 3, 0x80102030));
  EXPECT_EQ(s.header.biSize, 40u);
  EXPECT_EQ(s.header.biWidth, 5);
  EXPECT_EQ(s.header.biHeight, 3);
  EXPECT_EQ(s.header.biPlanes, 1);
  EXPECT_EQ(s.header.biBitCount, 32);
  EXPECT_EQ(s.header.biSizeImage, 60u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(s.pixels) % 16, 0u);
  EXPECT_EQ(s.cellWidth, 5);
  EXPECT_EQ(s.cellHeight, 3);
  EXPECT_EQ(s.clipRight, 5);
  EXPECT_EQ(s.clipBottom, 3);
  EXPECT_EQ(s.frameCount, 1u);
  EXPECT_EQ(s.blendMode, kBlendAlpha);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(s.GetPixels32()[i], 0x80102030u);
  // The second Create has the same size and can reuse a buffer still full of 0x80102030, so a zero
  // colour has to be written out and can't rely on fresh memory.
  ASSERT_TRUE(s.Create(5, 3, 0));
  for (int i = 0; i < 15; ++i) EXPECT_EQ(s.GetPixels32()[i], 0u);
  // A refused size also drops what the surface held: the good 5 by 3 image from the step before is
  // gone afterwards.
  EXPECT_FALSE(s.Create(-1, 3, 0));
  EXPECT_EQ(s.pixels, nullptr);
  // The byte count is 70000 × 70000 × 4 = 19,600,000,000. Cut to 32 bits it would be
  // 2,420,130,816, which passes for a possible size, so the check needs wider arithmetic.
  EXPECT_FALSE(s.Create(70000, 70000, 0));  // more than 4 GiB of pixels
}

TEST(UDIB, PixelBufferOnlyGrows) {
  UDIB s;
  ASSERT_TRUE(s.Create(8, 8, 0));
  uint8_t* first = s.pixels;
  // The smaller image needs 4 × 4 × 4 = 64 bytes and stays in the 256-byte block. From here
  // capacity (the block) and biSizeImage (the image) differ, and one can't stand in for the other.
  ASSERT_TRUE(s.Create(4, 4, 0));
  EXPECT_EQ(s.pixels, first);
  EXPECT_EQ(s.capacity, 256u);
  EXPECT_EQ(s.header.biSizeImage, 64u);
  ASSERT_TRUE(s.ReservePixels(1000));
  EXPECT_EQ(s.capacity, 1000u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(s.pixels) % 16, 0u);
}

TEST(UDIB, PaletteIsZeroedThenCopiedUpTo256Entries) {
  UDIB s;
  std::vector<uint8_t> entries(300 * 4, 0xAB);
  // Two entries of four bytes fill palette bytes 0 to 7, so byte 8 is the first one that shows the
  // zeroing.
  ASSERT_TRUE(s.SetPalette(2, entries.data()));
  EXPECT_EQ(s.palette[7], 0xAB);
  EXPECT_EQ(s.palette[8], 0);
  // The count is cut to 256 entries, which makes byte 1023 the last one written although the
  // source holds 1200.
  ASSERT_TRUE(s.SetPalette(300, entries.data()));
  EXPECT_EQ(s.palette[1023], 0xAB);
}

TEST(UDIB, SetChildCountKeepsEqualCountAndReplacesOtherwise) {
  UDIB s;
  ASSERT_TRUE(s.SetChildCount(2));
  ASSERT_TRUE(s.children[1].Create(2, 2, 5));
  // An equal count leaves the children and their pixels alone. Another count replaces them all, so
  // child 1 loses its image even though index 1 still exists among three.
  ASSERT_TRUE(s.SetChildCount(2));
  EXPECT_NE(s.children[1].pixels, nullptr);
  ASSERT_TRUE(s.SetChildCount(3));
  EXPECT_EQ(s.children[1].pixels, nullptr);
  ASSERT_TRUE(s.SetChildCount(0));
  EXPECT_EQ(s.children, nullptr);
}

TEST(UDIB, CopyIsDeepAndKeepsTheDestinationClip) {
  UDIB a;
  ASSERT_TRUE(a.Create(3, 2, 0xFF0000FF));
  a.offsetX = 4;
  a.opacity = 90;
  a.angleZ = 30;
  // The source gets a real clip so that the zero clipRight of the copy shows the clip was left
  // behind and was not merely empty in both.
  a.SetClipRect(1, 1, 2, 2);
  ASSERT_TRUE(a.SetPalette(0, nullptr));
  a.palette[4] = 9;
  UDIB b(a);
  EXPECT_NE(b.pixels, a.pixels);
  EXPECT_EQ(std::memcmp(b.pixels, a.pixels, a.capacity), 0);
  EXPECT_EQ(b.palette[4], 9);
  EXPECT_EQ(b.offsetX, 4);
  EXPECT_EQ(b.opacity, 90);
  EXPECT_EQ(b.angleZ, 30);
  EXPECT_EQ(b.clipRight, 0);  // a copy-constructed surface has no clip until one is set
  a.GetPixels32()[0] = 1;
  EXPECT_EQ(b.GetPixels32()[0], 0xFF0000FFu);

  UDIB released;
  b.Copy(released);
  EXPECT_EQ(b.offsetX, 4);  // a released source leaves the destination as it was
  EXPECT_EQ(b.GetPixels32()[0], 0xFF0000FFu);
}

TEST(UDIB, CopyOfACompositionCopiesEveryLayer) {
  UDIB comp;
  // The parent has no pixels of its own, yet it is copied because it has children. That sets it
  // apart from the released source in the test above, which has neither.
  ASSERT_TRUE(comp.SetChildCount(2));
  ASSERT_TRUE(comp.children[0].Create(2, 2, 0xFF000001));
  ASSERT_TRUE(comp.children[1].Create(3, 1, 0xFF000002));
  comp.children[1].offsetY = 6;
  UDIB copy(comp);
  ASSERT_EQ(copy.childCount, 2u);
  EXPECT_NE(copy.children[1].pixels, comp.children[1].pixels);
  EXPECT_EQ(copy.children[1].GetPixels32()[2], 0xFF000002u);
  EXPECT_EQ(copy.children[1].offsetY, 6);
}

TEST(UDIB, FramesOfAVerticalStrip) {
  UDIB s;
  ASSERT_TRUE(s.Create(10, 90, 0));
  // A count of 0 is taken as 1, and the return value is the height of one cell: 90 / 1 here, 90 /
  // 3 = 30 below.
  EXPECT_EQ(s.SetFrameCount(0), 90u);
  EXPECT_EQ(s.frameCount, 1u);
  EXPECT_EQ(s.SetFrameCount(3), 30u);
  EXPECT_FALSE(s.SelectFrame(0));  // already shown
  // False means that nothing changed, for a frame out of range just as for the one already shown,
  // so callers can't read it as an error alone.
  EXPECT_FALSE(s.SelectFrame(3));
  EXPECT_EQ(s.frame, 0u);
  EXPECT_TRUE(s.SelectFrame(2));
  EXPECT_EQ(s.cellY, 60);
  EXPECT_EQ(s.frame, 2u);
}

TEST(UDIB, SetClipRectComparesUnsigned) {
  // The first four numbers are the arguments, the other four the clip expected. Read as unsigned,
  // −1 is larger than any size and becomes the full width or height, while −5 as a left edge lies
  // past the right edge and falls back to 0. In the last row left 30 exceeds right 20 and also
  // becomes 0, but top 40 is below bottom 50 and stays.
  struct Case {
    int32_t l, t, r, b;
    int32_t el, et, er, eb;
  } cases[] = {
      {0, 0, -1, -1, 0, 0, 640, 480},
      {-5, 10, 50, 5, 0, 0, 50, 5},
      {10, 20, 700, 30, 10, 20, 640, 30},
      {30, 40, 20, 50, 0, 40, 20, 50},
  };
  UDIB s;
  ASSERT_TRUE(s.Create(640, 480, 0));
  for (const Case& c : cases) {
    s.SetClipRect(c.l, c.t, c.r, c.b);
    EXPECT_EQ(s.clipLeft, c.el);
    EXPECT_EQ(s.clipTop, c.et);
    EXPECT_EQ(s.clipRight, c.er);
    EXPECT_EQ(s.clipBottom, c.eb);
  }
}

TEST(UDIB, FillClipsToTheSurfaceNotTheClipRect) {
  struct Case {
    // The rectangle is x, y, width, height. In the first row columns −2 to 1 are asked for and
    // only 0 and 1 exist, so x1 is 2; rows 1 and 2 lie inside.
    ImageRect rect;
    int x0, y0, x1, y1;  // expected filled area, exclusive; x1 == x0 for none
  } cases[] = {
      {{-2, 1, 4, 2}, 0, 1, 2, 3},
      {{6, 0, 1, 1}, 0, 0, 0, 0},  // starts at the width
      {{3, 2, 10, 10}, 3, 2, 6, 4},
      {{1, -3, 2, 4}, 1, 0, 3, 1},
      {{1, 1, 0, 2}, 0, 0, 0, 0},
      {{1, 1, -5, 2}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    UDIB s;
    ASSERT_TRUE(s.Create(6, 4, 0x01020304));
    // A clip of a single pixel would cut nearly every case short if Fill looked at it.
    s.SetClipRect(0, 0, 1, 1);
    s.Fill(&c.rect, 0xAABBCCDD);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) {
        const bool in = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
        EXPECT_EQ(At(s, x, y), in ? 0xAABBCCDDu : 0x01020304u)
            << "rect " << c.rect.x << "," << c.rect.y << " at " << x << "," << y;
      }
  }
  UDIB s;
  ASSERT_TRUE(s.Create(3, 3, 0));
  s.Fill(nullptr, 0x7F7F7F7F);
  EXPECT_EQ(At(s, 2, 2), 0x7F7F7F7Fu);
  // This colour has unequal bytes, unlike the one before, so both kinds go through the path
  // without a rectangle.
  s.Fill(nullptr, 0xFF000000);
  EXPECT_EQ(At(s, 1, 1), 0xFF000000u);
}

// Blue sits in the lowest byte, then green, red and alpha: Pack(1, 2, 3, 4) is 0x04030201. Nothing
// is masked, so each argument must be 0 to 255; a negative one would set the bits of the channels
// above it.
uint32_t Pack(int b, int g, int r, int a) {
  return static_cast<uint32_t>(b) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(r) << 16 |
         static_cast<uint32_t>(a) << 24;
}

TEST(UDIB, BlendFillFormsOverEveryValue) {
  const ImageRect whole{0, 0, 253, 1};  // not a whole number of vector steps
  // Read before the loop forces any features, so that level 2 is skipped by what the machine has
  // and not by a forced answer.
  const bool avx2 = platform::CpuHasAvx2();
  for (int level = 0; level < 3; ++level)  // plain, SSE2, AVX2 kernels
  for (int form = 0; form < 3; ++form) {
    if (level == 2 && !avx2) continue;
    platform::ScopedForcedCpuFeatures forced(
        level == 0 ? platform::ScopedForcedCpuFeatures::None() : platform::ScopedForcedCpuFeatures::Sse2(),
        level == 2);  // 0 plain with a rectangle, 1 MMX with one, 2 none
    ScopedMmx mmx(form == 1);
    // Alpha 0 and 255 are left to the next test, because they take shortcuts that these formulas
    // don't describe.
    for (int a = 1; a < 255; a += 3) {
      for (int c = 0; c < 256; c += 5) {
        UDIB s;
        ASSERT_TRUE(s.Create(256, 1, 0));
        // Column d holds d in blue, red and alpha and 255 − d in green, so one row of 256 pixels
        // meets the colour with every destination value at once.
        for (int d = 0; d < 256; ++d) s.GetPixels32()[d] = Pack(d, 255 - d, d, d);
        s.BlendFill(form == 2 ? nullptr : &whole, Pack(c, c, 255 - c, a));
        for (int d = 0; d < 256; ++d) {
          const uint32_t p = s.GetPixels32()[d];
          // The shift rounds towards minus infinity, so a falling byte moves at least one step:
          // from 255 to 0 at a = 1 gives 255 + (−255 >> 8) = 254.
          auto plainOf = [&](int cc, int dd) { return dd + (((cc - dd) * a) >> 8); };
          // The weights add up to 255 but the shift divides by 256, so even equal inputs can
          // darken: 255 over 255 gives 65025 >> 8 = 254.
          auto mmxOf = [&](int cc, int dd) { return (cc * a + dd * (255 - a)) >> 8; };
          uint32_t want;
          if (form != 2 && d >= 253) {
            want = Pack(d, 255 - d, d, d);
          } else if (form == 1) {
            // The sum is capped before the old alpha is merged in with OR, not added. With a = d =
            // 100 it is 20000 >> 8 = 78, and 78 | 100 = 110.
            const int alpha = std::min(255, (a * a + d * a) >> 8) | d;
            want = Pack(mmxOf(c, d), mmxOf(c, 255 - d), mmxOf(255 - c, d), alpha);
          } else {
            want = Pack(plainOf(c, d), plainOf(c, 255 - d), plainOf(255 - c, d), d);
          }
          ASSERT_EQ(p, want) << "level " << level << " form " << form << " a " << a << " c " << c
                             << " d " << d;
        }
      }
    }
  }
}

TEST(UDIB, BlendFillShortcuts) {
  UDIB s, t;
  ASSERT_TRUE(s.Create(4, 4, 0x11223344));
  ASSERT_TRUE(t.Create(4, 4, 0x11223344));
  const ImageRect r{1, 1, 2, 2};
  // t stays the untouched twin for the alpha 0 case, then takes a plain Fill to stand for the
  // alpha 255 case.
  s.BlendFill(&r, 0x00FFFFFF);
  EXPECT_EQ(std::memcmp(s.pixels, t.pixels, 64), 0);
  s.BlendFill(&r, 0xFF405060);
  t.Fill(&r, 0xFF405060);
  EXPECT_EQ(std::memcmp(s.pixels, t.pixels, 64), 0);
}

TEST(UDIB, GetBounds) {
  UDIB s;
  ASSERT_TRUE(s.Create(10, 20, 0));
  s.offsetX = 3;
  s.offsetY = -4;
  int32_t l, t, r, b;
  s.GetBounds(l, t, r, b);
  EXPECT_EQ(l, 3);
  EXPECT_EQ(t, -4);
  EXPECT_EQ(r, 13);
  EXPECT_EQ(b, 16);
  // In 3D mode the cell size no longer counts: the four rect3D edges are added to the offset, so
  // left is 3 + 1 = 4 and bottom is −4 + 6 = 2.
  s.is3D = true;
  s.rect3DLeft = 1;
  s.rect3DTop = 2;
  s.rect3DRight = 5;
  s.rect3DBottom = 6;
  s.GetBounds(l, t, r, b);
  EXPECT_EQ(l, 4);
  EXPECT_EQ(b, 2);

  // The parent's bounds are the union of its children's cells moved by its own offset. Columns 20
  // to 30 and 50 to 55 give 1020 to 1055; its own 100 by 100 cell takes no part.
  UDIB comp;
  comp.cellWidth = 100;
  comp.cellHeight = 100;
  comp.offsetX = 1000;
  ASSERT_TRUE(comp.SetChildCount(2));
  comp.children[0].offsetX = 20;
  comp.children[0].offsetY = 30;
  comp.children[0].cellWidth = 10;
  comp.children[0].cellHeight = 10;
  comp.children[1].offsetX = 50;
  comp.children[1].offsetY = -5;
  comp.children[1].cellWidth = 5;
  comp.children[1].cellHeight = 5;
  comp.GetBounds(l, t, r, b);
  EXPECT_EQ(l, 1020);
  EXPECT_EQ(t, -5);
  EXPECT_EQ(r, 1055);
  EXPECT_EQ(b, 40);
}

TEST(UDIB, MaskLookups) {
  UDIB mask = Make8Bit(4, 3, {0, 1, 2, 3,  //
                              4, 200, 6, 7,  //
                              8, 9, 255, 0});
  // Buffer row 0 is the bottom row: (2, 0) top-down is buffer row 2.
  EXPECT_EQ(mask.GetMaskValue(2, 0), 255 - 256);
  EXPECT_EQ(mask.GetMaskValue(1, 1), 200 - 256);
  EXPECT_EQ(mask.GetMaskValue(3, 2), 3);
  EXPECT_EQ(mask.GetMaskValue(4, 0), -1);
  EXPECT_EQ(mask.GetMaskValue(0, -1), -1);
  // Value 255 reads as −1, just like a miss, so only IsMaskSet can tell a set byte of 255 from a
  // point outside.
  EXPECT_TRUE(mask.IsMaskSet(2, 0));
  EXPECT_FALSE(mask.IsMaskSet(3, 0));
  EXPECT_FALSE(mask.IsMaskSet(0, 2));
  EXPECT_FALSE(mask.IsMaskSet(-1, 0));
  mask.offsetX = 10;
  mask.offsetY = 20;
  EXPECT_EQ(mask.GetMaskValue(13, 22), 3);
  EXPECT_EQ(mask.GetMaskValue(3, 2), -1);

  UDIB colour;
  // Each kind of lookup refuses the other's format: mask lookups miss on 32-bit pixels even when
  // all bits are set, and IsOpaqueAt misses on an 8-bit mask.
  ASSERT_TRUE(colour.Create(4, 3, 0xFFFFFFFF));
  EXPECT_EQ(colour.GetMaskValue(1, 1), -1);
  EXPECT_FALSE(colour.IsMaskSet(1, 1));
  EXPECT_FALSE(mask.IsOpaqueAt(11, 21, 0));
}

TEST(UDIB, IsOpaqueAtReadsTheGivenFrame) {
  UDIB s;
  ASSERT_TRUE(s.Create(2, 4, 0));
  s.SetFrameCount(2);  // frame 0 is rows 0-1 top-down, frame 1 rows 2-3
  s.GetPixels32()[(4 - 1 - 3) * 2 + 1] = 0x80000000;  // top-down (1, 3): frame 1, (1, 1)
  s.GetPixels32()[(4 - 1 - 0) * 2 + 0] = 0x7F000000;  // frame 0, (0, 0)
  EXPECT_TRUE(s.IsOpaqueAt(1, 1, 1));
  EXPECT_FALSE(s.IsOpaqueAt(1, 1, 0));
  EXPECT_FALSE(s.IsOpaqueAt(0, 0, 0));  // alpha 127
  // Row 2 exists in the surface, but a cell is 4 / 2 = 2 rows high, so the lookup must not run
  // into the next frame.
  EXPECT_FALSE(s.IsOpaqueAt(1, 2, 1));  // outside the cell
  EXPECT_FALSE(s.IsOpaqueAt(1, 1, 2));  // no such frame
  s.offsetX = 5;
  EXPECT_TRUE(s.IsOpaqueAt(6, 1, 1));
}

TEST(UDIB, LookupsFarFromTheOffsetHitNothing) {
  // The point minus the offset lies past the 32-bit range on either side.
  UDIB mask = Make8Bit(2, 1, {1, 1});
  UDIB s;
  ASSERT_TRUE(s.Create(2, 2, 0xFF000000));
  for (const int32_t offset : {INT32_MIN, INT32_MAX}) {
    // With offset INT32_MAX and far INT32_MIN the true difference is −4294967295. In 32 bits it
    // would wrap to 1, a column these surfaces have, so the subtraction needs a wider type.
    const int32_t far = offset == INT32_MIN ? INT32_MAX : INT32_MIN;
    mask.offsetX = mask.offsetY = s.offsetX = s.offsetY = offset;
    EXPECT_EQ(mask.GetMaskValue(far, 0), -1);
    EXPECT_FALSE(mask.IsMaskSet(0, far));
    EXPECT_FALSE(s.IsOpaqueAt(far, 0, 0));
    EXPECT_FALSE(s.IsOpaqueAt(0, far, 0));
    EXPECT_TRUE(s.IsOpaqueAt(offset, offset, 0));
  }
}

TEST(UDIB, BoundsNearTheEdgeOfTheRangeAreHeldToIt) {
  UDIB s;
  ASSERT_TRUE(s.Create(10, 4, 0xFF000000));
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  // The right edge would be INT32_MAX + 7 and is held at INT32_MAX instead of wrapping to a
  // negative column.
  s.offsetX = INT32_MAX - 3;
  s.offsetY = INT32_MIN;
  s.GetBounds(left, top, right, bottom);
  EXPECT_EQ(left, INT32_MAX - 3);
  EXPECT_EQ(right, INT32_MAX);
  EXPECT_EQ(top, INT32_MIN);
  EXPECT_EQ(bottom, INT32_MIN + 4);
  s.offsetX = s.offsetY = 5;
  s.GetBounds(left, top, right, bottom);
  EXPECT_EQ(left, 5);
  EXPECT_EQ(top, 5);
  EXPECT_EQ(right, 15);
  EXPECT_EQ(bottom, 9);
}

TEST(UDIB, ComposeByMaskTakesHighlightOnlyWhereTheMaskIsTheKey) {
  UDIB base, high, out;
  ASSERT_TRUE(base.Create(3, 1, 0xFF0000AA));
  ASSERT_TRUE(high.Create(3, 1, 0xFF0000BB));
  ASSERT_TRUE(out.Create(3, 1, 0));
  UDIB mask = Make8Bit(3, 1, {5, 133, 7});
  EXPECT_EQ(out.ComposeByMask(5, mask, base, high), 5);
  EXPECT_EQ(out.GetPixels32()[0], 0xFF0000BBu);
  EXPECT_EQ(out.GetPixels32()[1], 0xFF0000AAu);
  EXPECT_EQ(out.GetPixels32()[2], 0xFF0000AAu);
  // 133 reads as −123 and never matches, not even the key −123.
  EXPECT_EQ(out.ComposeByMask(-123, mask, base, high), -123);
  EXPECT_EQ(out.GetPixels32()[1], 0xFF0000AAu);

  // Clearing out first shows that the base was really copied. For the key −1 the success value
  // equals the failure value, so only the pixels tell them apart.
  ASSERT_TRUE(out.Create(3, 1, 0));
  EXPECT_EQ(out.ComposeByMask(-1, mask, base, high), -1);
  EXPECT_EQ(out.GetPixels32()[0], 0xFF0000AAu);

  UDIB small;
  ASSERT_TRUE(small.Create(2, 1, 0x12));
  ASSERT_TRUE(out.Create(3, 1, 0x34));
  EXPECT_EQ(out.ComposeByMask(5, mask, base, small), -1);
  EXPECT_EQ(out.ComposeByMask(5, mask, small, high), -1);
  EXPECT_EQ(out.ComposeByMask(5, base, base, high), -1);  // the mask must be 8-bit
  // A refused call leaves the output as it was, so the sizes and the mask format are checked
  // before the first write.
  EXPECT_EQ(out.GetPixels32()[0], 0x34u);
}

TEST(UDIB, ComposeByMaskCopiesRunsOverABigMask) {
  const int w = 37, h = 11;
  UDIB base, high, out;
  ASSERT_TRUE(base.Create(w, h, 0));
  ASSERT_TRUE(high.Create(w, h, 0));
  ASSERT_TRUE(out.Create(w, h, 0));
  std::vector<uint8_t> m(w * h);
  for (int i = 0; i < w * h; ++i) {
    // Runs of seven 2s alternate with stretches where a 2 stands alone, and as 37 is no multiple
    // of 7 the runs also cross row ends.
    m[i] = static_cast<uint8_t>((i / 7) % 3 == 0 ? 2 : i % 5);
    base.GetPixels32()[i] = i;
    // There are 407 pixels, fewer than 0x10000, so each output value names both its source picture
    // and its position.
    high.GetPixels32()[i] = 0x10000 + i;
  }
  UDIB mask = Make8Bit(w, h, m);
  ASSERT_EQ(out.ComposeByMask(2, mask, base, high), 2);
  for (int i = 0; i < w * h; ++i)
    ASSERT_EQ(out.GetPixels32()[i], m[i] == 2 ? 0x10000u + i : static_cast<uint32_t>(i));
}

TEST(ScratchBuffer, GrowsAndStaysAligned) {
  ScratchBuffer b;
  void* p = b.Reserve(100);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
  // A smaller request returns the same block, so two users of one buffer would share memory.
  EXPECT_EQ(b.Reserve(50), p);
  EXPECT_GE(b.Capacity(), 100u);
  EXPECT_NE(b.Reserve(5000), nullptr);
  EXPECT_EQ(b.Capacity(), 5000u);
}

}  // namespace
