// The sample game's standing pictures: character 1 in the face, bust and hip views (body
// bitmaps), a face overlay whose eyes blink (a GVS-Composition with a one-picture eyes layer),
// the thumbnail mask, bu.lst for the museum's viewer and an anm animation that slides a layer in;
// and character 1 in wear 01 at undress levels 0 and 1, taller than the game, which the prologue
// shows and the dress and free-sight screens change.
#include <cstdint>
#include <string>
#include <vector>

#include "support/bmp_builder.h"
#include "support/image_fixtures.h"
#include "tools/samplegame/sample_game.h"

namespace {

constexpr int32_t kBodyWidth = 240, kBodyHeight = 560;
// Wear 01 is taller than the game, so that the zoom views show other rows of it.
constexpr int32_t kTallBodyHeight = 900;

// A figure on a transparent ground: a head and a body, in the view's colour. Rows top-down here,
// turned bottom-up for the bitmap.
std::vector<uint32_t> Figure(uint32_t clothes, int32_t height = kBodyHeight) {
  std::vector<uint32_t> top(static_cast<std::size_t>(kBodyWidth) * height, 0);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < kBodyWidth; ++x) {
      const int32_t dx = x - kBodyWidth / 2, dy = y - 110;
      uint32_t& p = top[static_cast<std::size_t>(y) * kBodyWidth + x];
      if (dx * dx + dy * dy < 70 * 70) p = 0xFFF0D0B0u;                   // head
      const int32_t half = 40 + (y - 180) / 3;
      if (y >= 180 && dx > -half && dx < half) p = 0xFF000000u | clothes;  // body
    }
  }
  std::vector<uint32_t> bottomUp;
  for (int32_t y = height - 1; y >= 0; --y) {
    bottomUp.insert(bottomUp.end(), top.begin() + static_cast<std::ptrdiff_t>(y) * kBodyWidth,
                    top.begin() + static_cast<std::ptrdiff_t>(y + 1) * kBodyWidth);
  }
  return bottomUp;
}

// A GVS-Graphics block of BGRA pixels given top-down row by row.
std::vector<uint8_t> Layer(int16_t width, int16_t height, int16_t x, int16_t y, const std::vector<uint32_t>& topDown) {
  testing_support::GvsPicture picture;
  picture.width = width;
  picture.height = height;
  picture.cellWidth = width;
  picture.stripHeight = height;
  picture.offsetX = x;
  picture.offsetY = y;
  picture.blendMode = 2;
  for (int32_t row = height - 1; row >= 0; --row) {
    for (int32_t col = 0; col < width; ++col) {
      const uint32_t p = topDown[static_cast<std::size_t>(row) * width + col];
      for (int i = 0; i < 4; ++i) picture.pixels.push_back(static_cast<uint8_t>(p >> (8 * i)));
    }
  }
  return testing_support::BuildGvsGraphics(picture);
}

// The face: a mouth over the head, and the eyes as one picture of four 16-row frames (open,
// half shut, shut, half shut), which the engine cuts into a strip.
std::vector<uint8_t> Face() {
  std::vector<uint32_t> mouth(40 * 8, 0);
  for (int32_t x = 4; x < 36; ++x) mouth[static_cast<std::size_t>(4) * 40 + x] = 0xFFA04040u;
  std::vector<uint32_t> eyes(80 * 64, 0);
  const int32_t openRows[4] = {12, 6, 2, 6};
  for (int32_t frame = 0; frame < 4; ++frame) {
    for (int32_t row = 0; row < openRows[frame]; ++row) {
      const int32_t y = frame * 16 + 8 - openRows[frame] / 2 + row;
      for (int32_t x : {12, 13, 14, 15, 16, 17, 62, 63, 64, 65, 66, 67}) {
        eyes[static_cast<std::size_t>(y) * 80 + x] = 0xFF302020u;
      }
    }
  }
  return testing_support::BuildGvsComposition(
      kBodyWidth, kBodyHeight, {Layer(40, 8, 100, 150, mouth), Layer(80, 64, 80, 84, eyes)});
}

}  // namespace

bool AddStandingPictures(SampleGame& game) {
  using testing_support::MakeBmp32;
  bool ok = game.WriteFile("graphics/bu01u0000a.bmp", MakeBmp32(kBodyWidth, kBodyHeight, Figure(0x4060C0))) &&
            game.WriteFile("graphics/bu01m0000a.bmp", MakeBmp32(kBodyWidth, kBodyHeight, Figure(0x40A060))) &&
            game.WriteFile("graphics/bu01d0000a.bmp", MakeBmp32(kBodyWidth, kBodyHeight, Figure(0xA06040))) &&
            game.WriteFile("graphics/bu01u0000a01.gvs", Face()) &&
            game.WriteFile("graphics/bu01u0010a.bmp",
                           MakeBmp32(kBodyWidth, kTallBodyHeight, Figure(kWearOneColour, kTallBodyHeight))) &&
            game.WriteFile("graphics/bu01u1010a.bmp",
                           MakeBmp32(kBodyWidth, kTallBodyHeight, Figure(kWearOneUndressed, kTallBodyHeight))) &&
            game.WriteFile("graphics/bu01u0010a01.gvs", Face()) && game.WriteFile("graphics/bu01u1010a01.gvs", Face());
  // The thumbnail mask at a fifth of the body's size: the figure's rows lightened a little.
  std::vector<uint8_t> mask(static_cast<std::size_t>(kBodyWidth / 5) * (kBodyHeight / 5), 1);
  ok = ok && game.WriteFile("graphics/bu01u0000am.bmp",
                            testing_support::MakeBmp8(kBodyWidth / 5, kBodyHeight / 5, mask, {0x000000, 0x000020}));
  ok = ok && game.WriteFile("bu.lst", std::string_view(
                                          "; pictures offered by the museum's viewer, shown as they are\r\n"
                                          "{\r\n"
                                          "  { \"bu01u0000a\" \"bu01m0000a\" }\r\n"
                                          "  { \"bu01d0000a\" }\r\n"
                                          "}\r\n"));
  // Slides a layer in from the left while it fades in, then keeps its last look.
  ok = ok && game.WriteFile("anm/bu_enter.anm", std::string_view(
                                                    "<layer fps=\"30\" begin=\"0\" end=\"15\" anchor=\"0 0\" continue=\"true\">\r\n"
                                                    "  <frame no=\"0\" pos=\"-120 0\" opacity=\"0\"/>\r\n"
                                                    "  <frame no=\"15\" pos=\"0 0\" opacity=\"100\"/>\r\n"
                                                    "</layer>\r\n"));
  return ok;
}
