// Fuzzes the title screen's layout as a game folder feeds it: the input gives the game's gvxx.cfg
// and the picture "fz_hit"; beside them lie a few fixed pictures a layout can name (a base of
// the game's size and a smaller one, item strips of one and two frames). The title is opened on
// that folder, hovered over a grid of points reaching past the game on every side, and drawn
// again with and without its items. The hovered item is always none or an item it offers.
//
// Input: a 16-bit little-endian length, that many bytes of gvxx.cfg (code page 932), then the
// bytes of graphics/system/fz_hit.bmp.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game_folder.h"
#include "graphics/dib.h"
#include "modes/title_mode.h"
#include "resources/resource_manager.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"
#include "support/bmp_builder.h"

namespace {

constexpr int kWidth = 64, kHeight = 48;

void Picture(const std::string& name, const std::vector<uint8_t>& bmp) {
  fuzzing::WriteGameFile("graphics/system/" + name + ".bmp", std::string(bmp.begin(), bmp.end()));
}

// A strip of frames of frameHeight rows, frame f filled with a colour of its own.
std::vector<uint8_t> Strip(int width, int frameHeight, int frames) {
  std::vector<uint32_t> pixels;
  for (int y = frames * frameHeight - 1; y >= 0; --y)
    for (int x = 0; x < width; ++x) pixels.push_back(0xFF000000u | static_cast<uint32_t>(0x102030 * (y / frameHeight + 1)));
  return testing_support::MakeBmp32(width, frames * frameHeight, pixels);
}

void EnterGameFolder() {
  if (!fuzzing::EnterGameFolder()) return;
  Picture("fz_base", testing_support::MakeBmp32(kWidth, kHeight, 0xFF202020u));
  Picture("fz_small", testing_support::MakeBmp32(kWidth / 2, kHeight / 2, 0xFF303030u));
  Picture("fz_item", Strip(8, 6, 2));
  Picture("fz_item1", Strip(8, 6, 1));
}

class SilentSound final : public IModeSound {
 public:
  void PlaySystemSound(const char16_t*) override {}
  void PlayMusic(const char16_t*, float, bool) override {}
};

bool Allowed(const CTitleMode& title, int32_t hovered) { return hovered == -1 || title.Offers(hovered); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterGameFolder();
  if (size < 2) return 0;
  const std::size_t length = data[0] | data[1] << 8;
  const std::size_t cfgSize = length < size - 2 ? length : size - 2;
  fuzzing::WriteGameFile("gvxx.cfg", std::string(reinterpret_cast<const char*>(data + 2), cfgSize));
  fuzzing::WriteGameFile("graphics/system/fz_hit.bmp", std::string(reinterpret_cast<const char*>(data + 2 + cfgSize), size - 2 - cfgSize));
  GetConfiguration().Clear();
  GetConfiguration().Load(u"gvxx.cfg");
  ResetResourceManagerForTesting();

  SilentSound sound;
  SetModeSound(&sound);
  CSystemParameter& sp = GetSystemParameter();
  UDIB target, frame;
  target.Create(kWidth, kHeight, 0);
  frame.Create(kWidth, kHeight, 0);
  CTitleMode title;
  // Twice: the second open reuses the layout the first one loaded.
  for (int pass = 0; pass < 2 && title.Open(target); ++pass) {
    if (title.GetHovered() != -1) std::abort();
    frame.Blt(kBlendCopy, 0, 0, target, nullptr, 0);
    for (int y = -4; y < kHeight + 4; y += 3)
      for (int x = -4; x < kWidth + 4; x += 3) {
        sp.mouseX = x;
        sp.mouseY = y;
        title.Update(frame);
        if (!Allowed(title, title.GetHovered())) std::abort();
      }
    title.Draw(target, false);
    title.Draw(frame, true);
  }
  SetModeSound(nullptr);
  GetConfiguration().Clear();
  return 0;
}
