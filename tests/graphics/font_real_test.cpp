// Text on the system's Japanese face: the alpha levels of the reduction, glyph boxes inside
// their cells, a common baseline across sizes, and the private-use kana from a private font.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "graphics/dib_text.h"
#include "support/fake_glyphs.h"
#include "support/temp_dir.h"

namespace {

const char* const kIpaGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

struct Box {
  int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
  bool Empty() const { return right < 0; }
};

class RealTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!font_.Create(16, 400, u"ＭＳ ゴシック", nullptr)) GTEST_SKIP() << "no face on this system";
    platform::GlyphMetrics kanji, missing;
    std::vector<uint8_t> a, b;
    int32_t na = font_.GetGlyphBitmap(u'日', kanji, 4.0, a);
    int32_t nb = font_.GetGlyphBitmap(u'\uFFFF', missing, 4.0, b);
    if (na <= 0 || (na == nb && std::equal(a.begin(), a.begin() + na, b.begin())))
      GTEST_SKIP() << "no Japanese face on this system";
    ASSERT_TRUE(text_.Setup(480, 120, &font_, 20, 22, 26));
  }

  uint32_t At(int32_t x, int32_t y) const {
    return testing_support::PixelAt(text_.GetPixels32(), text_.Width(), text_.Height(), x, y);
  }

  // The box of everything written in columns [from, to).
  Box Written(int32_t from, int32_t to) const {
    Box b;
    for (int32_t y = 0; y < text_.Height(); ++y)
      for (int32_t x = from; x < to; ++x)
        if (At(x, y) != 0) {
          b.left = std::min(b.left, x);
          b.top = std::min(b.top, y);
          b.right = std::max(b.right, x);
          b.bottom = std::max(b.bottom, y);
        }
    return b;
  }

  UDIBFont font_;
  UDIBText text_;
};

TEST_F(RealTextTest, AGlyphUsesOnlyTheSeventeenLevelsAndStaysInItsCell) {
  std::set<uint32_t> levels;
  for (int n = 1; n <= 16; ++n) levels.insert(static_cast<uint32_t>((n * 255) >> 4));
  ASSERT_TRUE(text_.DrawString(0, 0, u"漢字かなカナ", 0, 0));
  std::set<uint32_t> seen;
  for (int32_t y = 0; y < text_.Height(); ++y)
    for (int32_t x = 0; x < text_.Width(); ++x)
      if (uint32_t p = At(x, y)) {
        ASSERT_TRUE(levels.count(p >> 24)) << (p >> 24);
        ASSERT_EQ(p & 0x00FFFFFF, 0x00FFFFFFu);
        seen.insert(p >> 24);
      }
  EXPECT_TRUE(seen.count(255));
  EXPECT_GT(seen.size(), 4u);  // edges are antialiased
  // 16 points are 21 pixels: each glyph lies within its 22-pixel cell and the em below y + 1.
  for (int i = 0; i < 6; ++i) {
    Box b = Written(i * 22, (i + 1) * 22);
    ASSERT_FALSE(b.Empty()) << i;
    EXPECT_GE(b.left, i * 22 + 2);
    EXPECT_LE(b.right, i * 22 + 2 + 21);
    EXPECT_GE(b.top, 1);
    EXPECT_LE(b.bottom, 1 + 22);
    EXPECT_GT(b.bottom - b.top, 12) << i;
  }
}

TEST_F(RealTextTest, LettersShareABaselineThatScalesWithTheSize) {
  ASSERT_TRUE(text_.DrawString(0, 0, u"HxEm", 0, 0));
  int32_t baseline = Written(0, 22).bottom;
  for (int i = 1; i < 4; ++i) EXPECT_NEAR(Written(i * 22, (i + 1) * 22).bottom, baseline, 1) << i;
  EXPECT_NEAR(baseline, 1 + font_.Ascent(), 2);
  // At size 2.0 the baseline sits at twice the ascent.
  ASSERT_TRUE(text_.DrawString(0, 0, u"\\bH", 0, 0));
  EXPECT_NEAR(Written(0, 60).bottom, 1 + 2 * font_.Ascent(), 3);
  // The cap height doubles too.
  int32_t height2 = Written(0, 60).bottom - Written(0, 60).top;
  ASSERT_TRUE(text_.DrawString(0, 0, u"H", 0, 0));
  int32_t height1 = Written(0, 60).bottom - Written(0, 60).top;
  EXPECT_NEAR(height2, 2 * height1 + 1, 3);
}

TEST_F(RealTextTest, PrivateUseKanaComeFromThePrivateFontFile) {
  if (!std::filesystem::exists(kIpaGothic)) GTEST_SKIP() << "fonts-ipafont-gothic is not installed";
  testing_support::TempDir dir;
  std::filesystem::create_directories("font");
  std::filesystem::copy_file(kIpaGothic, "font/gaiji.ttf");
  UDIBFont font;
  ASSERT_TRUE(font.Create(16, 400, u"IPAGothic", u"font\\gaiji.ttf"));
  ASSERT_TRUE(font.HasExtraFont());
  UDIBText text;
  ASSERT_TRUE(text.Setup(100, 40, &font, 20, 22, 26));
  // The same face both ways: う drawn from the main font and U+E002 from the private file.
  ASSERT_TRUE(text.DrawString(0, 0, u"う\uE002\uE004", 0, 0));
  const uint32_t* p = text.GetPixels32();
  int written = 0;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 22; ++x) {
      uint32_t a = testing_support::PixelAt(p, 100, 40, x, y);
      ASSERT_EQ(a, testing_support::PixelAt(p, 100, 40, x + 22, y)) << x << "," << y;
      written += a != 0;
      ASSERT_EQ(testing_support::PixelAt(p, 100, 40, x + 44, y), 0u);
    }
  EXPECT_GT(written, 20);
}

TEST_F(RealTextTest, ARevealedMessageRendersEachGlyphOnce) {
  text_.SetText(u"ああいい\\bああ\\mいい");
  text_.RevealAll();
  // あ and い at 1.0, あ at 2.0.
  EXPECT_EQ(font_.GlyphsRendered(), 3u);
  EXPECT_GT(text_.DirtyRect().width, 7 * 22);
}

}  // namespace
