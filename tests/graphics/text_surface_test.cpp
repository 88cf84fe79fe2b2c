// The text surface with pixels on a fake face: single lines with their alignment and colours,
// markup lines, reveal steps with their dirty areas, set-up, reset and copies.
#include <gtest/gtest.h>

#include "graphics/dib_text.h"
#include "support/fake_glyphs.h"

namespace {

using testing_support::BlockGlyph;

constexpr uint32_t kWhitePixel = 0xFFFFFFFF;

class TextSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    face_ = fakes_.fonts.AddFace(u"ＭＳ ゴシック", 16);
    // One full pixel at the pen (x + 2) and 2 pixels above the ascent line at size 1.0.
    for (char16_t c : std::u16string(u"ABCDあ。"))
      face_->Set(c, BlockGlyph({"g"}, 0, 8));
    // At size 2.0 the same characters are two pixels wide.
    face_->Set(U'A', BlockGlyph({"gg"}, 0, 8), 524280);
    ASSERT_TRUE(font_.Create(12, 400, u"ＭＳ ゴシック", nullptr));
    ASSERT_TRUE(text_.Setup(400, 60, &font_, 20, 24, 20));
  }

  uint32_t At(int32_t x, int32_t y) const {
    return testing_support::PixelAt(text_.GetPixels32(), text_.Width(), text_.Height(), x, y);
  }

  // The columns of row y that hold anything.
  std::vector<int32_t> Columns(int32_t y) const {
    std::vector<int32_t> xs;
    for (int32_t x = 0; x < text_.Width(); ++x)
      if (At(x, y) != 0) xs.push_back(x);
    return xs;
  }

  platform::ScopedFakeFonts fakes_;
  std::shared_ptr<platform::FakeFace> face_;
  UDIBFont font_;
  UDIBText text_;
};

TEST_F(TextSurfaceTest, DrawStringAlignsOnThePitchWithOutlineAndShadow) {
  text_.SetOutline(true);
  text_.SetShadow(2);
  struct Case {
    int32_t alignment;
    int32_t firstPixel;
  } cases[] = {
      {0, 202},            // x + 2
      {1, 200 - 123 + 2},  // 10 x 24 / 2 + 1 + 2 to the left
      {2, 200 - 243 + 2},  // 10 x 24 + 1 + 2: the first glyphs fall off the left edge
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(text_.DrawString(200, 0, u"AAAAAAAAAA", c.alignment, 0));
    std::vector<int32_t> xs = Columns(15);  // row y + 1 + 14
    std::vector<int32_t> expected;
    for (int i = 0; i < 10; ++i) {
      int32_t gx = c.firstPixel + 24 * i;
      for (int32_t x : {gx - 1, gx, gx + 1})
        if (x >= 0 && x < 400) expected.push_back(x);
    }
    EXPECT_EQ(xs, expected) << "alignment " << c.alignment;
    if (c.firstPixel >= 0) {
      EXPECT_EQ(At(c.firstPixel, 15), kWhitePixel);
      EXPECT_EQ(At(c.firstPixel + 2, 17) >> 24, 0xFFu);  // the shadow
    }
  }
  // The line is the surface's text, already revealed.
  EXPECT_EQ(text_.Text(), u"AAAAAAAAAA");
  EXPECT_FALSE(text_.RevealNext());
}

TEST_F(TextSurfaceTest, DrawStringAppliesItsMarkupOnceAndItsColourForTheCall) {
  text_.SetColour(0x00808080);
  ASSERT_TRUE(text_.DrawString(0, 0, u"<color 00ff00>AB</color>\\bA", 0, 0));
  // The tags are gone before drawing: three characters at the unscaled pitch, all at the last
  // size, in the colour the markup left (the pushed grey came back by the closing tag).
  EXPECT_EQ(Columns(15).size(), 0u);
  std::vector<int32_t> xs;
  for (int32_t y = 0; y < 60; ++y)
    for (int32_t x : Columns(y)) xs.push_back(x);
  EXPECT_EQ(xs, (std::vector<int32_t>{2, 3, 26, 50, 51}));
  EXPECT_EQ(At(2, 31), 0xFF808080u);  // size 2.0: top = 32 - 8 / 4 = 30, row 31
  EXPECT_EQ(At(26, 31), 0xFF808080u);

  // A colour for the call replaces the current one and gives it back afterwards.
  ASSERT_TRUE(text_.DrawString(0, 0, u"A", 0, 0x000000FF));
  EXPECT_EQ(At(2, 15), 0xFFFF0000u);
  EXPECT_EQ(text_.Colour(), 0x00808080u);
  // The surface is cleared first.
  EXPECT_EQ(Columns(31).size(), 0u);
}

TEST_F(TextSurfaceTest, DrawMarkupLineAppliesColoursPerCharacterAndRestoresTheColour) {
  text_.SetColour(0x00808080);
  ASSERT_TRUE(text_.DrawMarkupLine(u"A<color ff0000>B\\bC\\mD", 0x0000FF00));
  // y 12: row 12 + 1 + 14; C at size 2 is placed by the doubled ascent.
  EXPECT_EQ(At(2, 27), 0xFF00FF00u);
  EXPECT_EQ(At(26, 27), 0xFFFF0000u);
  EXPECT_EQ(At(50, 12 + 1 + 30), 0xFFFF0000u);
  EXPECT_EQ(At(98, 27), 0xFFFF0000u);  // C advanced 48
  EXPECT_EQ(text_.Colour(), 0x00808080u);
  EXPECT_TRUE(text_.ColourStack().empty());
  // Not cleared first.
  ASSERT_TRUE(text_.DrawMarkupLine(u"", 0));
  EXPECT_EQ(At(2, 27), 0xFF00FF00u);
}

TEST_F(TextSurfaceTest, RevealStepsDrawOneGlyphAndReportItsArea) {
  text_.SetText(u"AB\\nC");
  text_.SetPen(5.5, 3);
  ASSERT_TRUE(text_.RevealNext());
  EXPECT_EQ(At(7, 18), kWhitePixel);
  EXPECT_EQ(text_.DirtyRect().x, 7);
  EXPECT_EQ(text_.DirtyRect().y, 18);
  EXPECT_EQ(text_.DirtyRect().width, 1);
  EXPECT_EQ(text_.DirtyRect().height, 1);
  ASSERT_TRUE(text_.RevealNext());
  EXPECT_EQ(At(31, 18), kWhitePixel);  // floor(5.5 + 24) + 2
  EXPECT_EQ(text_.DirtyRect().x, 31);
  EXPECT_FALSE(text_.RevealNext());    // C, the last one, on the next line
  EXPECT_EQ(At(7, 38), kWhitePixel);
  EXPECT_EQ(text_.RevealIndex(), 3u);
}

TEST_F(TextSurfaceTest, RevealAllReportsTheUnionOfItsGlyphs) {
  text_.SetText(u"AB\\nCD");
  text_.SetShadow(1);
  text_.RevealAll();
  const ImageRect& r = text_.DirtyRect();
  EXPECT_EQ(r.x, 2);
  EXPECT_EQ(r.y, 15);
  EXPECT_EQ(r.width, 24 + 2);   // B's pixel and its shadow
  EXPECT_EQ(r.height, 20 + 2);  // down to D's shadow
  // Nothing left: the area of nothing.
  text_.RevealAll();
  EXPECT_EQ(text_.DirtyRect().width, 0);
}

TEST_F(TextSurfaceTest, SetupResetAndCopies) {
  UDIBText bare;
  EXPECT_FALSE(bare.Setup(10, 10, nullptr, 20, 24, 20));
  EXPECT_FALSE(bare.DrawString(0, 0, u"A", 0, 0));
  EXPECT_FALSE(bare.DrawMarkupLine(u"A", 0));
  EXPECT_GE(text_.GlyphBufferSize(), 1280u);
  UDIBText sizeless;
  ASSERT_TRUE(sizeless.Setup(0, 10, &font_, 20, 24, 20));
  EXPECT_EQ(sizeless.GetPixels32(), nullptr);
  EXPECT_FALSE(sizeless.DrawString(0, 0, u"A", 0, 0));

  text_.SetText(u"ABC");
  ASSERT_TRUE(text_.RevealNext());
  UDIBText copy(text_);
  EXPECT_EQ(copy.Font(), &font_);
  EXPECT_EQ(copy.RevealIndex(), 1u);
  EXPECT_EQ(testing_support::PixelAt(copy.GetPixels32(), 400, 60, 2, 15), kWhitePixel);
  ASSERT_TRUE(copy.RevealNext());
  EXPECT_EQ(testing_support::PixelAt(copy.GetPixels32(), 400, 60, 26, 15), kWhitePixel);
  EXPECT_EQ(At(26, 15), 0u);  // the original is untouched
  UDIBText assigned;
  assigned = copy;
  EXPECT_EQ(assigned.RevealIndex(), 2u);

  text_.Reset();
  EXPECT_EQ(text_.RevealIndex(), 0u);
  EXPECT_EQ(text_.Text(), u"");
  EXPECT_EQ(text_.PenY(), 0.0);
  EXPECT_EQ(At(2, 15), 0u);
}

}  // namespace
