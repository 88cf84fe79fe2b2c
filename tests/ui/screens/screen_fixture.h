// Helpers of the screen tests: a recording stand-in for the sound players, pictures written as
// loose graphics files, hit tables painted from rectangles, and the shared state put back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "core/play_flags.h"
#include "graphics/dib.h"
#include "platform/dialogs/recording/recording_dialogs.h"
#include "platform/keystate/scripted/scripted_key_state.h"
#include "platform/events/virtual_keys.h"
#include "resources/resource_manager.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"
#include "support/bmp_builder.h"
#include "support/temp_dir.h"
#include "ui/screens/screen_sound.h"

// Answers a screen's sound calls from plain public fields, so a test can prepare volumes and masks
// beforehand and read afterwards what was played. ScreenTest owns one, installs it in SetUp and
// removes it in TearDown.
class RecordingSound final : public IScreenSound {
 public:
  void PlaySystemSound(const char16_t* name) override { sounds.push_back(name); }
  // A kind outside 0 to 6 reads as silence, and SetVolume ignores it, so the array is not indexed
  // out of range.
  float GetVolume(int kind) override { return kind >= 0 && kind < 7 ? volumes[kind] : 0.0f; }
  void SetVolume(int kind, float v) override {
    if (kind >= 0 && kind < 7) volumes[kind] = v;
  }
  uint32_t EnabledCharacters() override { return mask; }
  // Flips one bit, so a second call undoes the first: index 3 turns 0xFFFFFFFF into 0xFFFFFFF7 and
  // back. The index must lie in 0 to 31 for the shift to be defined.
  void ToggleCharacter(int index) override { mask ^= 1u << index; }
  float GetCharacterVolume(uint32_t key, int kind) override {
    for (const auto& c : characterVolumes)
      if (c.key == key && c.kind == kind) return c.value;
    // A pair of key and kind that was not set reads as one half, and reading stores nothing.
    return 0.5f;
  }
  void SetCharacterVolume(uint32_t key, int kind, float v) override {
    // An existing pair is overwritten in place, so the list holds at most one entry for a pair set
    // through here.
    for (auto& c : characterVolumes)
      if (c.key == key && c.kind == kind) {
        c.value = v;
        return;
      }
    characterVolumes.push_back({key, kind, v});
  }
  void PlayVoiceList(int count, const char16_t* const* names) override {
    std::vector<std::u16string> list;
    // A string cannot be built from a null pointer, so a null name is recorded as a marker that
    // keeps its position in the list.
    for (int i = 0; i < count; ++i) list.push_back(names[i] ? names[i] : u"(none)");
    voiceLists.push_back(list);
  }

  struct CharacterVolume {
    uint32_t key;
    int kind;
    float value;
  };
  std::vector<std::u16string> sounds;
  float volumes[7] = {1, 1, 1, 1, 1, 1, 1};
  uint32_t mask = 0xFFFFFFFFu;
  std::vector<CharacterVolume> characterVolumes;
  std::vector<std::vector<std::u16string>> voiceLists;
};

using testing_support::GreyPalette;
using testing_support::HitBytes;
using testing_support::HitRect;

// Gives each test a 64 x 48 game with empty configuration, reset settings and recorded sound,
// dialogs and keys. Tests write pictures into the temporary folder, fill sections and move the
// cursor through the helpers.
class ScreenTest : public ::testing::Test {
 protected:
  static constexpr int kGameW = 64, kGameH = 48;

  void SetUp() override {
    ResetPlayFlags();
    CMainWindow& mw = GetMainWindow();
    savedW = mw.gameWidth;
    savedH = mw.gameHeight;
    mw.gameWidth = kGameW;
    mw.gameHeight = kGameH;
    CSystemParameter& sp = GetSystemParameter();
    saved.mouseX = sp.mouseX;
    saved.mouseY = sp.mouseY;
    saved.coreMode = sp.coreMode;
    // Tests start in mode 1; those that need another mode set it themselves, and TearDown restores
    // the saved one.
    sp.coreMode = 1;
    sp.ResetSettings(false);
    sp.fullScreen = 0;
    sp.frameChanged = 0;
    SetScreenSound(&sound);
    platform::SetKeyState(&keys);
    GetConfiguration().Clear();
    ResetResourceManagerForTesting();
  }
  void TearDown() override {
    CMainWindow& mw = GetMainWindow();
    mw.gameWidth = savedW;
    mw.gameHeight = savedH;
    CSystemParameter& sp = GetSystemParameter();
    sp.mouseX = saved.mouseX;
    sp.mouseY = saved.mouseY;
    sp.coreMode = saved.coreMode;
    sp.ResetSettings(false);
    // The sound and key objects are members of this fixture, so the global pointers to them must
    // be cleared before they are destroyed.
    SetScreenSound(nullptr);
    platform::SetKeyState(nullptr);
    GetConfiguration().Clear();
    ResetResourceManagerForTesting();
    ResetPlayFlags();
  }

  // A loose graphics file that LoadImageByName finds by its name.
  void Picture(const std::string& name, const std::vector<uint8_t>& bmp) {
    dir.WriteFile("graphics/system/" + name + ".bmp", bmp);
    // Resetting after the write keeps an earlier lookup of the same name from standing in for the
    // new picture.
    ResetResourceManagerForTesting();
  }
  void Solid(const std::string& name, int w, int h, uint32_t colour) {
    Picture(name, testing_support::MakeBmp32(w, h, colour));
  }
  // Frame f of the strip is filled with colours[f].
  void Strip(const std::string& name, int w, int frameH, const std::vector<uint32_t>& colours) {
    const int frames = static_cast<int>(colours.size());
    std::vector<uint32_t> px;
    // Pixels are listed from the bottom row up, as a BMP stores them. With three frames of height
    // 4, the first row pushed is y = 11, and 11 / 4 picks colours[2].
    for (int y = frames * frameH - 1; y >= 0; --y)
      for (int x = 0; x < w; ++x) px.push_back(colours[static_cast<std::size_t>(y / frameH)]);
    Picture(name, testing_support::MakeBmp32(w, frames * frameH, px));
  }
  void HitTable(const std::string& name, int w, int h, const std::vector<HitRect>& rects) {
    Picture(name, testing_support::MakeHitTable(w, h, rects));
  }
  // Naming a section that does not exist yet creates it, so tests can fill one without setting it
  // up.
  static ConfigSection& Section(const char16_t* name) { return *GetConfiguration().GetOrCreateSection(name); }
  static void MoveCursor(int x, int y) {
    GetSystemParameter().mouseX = x;
    GetSystemParameter().mouseY = y;
  }
  void HoldConfirm(bool on) {
    if (on)
      keys.held.insert(platform::vk::kLButton);
    else
      keys.held.clear();
  }

  testing_support::TempDir dir;
  platform::ScopedRecordingDialogs dialogs;
  platform::ScriptedKeyState keys;
  RecordingSound sound;
  int savedW = 0, savedH = 0;
  struct {
    int mouseX, mouseY, coreMode;
  } saved{};
};
