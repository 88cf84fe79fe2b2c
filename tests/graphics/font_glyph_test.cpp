// The font context and glyph drawing on fake faces: the 4 x 4 reduction, placement, colour,
// outline, shadow, the extra font's private-use characters, the dirty area and the glyph cache.
#include <gtest/gtest.h>

#include "graphics/dib_font.h"
#include "graphics/dib_text.h"
#include "graphics/glyph_coverage.h"
#include "support/fake_glyphs.h"

namespace {

using testing_support::BlockGlyph;

constexpr int32_t kScale1 = 4 * 65535;  // size factor 1.0

class GlyphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main_ = fakes_.fonts.AddFace(u"ＭＳ ゴシック", 16);
    // A one-row glyph of a full block and a half block, 4 pixels right of the pen and 8 above
    // the baseline at four times the size.
    main_->Set(U'A', BlockGlyph({"g8"}, 4, 8));
    main_->Set(U' ', BlockGlyph({}, 0, 0, 32));
    extra_ = fakes_.fonts.AddFile(u"fonts\\extra.ttf", 12);
    extra_->Set(U'あ', BlockGlyph({"1"}, 0, 0));
    extra_->Set(U'う', BlockGlyph({"3"}, 0, 0));
  }

  bool Make(UDIBText& text, const char16_t* privateFile = u"fonts\\extra.ttf") {
    return font_.Create(12, 400, u"ＭＳ ゴシック", privateFile) && text.Setup(40, 40, &font_, 20, 16, 20);
  }

  uint32_t At(const UDIBText& t, int32_t x, int32_t y) {
    return testing_support::PixelAt(t.GetPixels32(), t.Width(), t.Height(), x, y);
  }

  int CountWritten(const UDIBText& t) {
    int n = 0;
    for (int32_t y = 0; y < t.Height(); ++y)
      for (int32_t x = 0; x < t.Width(); ++x) n += At(t, x, y) != 0;
    return n;
  }

  platform::ScopedFakeFonts fakes_;
  std::shared_ptr<platform::FakeFace> main_;
  std::shared_ptr<platform::FakeFace> extra_;
  UDIBFont font_;
};

TEST(GlyphReduction, EveryBlockCountGivesItsAlphaLevel) {
  for (int n = 0; n <= 16; ++n) {
    std::string block(1, static_cast<char>(n < 10 ? '0' + n : 'a' + n - 10));
    platform::FakeGlyph g = BlockGlyph({block}, 0, 0);
    platform::ScopedFakeFonts fakes;
    fakes.fonts.AddFace(u"", 0)->Set(U'x', g);
    auto font = platform::GetFonts().OpenFace(u"any", 16, 400);
    platform::GlyphMetrics m;
    std::vector<uint8_t> bits;
    int32_t bytes = font->GlyphBitmap(U'x', kScale1, m, bits);
    GlyphCoverage c;
    ReduceGlyph(bits.data(), bytes, m, c);
    ASSERT_EQ(c.width, 1u);
    ASSERT_EQ(c.height, 1u);
    EXPECT_EQ(c.alpha[0], (n * 255) >> 4) << n << " bits";
  }
}

TEST(GlyphReduction, PartialBlocksAtTheEdgesCountOnlyTheBitmap) {
  // 5 x 5 bits: the right and bottom blocks hold one column, one row and the corner bit.
  platform::GlyphMetrics m;
  m.blackBoxX = 5;
  m.blackBoxY = 5;
  std::vector<uint8_t> bits(5 * 4, 0);
  for (int y = 0; y < 5; ++y) bits[y * 4] = 0xFF;  // stray bits past column 5 must not count
  GlyphCoverage c;
  ReduceGlyph(bits.data(), static_cast<int32_t>(bits.size()), m, c);
  ASSERT_EQ(c.width, 2u);
  ASSERT_EQ(c.height, 2u);
  EXPECT_EQ(c.alpha, (std::vector<uint8_t>{255, 4 * 255 >> 4, 4 * 255 >> 4, 255 >> 4}));
  // A bitmap shorter than its metrics reduces only the rows that are there.
  ReduceGlyph(bits.data(), 8, m, c);
  EXPECT_EQ(c.alpha, (std::vector<uint8_t>{8 * 255 >> 4, 2 * 255 >> 4, 0, 0}));
}

TEST_F(GlyphTest, PlacesTheGlyphByAscentAndOriginInTheTextColour) {
  UDIBText text;
  ASSERT_TRUE(Make(text));
  text.SetColour(0x00336699);  // red 0x99, green 0x66, blue 0x33
  ASSERT_TRUE(text.DrawGlyph(10, 5, u'A'));
  // top = 16 - 8 / 4 = 14; left = 10 + 2 + 4 / 4.
  EXPECT_EQ(At(text, 13, 20), 0xFF996633u);
  EXPECT_EQ(At(text, 14, 20), 0x7F996633u);
  EXPECT_EQ(CountWritten(text), 2);
  EXPECT_EQ(text.DirtyRect().x, 13);
  EXPECT_EQ(text.DirtyRect().y, 20);
  EXPECT_EQ(text.DirtyRect().width, 2);
  EXPECT_EQ(text.DirtyRect().height, 1);
  EXPECT_EQ(main_->openedPixelHeight, 16);  // 12 points at 96 dpi
  EXPECT_EQ(main_->openedWeight, 400);
}

TEST_F(GlyphTest, OutlineMakesPixelsOpaqueAndMarksTheirNeighbours) {
  UDIBText text;
  ASSERT_TRUE(Make(text));
  text.SetOutline(true);
  ASSERT_TRUE(text.DrawGlyph(10, 5, u'A'));
  EXPECT_EQ(At(text, 13, 20), 0xFFFFFFFFu);
  EXPECT_EQ(At(text, 14, 20), 0xFF7F7F7Fu);  // 255 x 127 / 255 on every channel
  EXPECT_EQ(At(text, 12, 20), 0xFF000000u);  // left of the full pixel
  EXPECT_EQ(At(text, 15, 20), 0x7F000000u);  // right of the half pixel
  EXPECT_EQ(At(text, 13, 19), 0xFF000000u);
  EXPECT_EQ(At(text, 14, 21), 0x7F000000u);
  EXPECT_EQ(CountWritten(text), 8);
  // The dirty area covers the outline's row above and column left.
  EXPECT_EQ(text.DirtyRect().x, 12);
  EXPECT_EQ(text.DirtyRect().y, 19);
  EXPECT_EQ(text.DirtyRect().width, 4);
  EXPECT_EQ(text.DirtyRect().height, 3);
}

TEST_F(GlyphTest, ShadowOrsTheCoverageDownAndRight) {
  UDIBText text;
  ASSERT_TRUE(Make(text));
  text.SetShadow(2);
  ASSERT_TRUE(text.DrawGlyph(10, 5, u'A'));
  EXPECT_EQ(At(text, 15, 22), 0xFF000000u);
  EXPECT_EQ(At(text, 16, 22), 0x7F000000u);
  EXPECT_EQ(At(text, 13, 20), 0xFFFFFFFFu);
  EXPECT_EQ(CountWritten(text), 4);
  EXPECT_EQ(text.DirtyRect().x, 13);
  EXPECT_EQ(text.DirtyRect().y, 20);
  EXPECT_EQ(text.DirtyRect().width, 4);
  EXPECT_EQ(text.DirtyRect().height, 3);
}

TEST_F(GlyphTest, GlyphsPastTheEdgeAreCutNotWrapped) {
  UDIBText text;
  ASSERT_TRUE(Make(text));
  // The half pixel would land on column 40, past the right edge of a 40-pixel row.
  ASSERT_TRUE(text.DrawGlyph(36, 5, u'A'));
  EXPECT_EQ(At(text, 39, 20), 0xFFFFFFFFu);
  EXPECT_EQ(CountWritten(text), 1);
  EXPECT_EQ(text.DirtyRect().width, 1);
  // Wholly outside: nothing written, still drawn.
  ASSERT_TRUE(text.DrawGlyph(-100, -100, u'A'));
  ASSERT_TRUE(text.DrawGlyph(10, 1000, u'A'));
  EXPECT_EQ(CountWritten(text), 1);
}

TEST_F(GlyphTest, PrivateUseCharactersComeFromTheExtraFontsKana) {
  UDIBText text;
  ASSERT_TRUE(Make(text));
  // Extra ascent 12: top = 12, left = x + 2.
  ASSERT_TRUE(text.DrawGlyph(0, 0, u'\uE002'));
  EXPECT_EQ(At(text, 2, 13), 0x2FFFFFFFu);  // う: 3 bits, (3 x 255) >> 4
  EXPECT_TRUE(font_.ExtraFontActive());
  EXPECT_TRUE(text.DrawGlyph(10, 0, u'\uE000'));
  EXPECT_EQ(At(text, 12, 13), 0x0FFFFFFFu);
  EXPECT_FALSE(text.DrawGlyph(0, 0, u'\uE004'));
  EXPECT_FALSE(text.DrawGlyph(0, 0, u'\uF8FF'));
  EXPECT_EQ(CountWritten(text), 2);
  // The next ordinary character goes back to the main font and its ascent.
  ASSERT_TRUE(text.DrawGlyph(10, 5, u'A'));
  EXPECT_FALSE(font_.ExtraFontActive());
  EXPECT_EQ(At(text, 13, 20), 0xFFFFFFFFu);
}

TEST_F(GlyphTest, WithoutAnExtraFontPrivateUseDrawsNothing) {
  UDIBText text;
  ASSERT_TRUE(Make(text, nullptr));
  EXPECT_FALSE(text.DrawGlyph(0, 0, u'\uE000'));
  EXPECT_FALSE(text.DrawGlyph(0, 0, u'\0'));
  EXPECT_FALSE(text.DrawGlyph(0, 0, u'Z'));  // no such glyph
  EXPECT_EQ(CountWritten(text), 0);
  UDIBText bare;  // no font, no pixels
  EXPECT_FALSE(bare.DrawGlyph(0, 0, u'A'));
}

TEST_F(GlyphTest, ABlankGlyphDrawsNothingWhateverTheBufferHeld) {
  UDIBText text;
  ASSERT_TRUE(Make(text));
  ASSERT_TRUE(text.DrawGlyph(0, 0, u'A'));  // leaves set bits in the glyph buffer
  text.Clear();
  EXPECT_TRUE(text.DrawGlyph(0, 0, u' '));
  EXPECT_EQ(CountWritten(text), 0);
  EXPECT_EQ(text.DirtyRect().width, 0);
}

TEST_F(GlyphTest, TheExtraFaceIsTheFontFilesOwnFace) {
  ASSERT_TRUE(font_.Create(12, 400, u"ＭＳ ゴシック", u"fonts\\extra.ttf"));
  ASSERT_EQ(fakes_.fonts.openedFiles.size(), 1u);
  EXPECT_EQ(fakes_.fonts.openedFiles[0], u"fonts\\extra.ttf");
  EXPECT_TRUE(font_.HasExtraFont());
  EXPECT_EQ(font_.PrivateFontFile(), u"fonts\\extra.ttf");
  EXPECT_EQ(extra_->openedPixelHeight, 16);
  // A file that cannot be opened leaves the context without an extra font, not failed.
  UDIBFont other;
  EXPECT_TRUE(other.Create(12, 400, u"ＭＳ ゴシック", u"fonts\\none.ttf"));
  EXPECT_FALSE(other.HasExtraFont());
  EXPECT_EQ(other.PrivateFontFile(), u"");
}

TEST_F(GlyphTest, ASecondCreateSucceedsOnlyForWhatIsAlreadyThere) {
  ASSERT_TRUE(font_.Create(12, 400, u"ＭＳ ゴシック", u"fonts\\extra.ttf"));
  EXPECT_TRUE(font_.Create(12, 400, u"ＭＳ ゴシック", u"fonts\\extra.ttf"));
  EXPECT_FALSE(font_.Create(14, 400, u"ＭＳ ゴシック", u"fonts\\extra.ttf"));
  EXPECT_FALSE(font_.Create(12, 700, u"ＭＳ ゴシック", u"fonts\\extra.ttf"));
  EXPECT_FALSE(font_.Create(12, 400, u"ＭＳ 明朝", u"fonts\\extra.ttf"));
  // Another private font is not taken in silently.
  EXPECT_FALSE(font_.Create(12, 400, u"ＭＳ ゴシック", nullptr));
  EXPECT_FALSE(font_.Create(12, 400, u"ＭＳ ゴシック", u"fonts\\other.ttf"));
  EXPECT_EQ(fakes_.fonts.openedFaces.size(), 1u);
  EXPECT_EQ(font_.PointSize(), 12);
  font_.Release();
  EXPECT_FALSE(font_.IsCreated());
  EXPECT_TRUE(font_.Create(14, 400, u"ＭＳ ゴシック", nullptr));
}

// Only a size of 0 is refused: a negative size asks for a cell height of its magnitude, which
// the fonts read from a negative pixel height.
TEST_F(GlyphTest, ANegativePointSizeAsksForACellHeight) {
  ASSERT_TRUE(font_.Create(-12, 400, u"ＭＳ ゴシック", nullptr));
  EXPECT_EQ(font_.PointSize(), -12);
  EXPECT_EQ(main_->openedPixelHeight, -16);
}

TEST_F(GlyphTest, CreateRefusesMissingOrAbsurdValues) {
  EXPECT_FALSE(font_.Create(0, 400, u"ＭＳ ゴシック", nullptr));
  EXPECT_FALSE(font_.Create(12, 0, u"ＭＳ ゴシック", nullptr));
  EXPECT_FALSE(font_.Create(12, 400, nullptr, nullptr));
  EXPECT_FALSE(font_.Create(12, 400, u"", nullptr));
  EXPECT_FALSE(font_.Create(100000, 400, u"ＭＳ ゴシック", nullptr));
  EXPECT_FALSE(font_.Create(-100000, 400, u"ＭＳ ゴシック", nullptr));
  EXPECT_FALSE(font_.IsCreated());
  platform::GlyphMetrics m;
  std::vector<uint8_t> buffer;
  EXPECT_EQ(font_.GetGlyphBitmap(u'A', m, 4.0, buffer), -1);
  // No face at all (the fake has no fallback for this name).
  fakes_.fonts.faces.clear();
  EXPECT_FALSE(font_.Create(12, 400, u"ＭＳ ゴシック", nullptr));
  EXPECT_FALSE(font_.IsCreated());
}

TEST_F(GlyphTest, GetGlyphBitmapAsksForTheTruncatedFixedPointScale) {
  // Glyphs exist only for the exact 16.16 values of the three sizes.
  main_->Set(U'B', BlockGlyph({"g"}, 0, 0), 262140);   // trunc(4.0 x 65535)
  main_->Set(U'B', BlockGlyph({"gg"}, 0, 0), 524280);  // 8.0
  main_->Set(U'B', BlockGlyph({"ggg"}, 0, 0), 196605); // trunc(3.0 x 65535)
  ASSERT_TRUE(font_.Create(12, 400, u"ＭＳ ゴシック", nullptr));
  platform::GlyphMetrics m;
  std::vector<uint8_t> buffer;
  for (auto [scale, width] : {std::pair{4.0, 4u}, {8.0, 8u}, {3.0, 12u}}) {
    ASSERT_EQ(font_.GetGlyphBitmap(u'B', m, scale, buffer), 4 * 4) << scale;
    EXPECT_EQ(m.blackBoxX, width);
    EXPECT_GE(buffer.size(), 16u);
  }
}

TEST_F(GlyphTest, EachGlyphIsRenderedOncePerSize) {
  UDIBText text;
  ASSERT_TRUE(Make(text));
  text.SetText(u"AAAA\\bAA\uE000\uE000\\mA");
  while (text.RevealNext()) {
  }
  // A at 1.0, A at 2.0 (the fake's one glyph answers both) and the extra あ at 2.0.
  EXPECT_EQ(main_->renders, 2);
  EXPECT_EQ(extra_->renders, 1);
  EXPECT_EQ(font_.GlyphsRendered(), 3u);
  // Releasing the context drops the cache with the faces.
  font_.Release();
  ASSERT_TRUE(Make(text));
  ASSERT_TRUE(text.DrawGlyph(0, 0, u'A'));
  EXPECT_EQ(main_->renders, 3);
}

}  // namespace
