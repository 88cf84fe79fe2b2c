// Fuzz target for the slot files as the save and load screens read them: each input becomes the
// file of slot 1 (after the game's digest when its first byte asks for it), the screens open over
// it, the cursor hovers the slot so that its details are drawn, and the choice is acted on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/play_flags.h"
#include "game_folder.h"
#include "graphics/dib.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"
#include "support/bmp_builder.h"
#include "ui/screens/data_manager.h"
#include "ui/screens/screen_sound.h"

namespace {

class SilentSound final : public IScreenSound {
 public:
  void PlaySystemSound(const char16_t*) override {}
  float GetVolume(int) override { return 0; }
  void SetVolume(int, float) override {}
  uint32_t EnabledCharacters() override { return 0; }
  void ToggleCharacter(int) override {}
  float GetCharacterVolume(uint32_t, int) override { return 0; }
  void SetCharacterVolume(uint32_t, int, float) override {}
  void PlayVoiceList(int, const char16_t* const*) override {}
};

struct Screen {
  SilentSound sound;
  UDIB backdrop, canvas, spare, frame;
  UDataManager data;
};

// A 64 x 48 game with an 8 x 6 thumbnail; slot 1 is placed so that its thumbnail hangs over the
// right and bottom edges, and the slot viewer draws every detail it has keys for.
Screen* Start() {
  fuzzing::EnterGameFolder();
  auto* s = new Screen;
  SetScreenSound(&s->sound);
  // The hit table is 1 everywhere: the slot at position 1 wherever the cursor stands.
  const std::vector<uint8_t> hit =
      testing_support::MakeBmp8(64, 48, std::vector<uint8_t>(64 * 48, 1), std::vector<uint32_t>(256, 0));
  fuzzing::WriteGameFile("graphics/system/hit.bmp", std::string(hit.begin(), hit.end()));
  GetConfiguration().LoadFromBytes(
      "[data screen]\r\npage max=2\r\ndata slots=2\r\nslot0 pos=0, 0\r\nslot1 pos=60, 44\r\n"
      "thumb interval pos=1, 1\r\nthumb interval x=-70\r\nthumb interval y=50\r\n"
      "page button0=*FF0000FF\r\npage button1=*00FF00FF\r\nhit table=hit\r\n"
      "[slot viewer]\r\nbase=*202020FF\r\nnumbers=*FFFFFFFF\r\ntime zone=*FFFF00FF\r\n"
      "time zone numbers=3\r\nday sp border=5\r\nday no offset=-3\r\nday no=*00FFFFFF, 10, 1, 1\r\n"
      "day sp=*FF00FFFF, 4\r\nthumbnail=60, 40\r\nslot no pos=10, 10\r\nslot no offset=-4\r\n"
      "date pos=0, 20\r\ndate offset=3\r\ntime pos=0, 30\r\ntime offset=3\r\ntime in game pos=30, 30\r\n");
  CSystemParameter& sp = GetSystemParameter();
  for (std::size_t i = 0; i < sp.scriptDigest.size(); ++i) sp.scriptDigest[i] = "0123456789abcdef"[i % 16];
  sp.gameWidth = 64;
  sp.gameHeight = 48;
  sp.thumbnailRatio = 0.125f;
  sp.thumbnailWidth = 8;
  sp.thumbnailHeight = 6;
  for (UDIB* surface : {&s->backdrop, &s->canvas, &s->spare, &s->frame}) surface->Create(64, 48, 0xFF000000u);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Screen* s = Start();
  if (size == 0) return 0;
  std::string file;
  if (data[0] & 1) file.assign(GetSystemParameter().scriptDigest.data(), GetSystemParameter().scriptDigest.size());
  file.append(reinterpret_cast<const char*>(data + 1), size - 1);
  fuzzing::WriteGameFile("save/no001", file);
  CSystemParameter& sp = GetSystemParameter();
  for (int32_t id : {kScreenLoad, kScreenSave}) {
    ResetPlayFlags();
    s->data.SetPage(0);
    if (!s->data.Open(id, &s->backdrop, &s->canvas, &s->spare)) continue;
    sp.mouseX = 62;
    sp.mouseY = 46;
    s->data.Update(s->frame);
    s->data.Act();
    if (s->data.Viewer().IsOpen()) s->data.Viewer().Cancel();
    for (const SlotPageEntry& entry : s->data.PageEntries()) s->data.Viewer().DrawSlotDetails(entry, s->frame, &s->canvas);
  }
  ResetPlayFlags();
  return 0;
}
