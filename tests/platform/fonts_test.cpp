// The real fonts backend on the system's Japanese face: matching with fallback, glyph bitmaps
// at a scale, and private font files that must stay inside the game folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/fonts/fonts.h"
#include "platform/text/text.h"
#include "support/temp_dir.h"

namespace {

constexpr int32_t kScale4 = static_cast<int32_t>(4.0 * 65535);  // as the text surfaces ask
const char* const kIpaGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// The face for a name when it can draw Japanese (a kanji that is not the missing-glyph box).
std::unique_ptr<platform::IFont> JapaneseFace(const std::u16string& name) {
  auto font = platform::GetFonts().OpenFace(name, 21, 400);
  if (!font) return nullptr;
  platform::GlyphMetrics kanji, missing;
  std::vector<uint8_t> a, b;
  int32_t na = font->GlyphBitmap(U'日', kScale4, kanji, a);
  int32_t nb = font->GlyphBitmap(U'\U0010FFFD', kScale4, missing, b);
  if (na <= 0) return nullptr;
  if (na == nb && kanji.blackBoxX == missing.blackBoxX && std::equal(a.begin(), a.begin() + na, b.begin()))
    return nullptr;
  return font;
}

int CountBits(const std::vector<uint8_t>& bits, int32_t bytes) {
  int n = 0;
  for (int32_t i = 0; i < bytes; ++i) n += __builtin_popcount(bits[i]);
  return n;
}

TEST(RealFonts, RendersKanaAtFourTimesTheSizeWithABaselineOrigin) {
  auto font = JapaneseFace(u"ＭＳ ゴシック");
  if (!font) GTEST_SKIP() << "no Japanese face on this system";
  EXPECT_GT(font->Ascent(), 10);
  EXPECT_LE(font->Ascent(), 24);

  platform::GlyphMetrics m;
  std::vector<uint8_t> bits;
  int32_t bytes = font->GlyphBitmap(U'あ', kScale4, m, bits);
  ASSERT_GT(bytes, 0);
  EXPECT_EQ(static_cast<uint32_t>(bytes), platform::GlyphRowStride(m.blackBoxX) * m.blackBoxY);
  EXPECT_GE(bits.size(), static_cast<size_t>(bytes));
  // A kana fills most of the 84-pixel em and sits above the baseline.
  EXPECT_GT(m.blackBoxX, 50u);
  EXPECT_LT(m.blackBoxX, 90u);
  EXPECT_GT(m.blackBoxY, 50u);
  EXPECT_GT(m.originY, 50);
  EXPECT_LE(m.originY, font->Ascent() * 4 + 4);
  EXPECT_GT(CountBits(bits, bytes), 200);
  // Padding bits past the black box stay clear, so a 4 x 4 reduction can read whole bytes.
  uint32_t stride = platform::GlyphRowStride(m.blackBoxX);
  for (uint32_t y = 0; y < m.blackBoxY; ++y)
    for (uint32_t x = m.blackBoxX; x < stride * 8; ++x)
      ASSERT_EQ(bits[y * stride + x / 8] & (0x80 >> (x % 8)), 0) << x << "," << y;

  platform::GlyphMetrics half;
  ASSERT_GT(font->GlyphBitmap(U'あ', 2 * 65535, half, bits), 0);
  EXPECT_NEAR(static_cast<double>(half.blackBoxX), m.blackBoxX / 2.0, 3.0);
}

TEST(RealFonts, FixedPitchIsPreferredWhenTheNameIsNotInstalled) {
  for (const char16_t* name : {u"ＭＳ ゴシック", u"NoSuchFaceAnywhere"}) {
    auto font = JapaneseFace(name);
    if (!font) GTEST_SKIP() << "no Japanese face on this system";
    platform::GlyphMetrics narrow, wide;
    std::vector<uint8_t> bits;
    ASSERT_GT(font->GlyphBitmap(U'i', kScale4, narrow, bits), 0);
    ASSERT_GT(font->GlyphBitmap(U'W', kScale4, wide, bits), 0);
    EXPECT_EQ(narrow.cellIncX, wide.cellIncX) << platform::text::ToUtf8(name);
  }
}

TEST(RealFonts, ABoldWeightOnARegularFaceIsEmboldened) {
  auto regular = JapaneseFace(u"IPAGothic");
  if (!regular) GTEST_SKIP() << "no Japanese face on this system";
  auto bold = platform::GetFonts().OpenFace(u"IPAGothic", 21, 700);
  ASSERT_TRUE(bold);
  platform::GlyphMetrics m1, m2;
  std::vector<uint8_t> a, b;
  int32_t n1 = regular->GlyphBitmap(U'あ', kScale4, m1, a);
  int32_t n2 = bold->GlyphBitmap(U'あ', kScale4, m2, b);
  ASSERT_GT(n1, 0);
  ASSERT_GT(n2, 0);
  EXPECT_GT(CountBits(b, n2), CountBits(a, n1) * 11 / 10);
}

// A negative height asks for a cell height (Windows ascent plus descent): the em is the part of
// it the font gives to its characters, so the letters are smaller than at that character height.
TEST(RealFonts, ANegativeHeightIsACellHeight) {
  if (!JapaneseFace(u"IPAGothic")) GTEST_SKIP() << "no Japanese face on this system";
  auto character = platform::GetFonts().OpenFace(u"IPAGothic", 64, 400);
  auto cell = platform::GetFonts().OpenFace(u"IPAGothic", -64, 400);
  ASSERT_TRUE(character);
  ASSERT_TRUE(cell);
  EXPECT_LT(cell->Ascent(), character->Ascent());
  EXPECT_GT(cell->Ascent(), 64 / 2);
  platform::GlyphMetrics big, small;
  std::vector<uint8_t> a, b;
  ASSERT_GT(character->GlyphBitmap(U'日', 65536, big, a), 0);
  ASSERT_GT(cell->GlyphBitmap(U'日', 65536, small, b), 0);
  EXPECT_LT(small.blackBoxY, big.blackBoxY);
}

TEST(RealFonts, ABlankGlyphHasNoBitmapButAnAdvance) {
  auto font = JapaneseFace(u"ＭＳ ゴシック");
  if (!font) GTEST_SKIP() << "no Japanese face on this system";
  platform::GlyphMetrics m;
  std::vector<uint8_t> bits;
  EXPECT_EQ(font->GlyphBitmap(U' ', kScale4, m, bits), 0);
  EXPECT_EQ(m.blackBoxX, 0u);
  EXPECT_GT(m.cellIncX, 0);
  EXPECT_EQ(font->GlyphBitmap(U'　', kScale4, m, bits), 0);
}

TEST(RealFonts, UnknownAndNonJapaneseNamesFallBackToAJapaneseFace) {
  if (!JapaneseFace(u"IPAGothic")) GTEST_SKIP() << "no Japanese face on this system";
  for (const char16_t* name : {u"NoSuchFaceAnywhere", u"DejaVu Sans", u""})
    EXPECT_TRUE(JapaneseFace(name)) << platform::text::ToUtf8(name);
}

TEST(RealFonts, OpensAPrivateFontFileOnlyInsideTheGameFolder) {
  if (!std::filesystem::exists(kIpaGothic)) GTEST_SKIP() << "fonts-ipafont-gothic is not installed";
  testing_support::TempDir dir;
  std::filesystem::create_directories("fonts");
  std::filesystem::copy_file(kIpaGothic, "fonts/Extra.ttf");
  auto& fonts = platform::GetFonts();
  auto font = fonts.OpenFile(u"FONTS\\extra.TTF", 21, 0);
  ASSERT_TRUE(font);
  platform::GlyphMetrics m;
  std::vector<uint8_t> bits;
  EXPECT_GT(font->GlyphBitmap(U'う', kScale4, m, bits), 0);

  std::filesystem::create_symlink(kIpaGothic, "fonts/outside.ttf");
  std::string absolute = std::filesystem::absolute("fonts/Extra.ttf").string();
  for (const std::u16string& path :
       {std::u16string(u"fonts\\outside.ttf"), std::u16string(u"..\\fonts\\Extra.ttf"),
        std::u16string(u"fonts\\..\\fonts\\Extra.ttf"), std::u16string(u"C:\\fonts\\Extra.ttf"),
        std::u16string(absolute.begin(), absolute.end()), std::u16string(u"fonts\\none.ttf"),
        std::u16string()})
    EXPECT_FALSE(fonts.OpenFile(path, 21, 0));

  // A file that is not a font.
  std::ofstream("fonts/bad.ttf") << "not a font";
  EXPECT_FALSE(fonts.OpenFile(u"fonts\\bad.ttf", 21, 0));
}

}  // namespace
