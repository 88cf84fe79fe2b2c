// Pictures by name, pictures from settings values and the box-filtered thumbnails.
#include <gtest/gtest.h>

#include "graphics/image_loader.h"
#include "platform/text/text.h"
#include "scene_test_support.h"
#include "settings/configuration.h"
#include "support/bmp_builder.h"

namespace {

using testing_support::TempDir;

// Pixel rows are stored bottom row first, so the row is flipped here to let tests count from the
// top. On a surface 12 high, yTopDown 0 reads buffer row 11.
uint32_t PixelAt(const UDIB& s, int x, int yTopDown) {
  return s.GetPixels32()[(s.Height() - 1 - yTopDown) * s.Width() + x];
}

TEST(ImageLoader, ReservedNamesMakeGameSizeSurfaces) {
  TempDir dir;
  scene_testing::PrepareGame(16, 12);
  // A star name spells red, green, blue, alpha, while the pixel holds alpha on top: "*12aB34cD"
  // becomes 0xCD12AB34. A character that is no hex digit counts as 0, and so does a missing one,
  // so "*FF" is red 255 with alpha 0.
  struct Case {
    const char16_t* name;
    uint32_t colour;
  } cases[] = {
      {u"black", 0xFF000000u},     {u"white", 0xFFFFFFFFu},     {u"transparent", 0},
      {u"*FF000080", 0x80FF0000u}, {u"*00000000", 0},           {u"*12aB34cD", 0xCD12AB34u},
      {u"*FFzz00FF", 0xFFFF0000u}, {u"*FF", 0x00FF0000u},
  };
  for (const Case& c : cases) {
    UDIB s;
    ASSERT_TRUE(LoadImageByName(c.name, s));
    EXPECT_EQ(s.Width(), 16);
    EXPECT_EQ(s.Height(), 12);
    EXPECT_EQ(PixelAt(s, 0, 0), c.colour);
    EXPECT_EQ(PixelAt(s, 15, 11), c.colour);
  }
  // "reserved" counts as a successful load although it has no pixels; it still reports one frame.
  UDIB reserved;
  ASSERT_TRUE(LoadImageByName(u"reserved", reserved));
  EXPECT_EQ(reserved.Width(), 0);
  EXPECT_EQ(reserved.Height(), 0);
  EXPECT_EQ(reserved.frameCount, 1u);
  EXPECT_EQ(reserved.blendMode, 2);
  UDIB none;
  EXPECT_FALSE(LoadImageByName(nullptr, none));
}

TEST(ImageLoader, OtherNamesAreGraphicsResourcesAndCaseMatters) {
  TempDir dir;
  scene_testing::WriteGraphic(dir, "Black", testing_support::MakeBmp32(3, 2, 0xFF102030u));
  scene_testing::PrepareGame(16, 12);
  UDIB s;
  ASSERT_TRUE(LoadImageByName(u"Black", s));
  EXPECT_EQ(s.Width(), 3);
  EXPECT_EQ(PixelAt(s, 2, 1), 0xFF102030u);
  ASSERT_TRUE(LoadImageByName(u"black", s));
  EXPECT_EQ(s.Width(), 16);
  // The surface held the 16 x 12 black picture until now. A failed load must drop that too, not
  // leave the old picture behind.
  EXPECT_FALSE(LoadImageByName(u"missing", s));
  EXPECT_EQ(s.pixels, nullptr);
  EXPECT_EQ(s.frameCount, 0u);
}

TEST(ImageLoader, ConfigValueGivesPictureFramesAndOffset) {
  TempDir dir;
  scene_testing::WriteGraphic(dir, "strip", testing_support::MakeBmp32(4, 48, 0xFF000000u));
  scene_testing::PrepareGame(16, 12);
  CConfiguration& config = GetConfiguration();
  config.Clear();
  ConfigSection* section = config.GetOrCreateSection(u"layout");
  // Numbers follow C prefixes: 0x10 is 16 frames and 010 is 8. The strip is 48 high, so 3 frames
  // give cells of 16 and 16 frames give cells of 3. Repeated commas, blanks and tabs act as one
  // separator, and a frame count of 0 becomes 1.
  struct Case {
    const char16_t* value;
    bool ok;
    uint32_t frames;
    int32_t cellHeight, offsetX, offsetY;
  } cases[] = {
      {u"strip, 3, 10, 20", true, 3, 16, 10, 20},
      {u"strip", true, 1, 48, 0, 0},
      {u"strip,0x10 010", true, 16, 3, 8, 0},
      {u"strip\t,, 0 ,\t-4 5", true, 1, 48, -4, 5},
      {u"nothing, 3", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    section->Set(u"picture", c.value);
    UDIB s;
    EXPECT_EQ(LoadImageFromConfig(section, u"picture", s), c.ok) << platform::text::ToUtf8(c.value);
    if (!c.ok) continue;
    EXPECT_EQ(s.frameCount, c.frames);
    EXPECT_EQ(s.frame, 0u);
    EXPECT_EQ(s.cellHeight, c.cellHeight);
    EXPECT_EQ(s.offsetX, c.offsetX);
    EXPECT_EQ(s.offsetY, c.offsetY);
  }
  UDIB s;
  EXPECT_FALSE(LoadImageFromConfig(section, u"absent", s));
  EXPECT_FALSE(LoadImageFromConfig(nullptr, u"picture", s));
  config.Clear();
}

TEST(ImageLoader, HexDigits) {
  const std::u16string digits = u"0123456789abcdefABCDEF";
  const int values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
  for (std::size_t i = 0; i < digits.size(); ++i) EXPECT_EQ(HexDigitValue(digits[i]), values[i]);
  // Anything that is no hex digit yields 0, the same as '0', so a caller cannot detect a bad
  // character from the result.
  for (char16_t c : std::u16string(u"gG -x\u3042")) EXPECT_EQ(HexDigitValue(c), 0);
}

TEST(ImageLoader, ShrinkAveragesBlocks) {
  UDIB s;
  ASSERT_TRUE(s.Create(640, 480, 0));
  uint32_t* p = s.GetPixels32();
  for (int i = 0; i < 640 * 480; ++i) {
    const int x = i % 640, y = i / 640;
    // Red depends on x and y, green on y and blue on x, so swapped channels or axes would show.
    // Alpha is 0x11 so that an averaged alpha could not pass for the expected 255.
    p[i] = 0x11000000u | static_cast<uint32_t>((x * 7 + y) & 0xFF) << 16 |
           static_cast<uint32_t>(y & 0xFF) << 8 | static_cast<uint32_t>(x & 0xFF);
  }
  std::vector<uint8_t> out;
  ShrinkImage(s, out, 0.25f);
  ASSERT_EQ(out.size(), 160u * 120u * 4u);
  for (int i : {0, 1, 59, 119}) {
    for (int j : {0, 1, 80, 159}) {
      uint32_t r = 0, g = 0, b = 0;
      // One output pixel covers a 4 x 4 block, hence the truncating division by 16. Source and
      // output rows are both counted in buffer order, so nothing is flipped.
      for (int y = 4 * i; y < 4 * i + 4; ++y) {
        for (int x = 4 * j; x < 4 * j + 4; ++x) {
          const uint32_t v = p[y * 640 + x];
          r += (v >> 16) & 0xFF;
          g += (v >> 8) & 0xFF;
          b += v & 0xFF;
        }
      }
      const uint8_t* at = &out[(i * 160 + j) * 4];
      EXPECT_EQ(at[0], b / 16);
      EXPECT_EQ(at[1], g / 16);
      EXPECT_EQ(at[2], r / 16);
      EXPECT_EQ(at[3], 255);
    }
  }
}

TEST(ImageLoader, ShrinkAboveOneHalfSamplesAndNothingBelowOneHundredth) {
  UDIB s;
  ASSERT_TRUE(s.Create(10, 10, 0xFF204060u));
  // Three marker bytes make it visible that a factor of 0.01 returns without resizing the output.
  std::vector<uint8_t> out = {1, 2, 3};
  ShrinkImage(s, out, 0.01f);
  EXPECT_EQ(out.size(), 3u);
  ShrinkImage(s, out, 0.8f);
  ASSERT_EQ(out.size(), 8u * 8u * 4u);
  for (std::size_t i = 0; i < out.size(); i += 4) {
    EXPECT_EQ(out[i], 0x60);
    EXPECT_EQ(out[i + 1], 0x40);
    EXPECT_EQ(out[i + 2], 0x20);
    EXPECT_EQ(out[i + 3], 0xFF);
  }
}

}  // namespace
