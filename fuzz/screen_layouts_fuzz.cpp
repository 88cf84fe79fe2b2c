// Fuzzes the system screens' layout settings and hit tables as a game folder feeds them: the
// input gives the game's gvxx.cfg and the picture "fz_hit"; beside them lie a few fixed pictures
// a layout can name. The config, status and backlog screens (over a script with variables and
// a message history), the save and load screens with their slot viewer and the detailed sound
// panel are opened on that folder, hovered over a grid of points, and every control under the
// cursor is acted on, with a drag.
//
// Input: a 16-bit little-endian length, that many bytes of gvxx.cfg (code page 932), then the
// bytes of graphics/system/fz_hit.bmp.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/play_flags.h"
#include "game_folder.h"
#include "graphics/dib.h"
#include "platform/dialogs/recording/recording_dialogs.h"
#include "platform/events/virtual_keys.h"
#include "platform/keystate/scripted/scripted_key_state.h"
#include "resources/resource_manager.h"
#include "script/script.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"
#include "support/bmp_builder.h"
#include "support/script_builder.h"
#include "ui/screens/backlog.h"
#include "ui/screens/config.h"
#include "ui/screens/data_manager.h"
#include "ui/screens/detailed_sound_setting.h"
#include "ui/screens/screen_sound.h"
#include "ui/screens/status.h"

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

// A script with the variables a status item may test and a history of two messages.
std::vector<uint8_t> script;
std::vector<uint32_t> history;

void BuildScript() {
  testing_support::ScriptBuilder b;
  for (const char16_t* name : {u"#flag", u"#a", u"#b"}) b.AddLocal(name);
  b.AddGlobal(u"@count");
  b.Label(u"boot");
  history.push_back(b.Offset());
  b.Message(u"ひとつめ", u"山田", {u"ka0001"});
  history.push_back(b.Offset());
  b.Message(u"ふたつめ");
  b.Plain(0);
  script = b.Build();
}

void EnterGameFolder() {
  if (!fuzzing::EnterGameFolder()) return;
  BuildScript();
  // The pictures a layout may name besides the fuzzed hit table.
  Picture("fz_base", testing_support::MakeBmp32(kWidth, kHeight, 0xFF202020u));
  Picture("fz_panel", testing_support::MakeBmp32(20, 10, 0xFF445566u));
  Picture("fz_check", testing_support::MakeBmp32(2, 2, 0xFFFF0000u));
  Picture("fz_bar", testing_support::MakeBmp32(10, 2, 0xFF0000FFu));
  Picture("fz_btn", Strip(2, 2, 2));
  Picture("fz_btn3", Strip(2, 2, 3));
  Picture("fz_speed", Strip(2, 1, 10));
}

class SilentSound final : public IScreenSound {
 public:
  void PlaySystemSound(const char16_t*) override {}
  float GetVolume(int kind) override { return kind >= 0 && kind < 7 ? volumes[kind] : 0.0f; }
  void SetVolume(int kind, float v) override {
    if (kind >= 0 && kind < 7) volumes[kind] = v;
  }
  uint32_t EnabledCharacters() override { return mask; }
  void ToggleCharacter(int index) override { mask ^= 1u << (static_cast<unsigned>(index) & 31); }
  float GetCharacterVolume(uint32_t, int) override { return 0.5f; }
  void SetCharacterVolume(uint32_t, int, float) override {}
  void PlayVoiceList(int, const char16_t* const*) override {}

  float volumes[7] = {1, 1, 1, 1, 1, 1, 1};
  uint32_t mask = 0xFFFFFFFFu;
};

void NoToggle() {}

// Opens the screen, then hovers a grid of points and clicks on every control met: pressed,
// dragged across, released and acted on.
void Drive(ISystemScreen& screen, int32_t id, UDIB* backdrop, UDIB* canvas, UDIB* spare, UDIB& frame,
           platform::ScriptedKeyState& keys) {
  CSystemParameter& sp = GetSystemParameter();
  if (!screen.Open(id, backdrop, canvas, spare)) return;
  screen.Update(frame);
  for (int y = -2; y < kHeight + 2; y += 3)
    for (int x = -2; x < kWidth + 2; x += 3) {
      sp.mouseX = x;
      sp.mouseY = y;
      screen.Update(frame);
      if (screen.GetSelectedId() < 0) continue;
      keys.held.insert(platform::vk::kLButton);
      screen.Update(frame);
      sp.mouseX = x + 7;
      screen.Update(frame);
      keys.held.clear();
      screen.Update(frame);
      screen.Act();
    }
}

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
  ResetPlayFlags();

  platform::ScopedRecordingDialogs dialogs;
  platform::ScriptedKeyState keys;
  platform::SetKeyState(&keys);
  SilentSound sound;
  SetScreenSound(&sound);
  UConfig::toggleFullScreen = &NoToggle;
  CSystemParameter& sp = GetSystemParameter();
  sp.objectManager = nullptr;
  sp.coreMode = 1;
  sp.ResetSettings(false);
  // What the start-up reads from gvxx.cfg beside the layouts, for the backlog's rows.
  sp.gameWidth = kWidth;
  sp.gameHeight = kHeight;
  sp.lineLength = 10;
  sp.fontWidth = 4;
  sp.fontHeight = 8;

  UDIB backdrop, canvas, spare, frame;
  backdrop.Create(kWidth, kHeight, 0xFF111111u);
  canvas.Create(kWidth, kHeight, 0);
  spare.Create(kWidth, kHeight, 0);
  frame.Create(kWidth, kHeight, 0);
  auto hover = [&](int x, int y) {
    sp.mouseX = x;
    sp.mouseY = y;
  };
  for (int32_t id : {kScreenConfig, kScreenStatus, kScreenBackLog, kScreenSave, kScreenLoad}) {
    sp.script.Unload();
    sp.script.InitFromImage(script.data(), script.size());
    for (uint32_t at : history) sp.script.PushHistory(static_cast<int32_t>(at));
    ResetPlayFlags();
    if (id == kScreenConfig) {
      UConfig screen;
      Drive(screen, id, &backdrop, &canvas, &spare, frame, keys);
    } else if (id == kScreenStatus) {
      UStatus screen;
      Drive(screen, id, &backdrop, &canvas, &spare, frame, keys);
    } else if (id == kScreenBackLog) {
      UBackLog screen;
      Drive(screen, id, &backdrop, &canvas, &spare, frame, keys);
    } else {
      UDataManager screen;
      Drive(screen, id, &backdrop, &canvas, &spare, frame, keys);
    }
  }
  sp.script.Unload();
  // The panel is centred on the game, whose size is the main window's (none here): its points
  // lie on both sides of the origin.
  for (int32_t character : {0, 1, 40}) {
    UDetailedSoundSetting panel;
    panel.Open(character, &backdrop);
    for (int y = -kHeight; y < kHeight; y += 3)
      for (int x = -kWidth; x < kWidth; x += 3) {
        hover(x, y);
        panel.Update(frame, x, y);
        if (panel.GetSelectedId() >= 0) {
          keys.held.insert(platform::vk::kLButton);
          hover(x + 5, y);
          panel.Update(frame, x + 5, y);
          keys.held.clear();
          panel.Act();
          if (!panel.IsOpen()) panel.Open(character, &backdrop);
        }
      }
  }
  SetScreenSound(nullptr);
  platform::SetKeyState(nullptr);
  return 0;
}
