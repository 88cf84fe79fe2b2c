// Fuzzes the card choice's layout as a game folder feeds it: the input gives register 2's mask
// and the game's gvxx.cfg; beside them lie a few fixed pictures a layout can name (a card strip
// of three frames, one of a single frame, a button strip). The choice is opened, and every frame
// of its phases is drawn with the cursor swept over a grid reaching past the game on every side
// and a click now and then. The offered cards are always defined cards in ascending order, and
// what a decision puts into register 2 is always the value of an offered card.
//
// Input: a 32-bit little-endian mask, then the bytes of gvxx.cfg (code page 932).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game_folder.h"
#include "graphics/dib.h"
#include "modes/target.h"
#include "platform/clock/manual/manual_clock.h"
#include "resources/resource_manager.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"
#include "support/bmp_builder.h"
#include "support/script_builder.h"

namespace {

constexpr int kWidth = 64, kHeight = 48;

void Picture(const std::string& name, const std::vector<uint8_t>& bmp) {
  fuzzing::WriteGameFile("graphics/system/" + name + ".bmp", std::string(bmp.begin(), bmp.end()));
}

// A strip of frames of frameHeight rows, frame f filled with a colour of its own (all opaque).
std::vector<uint8_t> Strip(int width, int frameHeight, int frames) {
  std::vector<uint32_t> pixels;
  for (int y = frames * frameHeight - 1; y >= 0; --y)
    for (int x = 0; x < width; ++x) pixels.push_back(0xFF000000u | static_cast<uint32_t>(0x102030 * (y / frameHeight + 1)));
  return testing_support::MakeBmp32(width, frames * frameHeight, pixels);
}

void Prepare() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  if (fuzzing::EnterGameFolder()) {
    Picture("fz_card", Strip(8, 6, 3));
    Picture("fz_card1", Strip(8, 6, 1));
    Picture("fz_ok", Strip(6, 4, 3));
  }
  testing_support::ScriptBuilder b;
  const int card = b.AddLocal(u"#card");
  b.AddRegister(2, 0x103, card);
  b.Label(u"boot");
  b.Command(42);
  static const std::vector<uint8_t> image = b.Build();
  GetSystemParameter().script.InitFromImage(image.data(), image.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Prepare();
  if (size < 4) return 0;
  const uint32_t bits = data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
  const auto mask = static_cast<int32_t>(bits);
  fuzzing::WriteGameFile("gvxx.cfg", std::string(reinterpret_cast<const char*>(data + 4), size - 4));
  GetConfiguration().Clear();
  GetConfiguration().Load(u"gvxx.cfg");
  ResetResourceManagerForTesting();

  platform::ScopedManualClock clock(1000);
  CSystemParameter& sp = GetSystemParameter();
  int32_t* reg = sp.script.ReferRegister(UTarget::kCardRegister);
  if (!reg) std::abort();
  UDIB frame, back;
  frame.Create(kWidth, kHeight, 0xFF000000u);
  back.Create(kWidth, kHeight, 0xFF404040u);
  UTarget view;
  // Twice: the second open reuses the layout the first one read.
  for (int pass = 0; pass < 2; ++pass) {
    *reg = mask;
    if (!view.Open()) break;
    std::vector<int32_t> values;
    for (std::size_t i = 0; i < view.Offered().size(); ++i) {
      const std::size_t n = view.Offered()[i];
      if (n >= view.Cards().size() || (i > 0 && n <= view.Offered()[i - 1])) std::abort();
      values.push_back(view.Cards()[n].GetValue());
    }
    int step = 0;
    bool decided = false;
    for (int y = -4; y < kHeight + 4 && !decided; y += 3)
      for (int x = -4; x < kWidth + 4 && !decided; x += 3) {
        sp.mouseX = x;
        sp.mouseY = y;
        clock.clock.Advance(37);
        view.Update(frame, back);
        if (++step % 5 == 0 && view.Decide()) {
          decided = true;
          bool known = false;
          for (int32_t v : values) known = known || v == *reg;
          if (!known) std::abort();
        }
        view.Draw(frame);
      }
  }
  GetConfiguration().Clear();
  return 0;
}
