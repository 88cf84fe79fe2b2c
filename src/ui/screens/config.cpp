// The config screen: its layout, the page over the picture of the game, hover and dragging, and
// the player options and volumes its controls change.
#include "ui/screens/config.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "platform/events/events.h"
#include "platform/keystate/key_state.h"
#include "platform/text/text.h"
#include "scene/gvxx_object_manager_basic.h"
#include "settings/configuration.h"
#include "settings/game_window.h"
#include "settings/system_parameter.h"
#include "ui/screens/screen_sound.h"

namespace {

// Opening composes the still part of the page into the canvas and loads a hit table, a picture
// whose value under the mouse is the id of a control. Update turns that id into hover and redraws
// the page from the current settings, so the marks and bars follow the settings themselves. Act
// changes the setting that belongs to the id and leaves kActionNone, which makes the next update
// redraw; ids from kActionToSave up stay in selectedId for the core. Dragging a bar is handled
// inside Update, which repaints the bar's area alone. While the detail panel is open, it receives
// both updates and actions.
constexpr int32_t kCoreModeTitle = 6;
// Ids 104 to 110 and 56 to 69 reach seven volume bars; a larger count could never be used.
constexpr int kMaxVolumeBars = 7;
constexpr uint32_t kButtonDisabledFrame = 2;

std::u16string Key(const char16_t* format, int n) { return platform::text::Format(format, n); }

bool ReadPoint(const ConfigSection* s, const std::u16string& key, ScreenPoint& p) {
  int x = 0, y = 0;
  // On failure p keeps its value, so a position missing from the layout stays at its default of 0,
  // 0.
  if (!GetConfigIntPair(s, key, x, y)) return false;
  p = {x, y};
  return true;
}

void ReadPointList(const ConfigSection* s, const char16_t* format, std::vector<ScreenPoint>& out) {
  out.clear();
  ScreenPoint p;
  // The list ends at the first missing number: keys 0, 1 and 3 give two points.
  for (int i = 0; ReadPoint(s, Key(format, i), p); ++i) out.push_back(p);
}

// Byte index t (0 blue ... 3 alpha) of the colour word.
uint32_t ColourByte(uint32_t colour, int32_t t) { return (colour >> (8 * t)) & 0xFF; }

void SendFullScreenToggle() { GetGameWindow().ToggleFullScreen(); }

bool Intersect(const ImageRect& a, const ImageRect& b, ImageRect& out) {
  const int32_t left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int32_t right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
  // Areas that merely touch do not count as overlapping, and out is then left alone. Two 10 by 10
  // squares at 0, 0 and 5, 5 give a 5 by 5 area at 5, 5.
  if (right <= left || bottom <= top) return false;
  out = {left, top, right - left, bottom - top};
  return true;
}

}  // namespace

void (*UConfig::toggleFullScreen)() = SendFullScreenToggle;

void SetAutoSelectOption(CSystemParameter& sp, int32_t n) {
  // The option bytes may be shorter than two; growing them keeps byte 0 and makes the write below
  // valid.
  if (sp.optionBytes.size() < 2) sp.optionBytes.resize(2, 0);
  sp.optionBytes[1] = static_cast<uint8_t>(n);
}

void UConfig::LoadLayout() {
  const ConfigSection* s = SelectSection(u"config screen");
  LoadSprite(u"check mark", checkMark);
  LoadSprite(u"radio button", radioButton);
  ReadPoint(s, u"screen mode", screenModePos);
  ReadPoint(s, u"effect mode", effectModePos);
  ReadPoint(s, u"layer action", layerActionPos);
  ReadPointList(s, u"forced action%d", forcedActionPos);
  ReadPointList(s, u"auto select pos%d", autoSelectPos);
  if (LoadSprite(u"message speed", messageSpeedSprite)) {
    // Ten frames for the speeds 0 to 9 that Act sets; DrawPage uses the speed itself as the frame
    // number.
    messageSpeedSprite.SetFrameCount(10);
    ScreenPoint p;
    if (ReadPoint(s, u"message speed pos", p)) std::tie(messageSpeedSprite.offsetX, messageSpeedSprite.offsetY) = p;
  }
  if (LoadSprite(u"auto speed", autoSpeedSprite)) {
    autoSpeedSprite.SetFrameCount(10);
    ScreenPoint p;
    if (ReadPoint(s, u"auto speed pos", p)) std::tie(autoSpeedSprite.offsetX, autoSpeedSprite.offsetY) = p;
  }
  ReadPoint(s, u"cease skip", ceaseSkipPos);
  ReadPoint(s, u"enable skip unread", skipUnreadPos);
  ReadPointList(s, u"voice mode pos%d", voiceModePos);
  // The single check box is the fallback for a layout without voice mode positions. DrawPage makes
  // the same choice by testing whether the list is empty.
  if (voiceModePos.empty()) ReadPoint(s, u"repeat voice", repeatVoicePos);

  characterSprites.clear();
  const int characters = GetConfigInt(s, u"characters");
  for (int i = 0; i < characters; ++i) {
    UDIB picture;
    // Loading stops at the first failure so that a sprite's index stays equal to its character
    // number, which DrawPage uses as a bit number.
    if (!LoadSprite(Key(u"character%d", i).c_str(), picture)) break;
    characterSprites.push_back(std::move(picture));
  }
  detailedSettingEnabled = GetConfigInt(s, u"enable detailed setting") != 0 ? 1 : 0;
  LoadColorBars();
  LoadVolumeBars();

  LoadSprite(u"save mode", saveModeButton);
  LoadSprite(u"load mode", loadModeButton);
  LoadSprite(u"config mode", configModeButton);
  LoadSprite(u"status mode", statusModeButton);
  LoadSprite(u"reset button", resetButton);
  LoadSprite(u"back button", backButton);
  LoadSprite(u"title button", titleButton);
  LoadSprite(u"exit button", exitButton);
  overlayPos.clear();
  // The positions are read only once the picture has loaded; otherwise the list stays empty and no
  // overlay is drawn.
  if (LoadSprite(u"etc0", overlay)) ReadPointList(s, u"etc0 pos%d", overlayPos);
  SetLoaded();
}

void UConfig::LoadColorBars() {
  // Red, green, blue and alpha of the colour word, in the order of the colour numbers.
  static constexpr int32_t kByteOfColour[4] = {2, 1, 0, 3};
  // Four records exist whatever the layout holds, so Update can index them with ids 100 to 103
  // without a range check. A target of -1 marks one that is not in use.
  colorBars.assign(4, SliderBar{});
  const uint32_t colour = GetSystemParameter().windowColor;
  int n = 0;
  for (SliderBar& bar : colorBars) {
    // A record whose bar fails keeps the colour number for the next record.
    if (n > 3 || !LoadSprite(Key(u"color%d bar", n).c_str(), bar.bar)) {
      bar.target = -1;
      continue;
    }
    bar.target = kByteOfColour[n];
    // For a colour word of 0x80FF4020, colour number 0 reads byte 2, 0xFF, and gives 1.0; number 3
    // reads byte 3, 0x80, and gives about 0.5.
    bar.value = static_cast<float>(ColourByte(colour, bar.target)) / 255.0f;
    if (LoadSprite(Key(u"color%d min", n).c_str(), bar.minButton) &&
        LoadSprite(Key(u"color%d max", n).c_str(), bar.maxButton))
      ++n;
  }
}

void UConfig::LoadVolumeBars() {
  const int count = std::clamp(GetConfigInt(section, u"volume channels"), 0, kMaxVolumeBars);
  volumeBars.assign(static_cast<std::size_t>(count), SliderBar{});
  IScreenSound& sound = GetScreenSound();
  for (int k = 0; k < count; ++k) {
    SliderBar& bar = volumeBars[static_cast<std::size_t>(k)];
    if (!LoadSprite(Key(u"volume%d bar", k).c_str(), bar.bar)) {
      // A failed bar leaves a gap: later records keep their own channel numbers, and with them
      // their control ids.
      bar.target = -1;
      continue;
    }
    bar.target = k;
    bar.value = sound.GetVolume(k);
    if (LoadSprite(Key(u"volume%d min", k).c_str(), bar.minButton))
      LoadSprite(Key(u"volume%d max", k).c_str(), bar.maxButton);
  }
}

bool UConfig::Open(int32_t id, UDIB* backdropSurface, UDIB* canvasSurface, UDIB* spare) {
  if (!IsLoaded()) LoadLayout();
  BeginOpen(id, backdropSurface, canvasSurface, spare);
  if (canvas && backdrop) canvas->Blt(kBlendCopy, 0, 0, *backdrop, nullptr, 0);
  // pagePicture serves twice: it first brings the base into the canvas, then holds the hit table
  // that Update reads. The base must be drawn before the second load replaces it.
  if (LoadSprite(u"config base", pagePicture) && canvas) canvas->Blt(-1, 0, 0, pagePicture, nullptr, 0);
  // Without a hit table the surface is emptied, so the pixels of the base picture are not taken
  // for control ids.
  if (!LoadSprite(u"hit table", pagePicture)) pagePicture.Release();

  // The disabled frame doubles as the disabled state and would survive from an earlier opening, so
  // every button is reset before the conditions below are applied.
  for (UDIB* b : {&saveModeButton, &loadModeButton, &configModeButton, &statusModeButton, &resetButton,
                  &backButton, &titleButton, &exitButton})
    b->SelectFrame(0);
  const CSystemParameter& sp = GetSystemParameter();
  const bool title = sp.coreMode == kCoreModeTitle;
  const bool replay = (GetPlayFlags().current & kPlayReplay) != 0;
  const bool actions = sp.objectManager && sp.objectManager->IsActionRunning();
  configModeButton.SelectFrame(kButtonDisabledFrame);
  // Saving is closed at the title, in a replay and while an action runs; loading only in a replay.
  if (title || replay || actions) saveModeButton.SelectFrame(kButtonDisabledFrame);
  if (replay) loadModeButton.SelectFrame(kButtonDisabledFrame);
  if (title || replay) statusModeButton.SelectFrame(kButtonDisabledFrame);
  return true;
}

void UConfig::Mark(UDIB& frame, const UDIB& picture, const ScreenPoint& at) const {
  // The picture's own offsets are added to this point; Update counts on the same sum when it
  // restores the overlay during a drag.
  frame.Blt(-1, at.first, at.second, picture, nullptr, 0);
}

void UConfig::DrawButtons(UDIB& frame, int32_t& id) {
  const struct {
    UDIB* button;
    int32_t id;
  } buttons[] = {{&saveModeButton, kActionToSave},   {&loadModeButton, kActionToLoad},
                 {&configModeButton, kActionToConfig}, {&statusModeButton, kActionToStatus},
                 {&resetButton, kActionResetSettings}, {&backButton, kActionBack},
                 {&titleButton, kActionTitle},       {&exitButton, kActionQuit}};
  for (const auto& b : buttons) {
    // The config-mode button leads to this screen: it never highlights and never reaches the core.
    if (b.id == kActionToConfig && id == kActionToConfig) id = -1;
    // A disabled button takes its id away from the caller too. Update then stores -1, so there is
    // no sound, and Act finds nothing to do.
    if (b.button->frame == kButtonDisabledFrame) {
      if (id == b.id) id = -1;
    } else {
      b.button->SelectFrame(id == b.id ? 1 : 0);
    }
    frame.Blt(-1, 0, 0, *b.button, nullptr, 0);
  }
}

void UConfig::DrawPage(UDIB& frame, int32_t& id) {
  CSystemParameter& sp = GetSystemParameter();
  IScreenSound& sound = GetScreenSound();
  if (canvas) frame.Blt(kBlendCopy, 0, 0, *canvas, nullptr, 0);
  for (std::size_t i = 0; i < colorBars.size(); ++i) {
    SliderBar& bar = colorBars[i];
    if (bar.target < 0) continue;
    // The value is read again at each draw, so a colour changed by a button or elsewhere moves the
    // bar as well.
    bar.value = static_cast<float>(ColourByte(sp.windowColor, bar.target)) / 255.0f;
    // Each bar owns two ids, even for its minimum and odd for its maximum: bar 2 has 52 and 53.
    // Act reverses this by halving.
    bar.Draw(frame, id, 48 + 2 * static_cast<int32_t>(i), 49 + 2 * static_cast<int32_t>(i));
  }
  for (std::size_t k = 0; k < volumeBars.size(); ++k) {
    SliderBar& bar = volumeBars[k];
    if (bar.target < 0) continue;
    bar.value = sound.GetVolume(bar.target);
    bar.Draw(frame, id, 56 + 2 * static_cast<int32_t>(k), 57 + 2 * static_cast<int32_t>(k));
  }
  const uint32_t enabled = sound.EnabledCharacters();
  for (std::size_t i = 0; i < characterSprites.size(); ++i) {
    // The mask has 32 bits, so a character past number 31 is shown as off instead of shifting out
    // of range. Frame 0 stands for on, frame 1 for off.
    const bool on = i < 32 && (enabled & (1u << i)) != 0;
    characterSprites[i].SelectFrame(on ? 0 : 1);
    frame.Blt(-1, 0, 0, characterSprites[i], nullptr, 0);
  }
  if (sp.fullScreen == 1) Mark(frame, checkMark, screenModePos);
  if (sp.transitionsEnabled == 1) Mark(frame, checkMark, effectModePos);
  if (sp.animationFlags & 1) Mark(frame, checkMark, layerActionPos);
  if (sp.skipStopsAtChoice) Mark(frame, checkMark, ceaseSkipPos);
  if (sp.skipUnread) Mark(frame, checkMark, skipUnreadPos);
  if (voiceModePos.empty()) {
    if (sp.voiceAdvanceMode == 1) Mark(frame, checkMark, repeatVoicePos);
  } else if (sp.voiceAdvanceMode < voiceModePos.size()) {
    Mark(frame, radioButton, voiceModePos[sp.voiceAdvanceMode]);
  }
  // Bit 0 belongs to the layer action box, so item i uses bit i + 1: item 2 shows bit 3, which Act
  // flips for id 46. The limit of 31 keeps the shift inside the word.
  for (std::size_t i = 0; i < forcedActionPos.size() && i < 31; ++i)
    if (sp.animationFlags & (1u << (i + 1))) Mark(frame, checkMark, forcedActionPos[i]);
  const uint8_t autoSelect = sp.GetOptionByte(1);
  if (autoSelect < autoSelectPos.size()) Mark(frame, radioButton, autoSelectPos[autoSelect]);
  messageSpeedSprite.SelectFrame(static_cast<uint32_t>(sp.messageSpeed));
  frame.Blt(-1, 0, 0, messageSpeedSprite, nullptr, 0);
  autoSpeedSprite.SelectFrame(static_cast<uint32_t>(sp.autoSpeed));
  frame.Blt(-1, 0, 0, autoSpeedSprite, nullptr, 0);
  DrawButtons(frame, id);
  // The overlay lies above everything else on the page, which is why a dragged bar has to be
  // covered by it again in Update.
  for (const ScreenPoint& p : overlayPos) Mark(frame, overlay, p);
}

bool UConfig::Update(UDIB& frame) {
  CSystemParameter& sp = GetSystemParameter();
  if (detailPanel.IsOpen()) return detailPanel.Update(frame, sp.mouseX, sp.mouseY);
  // Right after an action the id is -1 wherever the mouse is. This differs from kActionNone, so
  // the page is redrawn once without a highlight, and the next update reads the hit table again.
  int32_t id = selectedId == kActionNone ? -1 : HitTableValueAtCursor(pagePicture);

  // A held bar follows the mouse on every update, without waiting for Act. The value -1 passed
  // below means that the setter takes it from the cursor.
  if (id >= 100 && id <= 110 && platform::IsConfirmInputHeld()) {
    const SliderBar* bar = nullptr;
    if (id <= 103) {
      SetColorBar(id - 100, -1.0f);
      bar = &colorBars[static_cast<std::size_t>(id - 100)];
    } else {
      SetVolumeBar(id - 104, -1.0f);
      if (static_cast<std::size_t>(id - 104) < volumeBars.size()) bar = &volumeBars[static_cast<std::size_t>(id - 104)];
    }
    // Only the bar's area is rebuilt, in the page's own order: background from the canvas, then
    // the bar, then whatever the overlay covers there.
    if (bar && bar->target >= 0 && canvas) {
      const ImageRect area = bar->Area();
      frame.Blt(kBlendCopy, area.x, area.y, *canvas, &area, 0);
      bar->DrawBar(frame);
      const ImageRect cell{overlay.offsetX, overlay.offsetY, overlay.cellWidth, overlay.cellHeight};
      for (const ScreenPoint& p : overlayPos) {
        const ImageRect placed{cell.x + p.first, cell.y + p.second, cell.width, cell.height};
        ImageRect part;
        // With an overlay copy at x 90, 20 wide, and a bar area starting at 100, the part starts
        // at 100 and its source 10 pixels into the overlay's cell.
        if (!Intersect(placed, area, part)) continue;
        const ImageRect source{overlay.cellX + part.x - placed.x, overlay.cellY + part.y - placed.y, part.width,
                               part.height};
        // The offsets are subtracted because the blit adds them again; part is already in screen
        // coordinates.
        frame.Blt(-1, part.x - overlay.offsetX, part.y - overlay.offsetY, overlay, &source, 0);
      }
    }
    sp.frameChanged = 1;
    return true;
  }
  if (id == selectedId) return true;

  DrawPage(frame, id);
  // A copy of the finished page is kept in the spare layer, which Act hands to the detail panel
  // when it opens.
  if (spareLayer) spareLayer->Blt(kBlendCopy, 0, 0, frame, nullptr, 0);
  // Checked after drawing, because DrawPage may have turned a disabled button's id into -1.
  // Leaving a control is silent.
  if (id != -1 && selectedId != kActionNone) GetScreenSound().PlaySystemSound(u"check");
  selectedId = id;
  sp.frameChanged = 1;
  return true;
}

void UConfig::SetColorBar(int32_t index, float v) {
  if (index < 0 || static_cast<std::size_t>(index) >= colorBars.size()) return;
  SliderBar& bar = colorBars[static_cast<std::size_t>(index)];
  if (bar.target < 0) return;
  // A negative v asks for the cursor's value. If that is negative too, neither the colour nor the
  // bar changes.
  if (v < 0) {
    v = bar.ValueFromCursor();
    if (v < 0) return;
  }
  uint32_t& colour = GetSystemParameter().windowColor;
  const uint32_t shift = 8u * static_cast<uint32_t>(bar.target);
  // Only the target's byte is replaced. With target 1 and v at 0.5, 127 is written, so 0xFF102030
  // becomes 0xFF107F30.
  colour = (colour & ~(0xFFu << shift)) | ((static_cast<uint32_t>(v * 255.0f) & 0xFFu) << shift);
  bar.value = v;
}

void UConfig::SetVolumeBar(int32_t index, float v) {
  if (index < 0 || static_cast<std::size_t>(index) >= volumeBars.size()) return;
  SliderBar& bar = volumeBars[static_cast<std::size_t>(index)];
  if (bar.target < 0) return;
  if (v < 0) {
    v = bar.ValueFromCursor();
    if (v < 0) return;
  }
  // The volume lives in the sound object; the bar's copy below lets Update draw the new position
  // in the same frame.
  GetScreenSound().SetVolume(bar.target, v);
  bar.value = v;
}

bool UConfig::Act() {
  if (detailPanel.IsOpen()) {
    // With the panel open, going back closes the panel and not the screen, since the id is used up
    // here and does not reach the core.
    if (selectedId == kActionBack)
      detailPanel.Cancel();
    else
      detailPanel.Act();
    selectedId = kActionNone;
    return true;
  }
  const int32_t id = selectedId;
  if (id < 0) return false;
  // These ids are the core's to carry out, so selectedId must keep them; the settings below
  // replace it with kActionNone.
  if (id >= kActionToSave) return true;
  selectedId = kActionNone;
  CSystemParameter& sp = GetSystemParameter();
  if (id == 0) {
    toggleFullScreen();
  } else if (id == 1) {
    sp.transitionsEnabled = !sp.transitionsEnabled;
  } else if (id == 2) {
    sp.animationFlags ^= 1u;
  } else if (id >= 4 && id <= 13) {
    // The ids run against the speed: 4 sets 9 and 13 sets 0. The auto speed below follows the same
    // pattern from 14 to 23.
    sp.messageSpeed = 13 - id;
  } else if (id >= 14 && id <= 23) {
    sp.autoSpeed = 23 - id;
  } else if (id == 24) {
    sp.skipStopsAtChoice = !sp.skipStopsAtChoice;
  } else if (id == 25) {
    sp.skipUnread = !sp.skipUnread;
  } else if (id == 28) {
    sp.voiceAdvanceMode ^= 1;
  } else if (id >= 29 && id <= 38) {
    // The layout's flag decides whether a click on a character opens its panel or just switches
    // its voice on or off.
    if (detailedSettingEnabled)
      detailPanel.Open(id - 29, spareLayer);
    else
      GetScreenSound().ToggleCharacter(id - 29);
  } else if (id >= 41 && id <= 43) {
    sp.voiceAdvanceMode = static_cast<uint8_t>(id - 41);
  } else if (id >= 44 && id <= 47) {
    sp.animationFlags ^= 1u << (id - 43);
  } else if (id >= 48 && id <= 55) {
    // Id 53 gives bar 2 and, being odd, its maximum; 52 gives the same bar's minimum. The volume
    // ids work alike from 56, which is even too.
    SetColorBar((id - 48) / 2, (id & 1) ? 1.0f : 0.0f);
  } else if (id >= 56 && id <= 69) {
    SetVolumeBar((id - 56) / 2, (id & 1) ? 1.0f : 0.0f);
  } else if (id >= 80 && id <= 82) {
    SetAutoSelectOption(sp, id - 80);
  } else if (id >= 100 && id <= 103) {
    SetColorBar(id - 100, -1.0f);
  } else if (id >= 104 && id <= 110) {
    SetVolumeBar(id - 104, -1.0f);
  }
  return true;
}
