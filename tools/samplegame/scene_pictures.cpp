// The sample game's scene pictures: two backgrounds, an event image with its thumbnail mask,
// and a start button with its hit mask, frames and value in the "button object" section. Both
// picture forms are used: bitmaps and GVS-Graphics (raw and run-length coded).
#include <cstdint>
#include <vector>

#include "support/bmp_builder.h"
#include "support/image_fixtures.h"
#include "tools/samplegame/sample_game.h"

namespace {

// A vertical gradient of one hue, so that layers and frames are told apart on screen.
std::vector<uint32_t> Gradient(int32_t width, int32_t height, uint32_t top, uint32_t bottom) {
  std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (int32_t row = 0; row < height; ++row) {
    const uint32_t t = static_cast<uint32_t>(row * 255 / (height > 1 ? height - 1 : 1));
    uint32_t colour = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const uint32_t a = (bottom >> shift) & 0xFF, b = (top >> shift) & 0xFF;
      colour |= ((a * (255 - t) + b * t) / 255) << shift;
    }
    for (int32_t x = 0; x < width; ++x) pixels[static_cast<std::size_t>(row) * width + x] = colour;
  }
  return pixels;
}

// The same pixels as a GVS-Graphics block.
std::vector<uint8_t> Gvs(int16_t width, int16_t height, const std::vector<uint32_t>& pixels,
                         uint8_t pixelType, uint8_t compression) {
  testing_support::GvsPicture picture;
  picture.width = width;
  picture.height = height;
  picture.cellWidth = width;
  picture.stripHeight = height;
  picture.pixelType = pixelType;
  picture.compression = compression;
  for (uint32_t p : pixels) {
    for (int i = 0; i < 4; ++i) picture.pixels.push_back(static_cast<uint8_t>(p >> (8 * i)));
  }
  return testing_support::BuildGvsGraphics(picture);
}

}  // namespace

bool AddScenePictures(SampleGame& game) {
  using testing_support::MakeBmp32;
  using testing_support::MakeBmp8;
  bool ok = game.WriteFile("graphics/bg_room.bmp", MakeBmp32(800, 600, Gradient(800, 600, 0x203060, 0x8090C0))) &&
            game.WriteFile("graphics/bg_street.gvs", Gvs(800, 600, Gradient(800, 600, 0x402010, 0xC09060), 1, 1));
  // A 320 x 240 event picture and its mask at a fifth of its size, lighter in its middle.
  ok = ok && game.WriteFile("graphics/ev_meeting.gvs", Gvs(320, 240, Gradient(320, 240, 0x604020, 0xE0C080), 0, 0));
  std::vector<uint8_t> mask(64 * 48, 0);
  for (int32_t row = 12; row < 36; ++row) {
    for (int32_t x = 16; x < 48; ++x) mask[static_cast<std::size_t>(row) * 64 + x] = 1;
  }
  ok = ok && game.WriteFile("graphics/ev_meetingm.bmp", MakeBmp8(64, 48, mask, {0x000000, 0x000040}));

  // Three frames of 160 x 48 (normal, hovered, pressed) and a hit mask set on the whole frame.
  std::vector<uint32_t> strip;
  for (uint32_t colour : {0x3060A0u, 0x60A0E0u, 0x204070u}) {
    const std::vector<uint32_t> frame = Gradient(160, 48, colour, colour);
    strip.insert(strip.begin(), frame.begin(), frame.end());  // bottom row first: last frame first
  }
  ok = ok && game.WriteFile("graphics/btn_start.bmp", MakeBmp32(160, 144, strip));
  ok = ok && game.WriteFile("graphics/btn_start_hit.bmp",
                            MakeBmp8(160, 48, std::vector<uint8_t>(160 * 48, 1), {0x000000, 0xFFFFFF}));
  game.config.Section(u"button object")
      .Key(u"btn_start", u"3")
      .Key(u"btn_start norm", u"0, -1")
      .Key(u"btn_start on", u"1, 400, 2, 100")
      .Key(u"btn_start value", u"1");
  return ok;
}
