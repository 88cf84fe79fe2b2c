// Script texts reach the text surfaces as they are: markup, layout, reveal and single lines
// must never read or write outside the text or the surface, whatever the text holds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "graphics/dib_text.h"
#include "platform/fonts/fake/fake_fonts.h"

namespace {

platform::FakeGlyph Glyph(int seed) {
  platform::FakeGlyph g;
  int w = 1 + seed % 13;
  int h = 1 + (seed * 7) % 11;
  for (int y = 0; y < h; ++y) {
    std::string row;
    for (int x = 0; x < w; ++x) row += ((x * 3 + y * 5 + seed) % 4) ? '#' : '.';
    g.rows.push_back(row);
  }
  // Origins left of, above and far from the pen, so that glyphs cross every edge.
  g.originX = (seed % 9 - 4) * 9;
  g.originY = (seed % 7 - 2) * 11;
  return g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  static platform::FakeFonts fonts = [] {
    platform::FakeFonts f;
    auto face = f.AddFace(u"", 14);
    for (char16_t c = u' '; c < 0x7F; ++c) face->Set(c, Glyph(c));
    for (char16_t c : std::u16string(u"あいうえお。、「」漢字")) face->Set(c, Glyph(c));
    face->Set(u' ', platform::FakeGlyph{});
    auto extra = f.AddFile(u"extra.ttf", 10);
    for (char16_t c : std::u16string(u"あいうえ")) extra->Set(c, Glyph(c + 1));
    return f;
  }();
  platform::SetFonts(&fonts);
  static UDIBFont font;
  if (!font.IsCreated()) font.Create(12, 400, u"ＭＳ ゴシック", u"extra.ttf");

  uint8_t flags = data[0];
  int8_t shadow = static_cast<int8_t>(data[1]);
  int32_t penX = static_cast<int8_t>(data[2]);
  int32_t penY = static_cast<int8_t>(data[3]);
  std::u16string text((size - 4) / 2, u'\0');
  std::memcpy(text.data(), data + 4, text.size() * 2);

  UDIBText surface;
  if (!surface.Setup(96, 48, &font, 1 + (flags >> 4), 8 + (flags & 7), 12)) return 0;
  surface.SetOutline(flags & 8);
  surface.SetShadow(shadow % 8);
  surface.SetText(text);
  surface.SetPen(penX, penY);
  surface.RevealAll();
  surface.MeasureText(text);
  surface.DrawString(penX, penY, text, flags % 3, 0);
  surface.DrawMarkupLine(text, flags & 1 ? 0x00FF00FF : 0);
  platform::SetFonts(nullptr);
  return 0;
}
