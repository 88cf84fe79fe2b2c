// The detailed sound panel: its layout (centred on the game), hover, dragging and actions.
#include "ui/screens/detailed_sound_setting.h"

#include <string>

#include "graphics/image_loader.h"
#include "platform/keystate/key_state.h"
#include "platform/text/text.h"
#include "settings/configuration.h"
#include "settings/game_window.h"
#include "settings/system_parameter.h"
#include "sound/sound_device.h"
#include "ui/screens/screen_sound.h"

namespace {

// Draws a panel for one character over a borrowed backdrop and turns the mouse position into an id
// through a mask picture. Open loads the layout and sets the character, Update stores the id under
// the cursor, and Act works on that stored id, so Update has to run between the two. A selected id
// of -2 forces a full redraw, and a null backdrop means closed.
std::u16string Key(const char16_t* format, int n) { return platform::text::Format(format, n); }

void Move(UDIB& s, int32_t dx, int32_t dy) {
  s.offsetX += dx;
  s.offsetY += dy;
}

int VoiceKindOf(int32_t bar) { return bar == 1 ? kVolumeBgv : kVolumeVoice; }

}  // namespace

UDetailedSoundSetting::UDetailedSoundSetting() : volumeBars(2) {}

void UDetailedSoundSetting::Open(int32_t index, UDIB* backdropSurface) {
  LoadLayout(index);
  backdrop = backdropSurface;
  selectedId = -2;
  dragging = 0;
}

// Goes through Act with the back button's id, so a cancel and a click on the button close the
// panel by the same path.
int32_t UDetailedSoundSetting::Cancel() {
  selectedId = 125;
  return Act();
}

void UDetailedSoundSetting::LoadLayout(int32_t index) {
  const CConfiguration& config = GetConfiguration();
  const ConfigSection* configScreen = config.FindSection(u"config screen");
  const std::u16string voiceKey = Key(u"voice%02d", index + 1);
  const char16_t* name = ConfigSection::GetString(configScreen, voiceKey);
  characterIndex = static_cast<uint8_t>(index);
  // The first two characters as one 32-bit value, the first in the low half; a shorter name
  // stops at its end.
  characterKey = 0;
  // A name starting with U+0041 U+0042 gives 0x00420041. Reading name[1] stays in bounds because
  // it is at worst the terminator.
  if (name && name[0]) characterKey = static_cast<uint32_t>(name[0]) | (static_cast<uint32_t>(name[1]) << 16);

  IScreenSound& sound = GetScreenSound();
  // The pictures are loaded once and serve each character opened later; only the index and key
  // above change with every opening.
  if (!loaded) {
    const ConfigSection* s = config.FindSection(u"detailed sound setting");
    if (!LoadImageFromConfig(s, u"base", panelPicture)) return;  // tried again at the next opening
    LoadImageFromConfig(s, u"hit table", hitTable);
    const GameGeometry& window = GetGameGeometry();
    // A panel 400 wide in a game 1280 wide starts at 640 - 200 = 440. The hit table takes the same
    // offset, or its ids would not lie under the drawn buttons.
    const int32_t x = window.gameWidth / 2 - panelPicture.Width() / 2;
    const int32_t y = window.gameHeight / 2 - panelPicture.Height() / 2;
    panelPicture.offsetX = hitTable.offsetX = x;
    panelPicture.offsetY = hitTable.offsetY = y;
    LoadImageFromConfig(s, u"check mark", checkMark);
    int a = 0, b = 0;
    GetConfigIntPair(s, u"voice play", a, b);
    checkX = x + a;
    checkY = y + b;
    for (int k = 0; k < 2; ++k) {
      SliderBar& bar = volumeBars[static_cast<std::size_t>(k)];
      if (!LoadImageFromConfig(s, Key(u"volume%d bar", k).c_str(), bar.bar)) {
        // -1 marks a bar without a picture; SetVolumeBar and the drawing skip it.
        bar.target = -1;
        continue;
      }
      bar.target = k;
      bar.value = sound.GetCharacterVolume(characterKey, VoiceKindOf(k));
      if (LoadImageFromConfig(s, Key(u"volume%d min", k).c_str(), bar.minButton) &&
          LoadImageFromConfig(s, Key(u"volume%d max", k).c_str(), bar.maxButton)) {
        Move(bar.bar, x, y);
        Move(bar.minButton, x, y);
        Move(bar.maxButton, x, y);
      }
    }
    LoadImageFromConfig(s, u"back button", backButton);
    Move(backButton, x, y);
    loaded = 1;
  }
}

void UDetailedSoundSetting::SetVolumeBar(int32_t index, float v) {
  if (index < 0 || index >= static_cast<int32_t>(volumeBars.size())) return;
  SliderBar& bar = volumeBars[static_cast<std::size_t>(index)];
  if (bar.target < 0) return;
  if (v < 0) {
    v = bar.ValueFromCursor();
    if (v < 0) return;
  }
  GetScreenSound().SetCharacterVolume(characterKey, VoiceKindOf(bar.target), v);
  bar.value = v;
}

void UDetailedSoundSetting::DrawBarOnly(UDIB& frame, const SliderBar& bar) {
  const ImageRect area = bar.Area();
  frame.Blt(kBlendCopy, area.x, area.y, *backdrop, &area, 0);
  // The bar's area is in frame coordinates, so the panel's offset comes off: x 500 on a panel at
  // 440 is column 60 of its picture.
  const ImageRect panelPart{area.x - panelPicture.offsetX, area.y - panelPicture.offsetY, area.width, area.height};
  frame.Blt(-1, area.x - panelPicture.offsetX, area.y - panelPicture.offsetY, panelPicture, &panelPart, 0);
  bar.DrawBar(frame);
}

bool UDetailedSoundSetting::Update(UDIB& frame, int32_t /*cursorX*/, int32_t /*cursorY*/) {
  if (!backdrop) return false;
  CSystemParameter& sp = GetSystemParameter();
  IScreenSound& sound = GetScreenSound();
  // After -2 the id is taken as -1, which differs from it, so the comparison below cannot skip the
  // redraw; the hover returns with the next call.
  const int32_t id = selectedId == -2 ? -1 : hitTable.GetMaskValue(sp.mouseX, sp.mouseY);
  // The drag follows whichever bar is under the cursor. Off both bars the flag stays set, so it
  // resumes if the cursor comes back with the button held.
  if (dragging && (id == 100 || id == 101)) {
    if (platform::IsConfirmInputHeld()) {
      SetVolumeBar(id - 100, -1.0f);
      const SliderBar& bar = volumeBars[static_cast<std::size_t>(id - 100)];
      if (bar.target >= 0) DrawBarOnly(frame, bar);
      sp.frameChanged = 1;
      return true;
    }
    dragging = 0;
  }
  if (id == selectedId) return false;

  frame.Blt(kBlendCopy, 0, 0, *backdrop, nullptr, 0);
  frame.Blt(-1, 0, 0, panelPicture, nullptr, 0);
  for (int k = 0; k < 2; ++k) {
    SliderBar& bar = volumeBars[static_cast<std::size_t>(k)];
    if (bar.target < 0) continue;
    // Read again because the panel may now show another character than when the layout was loaded.
    bar.value = sound.GetCharacterVolume(characterKey, VoiceKindOf(bar.target));
    bar.Draw(frame, id, 2 + 2 * k, 3 + 2 * k);
  }
  // The mask has one bit per character, and a shift by 32 or more would be undefined.
  if (characterIndex < 32 && (sound.EnabledCharacters() & (1u << characterIndex))) frame.Blt(-1, checkX, checkY, checkMark, nullptr, 0);
  backButton.SelectFrame(id == 125 ? 1 : 0);
  frame.Blt(-1, 0, 0, backButton, nullptr, 0);
  if (id >= 0) sound.PlaySystemSound(u"check");
  selectedId = id;
  sp.frameChanged = 1;
  return true;
}

int32_t UDetailedSoundSetting::Act() {
  dragging = 0;
  const int32_t id = selectedId;
  if (id < 0) return -1;
  switch (id) {
    case 0:
      GetScreenSound().ToggleCharacter(characterIndex);
      selectedId = -2;
      break;
    case 2:
    case 3:
    case 4:
    case 5:
      // Even ids set the minimum and odd ids the maximum: 5 gives bar (5 - 2) / 2 = 1 and volume
      // 1.0.
      SetVolumeBar((id - 2) / 2, (id & 1) ? 1.0f : 0.0f);
      selectedId = -2;
      break;
    case 100:
    case 101:
      // The press itself already moves the bar; the flag lets Update carry on from there.
      SetVolumeBar(id - 100, -1.0f);
      dragging = 1;
      break;
    case 125:
      // Dropping the backdrop is what closes the panel: IsOpen turns false and Update returns
      // early.
      backdrop = nullptr;
      break;
    default:
      break;
  }
  return id;
}
