// The dress screen: its two layouts, the selection page with the modes, the common levels and the
// live scene, each character's dress page with its costumes, levels and preview, and the levels
// written into the wear table and the common override.
#include "ui/screens/dress.h"

#include <algorithm>
#include <string>

#include "diagnostics/log_file.h"
#include "graphics/image_loader.h"
#include "platform/text/text.h"
#include "scene/bustup_object.h"
#include "scene/gvxx_object_manager_basic.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"
#include "ui/screens/live_scene.h"
#include "ui/screens/screen_sound.h"

namespace {

// Shows a selection page (page 0) and one dress page per character (page c + 1), and writes the
// choices straight into the system parameters. Open composes the background into the canvas,
// Update finds the id under the cursor and repaints, and Act works on the id that Update stored.
// The frame functions read the wear table and the common override back, so drawing and hit testing
// follow the same state. Setting selectedId to kActionNone is the shared way to force a full
// repaint. The dress layout is loaded only when a character is first clicked.
constexpr int kCoreModeMap = 7;

// Sprites of the keys made by the format from n = first while they load, at most limit of them.
void LoadSprites(ISystemScreen& screen, const char16_t* format, int first, int limit, std::vector<UDIB>& out) {
  // The first missing number ends the list: with 0, 1 and 3 present only two sprites load, so an
  // index is always the number minus first.
  out.clear();
  for (int n = first; static_cast<int>(out.size()) < limit; ++n) {
    UDIB sprite;
    if (!screen.LoadSprite(platform::text::Format(format, n).c_str(), sprite)) break;
    out.push_back(std::move(sprite));
  }
}

// Only logs; leaving out the refused value is up to the caller.
void Refuse(const std::u16string& key, const char16_t* what) {
  GetLog().Print(kLogWarning, u"UDress::LoadDressLayout : %s : %s\n", key.c_str(), what);
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

bool UDress::LoadLayout() {
  if (IsLoaded()) return true;
  const ConfigSection* s = SelectSection(u"dress screen");
  LoadSprite(u"base", basePicture);
  LoadSprites(*this, u"target%d", 0, kMaxCharacters, targets);
  modeMenuType = GetConfigInt(s, u"mode menu type");
  showBu = GetConfigInt(s, u"show bu");
  enableViewControl = GetConfigInt(s, u"enable view control");
  LoadSprites(*this, u"mode%d", 0, kMaxModes, modes);
  // Every common level gets its sprite slot, loaded or not; the hit ids leave room for 80.
  const int count = std::clamp(GetConfigInt(GetConfiguration().FindSection(u"bu viewer"), u"ngng level"), 0, kMaxCharacters);
  // The index is the level itself, so a missing picture must not shift the later ones as it would
  // in a list that simply grows.
  commonStates.assign(static_cast<std::size_t>(count), UDIB());
  for (int j = 0; j < count; ++j)
    LoadSprite(platform::text::Format(u"common state%d", j).c_str(), commonStates[static_cast<std::size_t>(j)]);
  LoadSprite(u"back button", backButton);
  SetLoaded();
  return true;
}

bool UDress::LoadDressLayout() {
  if (dressLoaded) return true;
  const ConfigSection* s = GetSection();
  if (!GetConfigIntPair(s, u"whole body pos", wholeBodyX, wholeBodyY)) wholeBodyX = wholeBodyY = 0;
  // Two digits number them.
  LoadSprites(*this, u"dress%02d", 0, 100, dresses);
  if (!GetConfigIntPair(s, u"dress pos", dressPosX, dressPosY)) dressPosX = dressPosY = 0;
  if (!GetConfigIntPair(s, u"dress space", dressSpaceX, dressSpaceY)) dressSpaceX = dressSpaceY = 0;
  levels.clear();
  for (int n = 1;; ++n) {
    const std::u16string key = platform::text::Format(u"level%d", n);
    if (!ConfigSection::GetString(s, key)) break;
    UDIB sprite;
    if (!LoadSprite(key.c_str(), sprite)) {
      // A level that is named but does not load gives up the whole layout. dressLoaded stays 0 and
      // the costumes stay empty, so no dress page opens and the next click on a character tries
      // again.
      levels.clear();
      return false;
    }
    levels.push_back(std::move(sprite));
    // A level button number is a byte.
    if (levels.size() == 255) break;
  }
  if (!GetConfigIntPair(s, u"level pos", levelPosX, levelPosY)) levelPosX = levelPosY = 0;
  if (!GetConfigIntPair(s, u"level space", levelSpaceX, levelSpaceY)) levelSpaceX = levelSpaceY = 0;

  // The layout names wear indexes and sprite numbers; one that the wear table or the loaded
  // sprites do not hold is refused here, so that nothing later reads outside them.
  const CSystemParameter& sp = GetSystemParameter();
  costumes.assign(targets.size(), {});
  for (std::size_t c = 0; c < targets.size(); ++c) {
    // k counts the layout's keys while the limit counts accepted entries, so a refused key is
    // passed over and the later costumes move up.
    for (int k = 0; costumes[c].size() < static_cast<std::size_t>(kMaxCostumes); ++k) {
      const std::u16string key = platform::text::Format(u"ch%02d dress%02d", static_cast<int>(c) + 1, k + 1);
      std::vector<int> values;
      if (!GetConfigIntList(s, key, values)) break;
      if (c >= sp.wearTable.size()) {
        Refuse(key, u"衣装表にないキャラクターです");
        continue;
      }
      if (values.size() < 2) {
        Refuse(key, u"衣装番号とボタン番号がありません");
        continue;
      }
      if (values[0] < 0 || static_cast<std::size_t>(values[0]) >= sp.wearTable[c].size()) {
        Refuse(key, u"衣装表にない衣装です");
        continue;
      }
      if (values[1] < 0 || static_cast<std::size_t>(values[1]) >= dresses.size()) {
        Refuse(key, u"存在しない衣装ボタンです");
        continue;
      }
      // The list 7, 2, 1, 3 means wear 7, the button dresses[2], and the level buttons 1 and 3 at
      // positions 0 and 1.
      DressEntry entry{values[0], values[1], {}};
      for (std::size_t i = 2; i < values.size(); ++i) {
        if (entry.levels.size() == static_cast<std::size_t>(kMaxLevelPositions)) {
          Refuse(key, u"段階が多すぎます");
          break;
        }
        const int n = values[i];
        // A number outside the level buttons keeps its place as a gap.
        if (n < 0 || static_cast<std::size_t>(n) > levels.size()) Refuse(key, u"存在しない段階ボタンです");
        // The position is what ActDress stores as the level, so dropping a bad number would change
        // the meaning of those after it. Button numbers start at 1, which leaves 0 free for the
        // gap.
        entry.levels.push_back(n < 0 || static_cast<std::size_t>(n) > levels.size() ? 0 : static_cast<uint8_t>(n));
      }
      costumes[c].push_back(std::move(entry));
    }
  }
  dressLoaded = 1;
  return true;
}

// Out of range gives a shared empty list, so callers can loop over the result or test it without
// checking the character first.
const std::vector<DressEntry>& UDress::Costumes(int character) const {
  static const std::vector<DressEntry> kNone;
  if (character < 0 || static_cast<std::size_t>(character) >= costumes.size()) return kNone;
  return costumes[static_cast<std::size_t>(character)];
}

const DressEntry* UDress::CurrentEntry() const {
  const std::vector<DressEntry>& list = Costumes(Character());
  return current >= 0 && static_cast<std::size_t>(current) < list.size() ? &list[static_cast<std::size_t>(current)]
                                                                         : nullptr;
}

UDIB* UDress::LevelButton(uint8_t number) {
  // Number 1 is levels[0]; the gap 0 gives null, which callers must check.
  return number >= 1 && number <= levels.size() ? &levels[number - 1u] : nullptr;
}

// The canvas holds the background without buttons, so that Update can copy it and draw the buttons
// fresh on top. The live layers are the background where there are any, otherwise the backdrop is.
void UDress::ComposeCanvas(const UDIB& pagePicture) {
  if (!canvas) return;
  if (layers) {
    canvas->Clear();
    UDIBNode::DrawList(layers->GetFirstNode(), *canvas, 0, 0);
  } else if (backdrop) {
    canvas->Blt(kBlendCopy, 0, 0, *backdrop, nullptr, 0);
  }
  canvas->Blt(-1, 0, 0, pagePicture, nullptr, 0);
}

// With show false the visibility stays as it is and only the refresh runs.
void UDress::RefreshBustups(bool show) {
  if (!layers) return;
  if (show) layers->ShowLayersOfType(kLayerBustup, true);
  layers->RefreshBustups();
}

bool UDress::Open(int32_t id, UDIB* backdropSurface, UDIB* canvasSurface, UDIB* spare) {
  LoadLayout();
  page = 0;
  BeginOpen(id, backdropSurface, canvasSurface, spare);
  CSystemParameter& sp = GetSystemParameter();
  // Without layers, as in map mode, the page lies on the backdrop and RefreshBustups does nothing.
  layers = sp.coreMode == kCoreModeMap ? nullptr : sp.objectManager;
  // Hidden before the canvas is composed, or the standing pictures would be painted into it.
  if (layers && showBu == 0) layers->ShowLayersOfType(kLayerBustup, false);
  ComposeCanvas(basePicture);
  if (enableViewControl) control.Open(kControlBase);
  backButton.SelectFrame(kHitFrame);
  return true;
}

bool UDress::HitTestSelection(int32_t& id, int32_t x, int32_t y) {
  CSystemParameter& sp = GetSystemParameter();
  bool sceneChanged = false;
  if (showBu) {
    // Emptied before the layers update, so that the area gathers only what changes from here on.
    sp.ResetDirtyRect();
    if (selectedId == kActionNone) {
      sp.AddDirtyRect(0, 0, sp.gameWidth, sp.gameHeight);
      // New levels or a new zoom are shown at once.
      sceneChanged = true;
    }
    if (layers) layers->Update(&sceneChanged);
    if (enableViewControl) sceneChanged |= control.HitTest(id, x, y);
  }
  // Targets and common levels both number their ids from 0, so only one set may be hit at a time.
  // ActSelection reads the same override to know which set an id means.
  const int ov = sp.wearOverride;
  if (ov == 0) {
    for (std::size_t n = 0; n < targets.size(); ++n)
      if (targets[n].IsOpaqueAt(x, y, kHitFrame)) {
        id = static_cast<int32_t>(n);
        break;
      }
  } else {
    for (std::size_t j = 0; j < commonStates.size(); ++j)
      if (CommonLevelFrame(static_cast<int>(j), -1) != kCurrent && commonStates[j].IsOpaqueAt(x, y, kHitFrame)) {
        id = static_cast<int32_t>(j);
        break;
      }
  }
  // Modes are tried only when neither the view control, a target nor a common level has taken the
  // cursor.
  if (id == -1) {
    for (std::size_t n = 0; n < modes.size(); ++n)
      if (ModeFrame(static_cast<int>(n), -1) != kCurrent && modes[n].IsOpaqueAt(x, y, kHitFrame)) {
        id = kModeFirst + static_cast<int32_t>(n);
        break;
      }
  }
  return sceneChanged;
}

void UDress::HitTestDress(int32_t& id, int32_t x, int32_t y) {
  const std::vector<DressEntry>& list = Costumes(Character());
  for (std::size_t k = 0; k < list.size(); ++k) {
    const uint32_t f = CostumeFrame(static_cast<int>(k), -1);
    if (f != kCurrent && f != kLocked && dresses[static_cast<std::size_t>(list[k].button)].IsOpaqueAt(x, y, kHitFrame)) {
      id = static_cast<int32_t>(k);
      return;
    }
  }
  const DressEntry* cur = CurrentEntry();
  // The same condition under which DrawDressState draws the level buttons, so a button that is not
  // drawn cannot be hit.
  if (!cur || !GetWearSeen(GetSystemParameter(), Character(), cur->wear)) return;
  for (std::size_t j = 0; j < cur->levels.size(); ++j) {
    UDIB* button = LevelButton(cur->levels[j]);
    const uint32_t f = LevelFrame(static_cast<int>(j), -1);
    if (button && f != kCurrent && f != kLocked && button->IsOpaqueAt(x, y, kHitFrame)) {
      id = kLevelFirst + static_cast<int32_t>(j);
      return;
    }
  }
}

uint32_t UDress::CommonLevelFrame(int j, int32_t hovered) const {
  // Override 3 makes level 2 current; override 0 gives -1, which no level matches.
  if (j == GetSystemParameter().wearOverride - 1) return kCurrent;
  return hovered == j ? kHovered : kNormal;
}

uint32_t UDress::ModeFrame(int n, int32_t hovered) const {
  const bool common = GetSystemParameter().wearOverride != 0;
  // Mode 0 is current while the override is 0, and every other mode while it is not. At override
  // 2, mode 1 compares false with true and is current, while mode 0 compares true with true and
  // can be clicked.
  if ((n == 0) != common) return kCurrent;
  return hovered == kModeFirst + n ? kHovered : kNormal;
}

uint32_t UDress::CostumeFrame(int k, int32_t hovered) const {
  const std::vector<DressEntry>& list = Costumes(Character());
  if (k < 0 || static_cast<std::size_t>(k) >= list.size()) return kLocked;
  // Tested before the current costume, so one not yet seen stays locked even when it is the
  // current entry.
  if (!GetWearSeen(GetSystemParameter(), Character(), list[static_cast<std::size_t>(k)].wear)) return kLocked;
  if (k == current) return kCurrent;
  return hovered == k ? kHovered : kNormal;
}

uint32_t UDress::LevelFrame(int j, int32_t hovered) const {
  const DressEntry* cur = CurrentEntry();
  if (!cur) return kLocked;
  // Wear 0 holds its level + 1, 0 marking that the nude costume is not the chosen one.
  int position = GetWearDefaultLevel(GetSystemParameter(), Character(), cur->wear);
  // A value of 3 means position 2, and 0 becomes -1, which matches no button, so no level is shown
  // as chosen.
  if (cur->wear == 0) position -= 1;
  if (j == position) return kCurrent;
  return hovered - kLevelFirst == j ? kHovered : kNormal;
}

void UDress::DrawSelection(UDIB& frame, int32_t hovered) {
  const int ov = GetSystemParameter().wearOverride;
  // Menu type 0 draws both sets, the inactive one in its normal frame; other types draw only the
  // set in use.
  const bool drawInactive = modeMenuType == 0;
  if (ov == 0 || drawInactive) {
    for (std::size_t n = 0; n < targets.size(); ++n) {
      // The override is checked because the same id may mean a hovered common level.
      targets[n].SelectFrame(ov == 0 && hovered == static_cast<int32_t>(n) ? kHovered : kNormal);
      frame.Blt(-1, 0, 0, targets[n], nullptr, 0);
    }
  }
  if (ov != 0 || drawInactive) {
    for (std::size_t j = 0; j < commonStates.size(); ++j) {
      commonStates[j].SelectFrame(ov != 0 ? CommonLevelFrame(static_cast<int>(j), hovered) : kNormal);
      frame.Blt(-1, 0, 0, commonStates[j], nullptr, 0);
    }
  }
  for (std::size_t n = 0; n < modes.size(); ++n) {
    modes[n].SelectFrame(ModeFrame(static_cast<int>(n), hovered));
    frame.Blt(-1, 0, 0, modes[n], nullptr, 0);
  }
  backButton.SelectFrame(hovered == kActionBack ? kHovered : kNormal);
  frame.Blt(-1, 0, 0, backButton, nullptr, 0);
  if (enableViewControl) control.Update(frame, hovered);
}

void UDress::DrawDressState(UDIB& frame, int32_t hovered) {
  const CSystemParameter& sp = GetSystemParameter();
  const int c = Character();
  const DressEntry* cur = CurrentEntry();
  if (cur && GetWearDefaultLevel(sp, c, cur->wear) >= 0) {
    // For wear 0 the preview is left out and only the buttons are drawn.
    if (cur->wear != 0) frame.Blt(-1, 0, 0, preview, nullptr, 0);
    const std::vector<DressEntry>& list = Costumes(c);
    for (std::size_t k = 0; k < list.size(); ++k) {
      UDIB& button = dresses[static_cast<std::size_t>(list[k].button)];
      button.SelectFrame(CostumeFrame(static_cast<int>(k), hovered));
      frame.Blt(-1, 0, 0, button, nullptr, 0);
    }
    if (GetWearSeen(sp, c, cur->wear)) {
      for (std::size_t j = 0; j < cur->levels.size(); ++j) {
        UDIB* button = LevelButton(cur->levels[j]);
        if (!button) continue;
        button->SelectFrame(LevelFrame(static_cast<int>(j), hovered));
        frame.Blt(-1, 0, 0, *button, nullptr, 0);
      }
    }
  }
  backButton.SelectFrame(hovered == kActionBack ? kHovered : kNormal);
  frame.Blt(-1, 0, 0, backButton, nullptr, 0);
}

bool UDress::Update(UDIB& frame) {
  CSystemParameter& sp = GetSystemParameter();
  const int32_t x = sp.mouseX, y = sp.mouseY;
  int32_t id = -1;
  bool sceneChanged = false;
  if (page == 0)
    sceneChanged = HitTestSelection(id, x, y);
  else
    HitTestDress(id, x, y);
  // Tested last, so a button overlapping the back button wins.
  if (id == -1 && backButton.IsOpaqueAt(x, y, kHitFrame)) id = kActionBack;

  DirtyArea area;
  const bool redrawn = sceneChanged && canvas && layers && CurrentDirtyArea(area);
  // Only the changed area of the canvas is drawn again, before either path below copies from it.
  if (redrawn) DrawSceneInto(*canvas, layers, basePicture, area);

  if (id == selectedId) {
    // With the same id only a moved scene needs work: the changed area is copied, the buttons are
    // drawn over it again, and the clip is reset so that later drawing reaches the whole frame.
    if (page == 0 && redrawn) {
      CopyInto(frame, *canvas, area);
      DrawSelection(frame, id);
      ResetClip(frame);
      sp.frameChanged = 1;
    }
    return true;
  }
  if (canvas) frame.Blt(kBlendCopy, 0, 0, *canvas, nullptr, 0);
  if (page == 0)
    DrawSelection(frame, id);
  else
    DrawDressState(frame, id);
  // No sound on the first repaint after an opening or an action, when the cursor may be resting on
  // a button without having moved.
  if (id != -1 && selectedId != kActionNone) GetScreenSound().PlaySystemSound(u"check");
  selectedId = id;
  sp.frameChanged = 1;
  return true;
}

bool UDress::Act() {
  const int32_t id = selectedId;
  if (id < 0) return false;
  if (id == kActionBack && page != 0) {
    // The standing pictures are brought back before the canvas is composed, because composing
    // draws the layers as they are at that moment.
    RefreshBustups(showBu != 0);
    ComposeCanvas(basePicture);
    page = 0;
    selectedId = kActionNone;
    return false;
  }
  if (id >= kActionToSave) {
    // The standing pictures hidden at the opening, or for a dress page, come back.
    RefreshBustups(showBu == 0 || page != 0);
    layers = nullptr;
    return true;
  }
  // Cleared before the action, which gets its id as an argument, so that the next Update repaints
  // whatever the action changed.
  selectedId = kActionNone;
  if (page == 0)
    ActSelection(id);
  else
    ActDress(id);
  return true;
}

void UDress::ActSelection(int32_t id) {
  CSystemParameter& sp = GetSystemParameter();
  const int ov = sp.wearOverride;
  if (id < kModeFirst && ov == 0) {
    const int c = id;
    if (static_cast<std::size_t>(c) >= targets.size()) return;
    LoadDressLayout();
    // A character whose costumes the layout does not give (or gives wrongly) has no page.
    if (Costumes(c).empty()) return;
    if (showBu && layers) layers->ShowLayersOfType(kLayerBustup, false);
    // A variant is one digit of the picture names.
    highestVariant = std::clamp(GetConfigInt(GetConfiguration().FindSection(u"bu viewer"),
                                             platform::text::Format(u"ch%d under wear", c + 1)),
                                0, 9);
    const std::vector<DressEntry>& list = costumes[static_cast<std::size_t>(c)];
    // The last costume is left out and keeps its own place. With position 100 and space 40 the
    // third button stands at 180. This runs at each opening because characters can share the same
    // button sprites.
    for (std::size_t k = 0; k + 1 < list.size(); ++k) {
      UDIB& button = dresses[static_cast<std::size_t>(list[k].button)];
      button.offsetX = dressPosX + static_cast<int>(k) * dressSpaceX;
      button.offsetY = dressPosY + static_cast<int>(k) * dressSpaceY;
    }
    // With no spacing given, the level buttons keep their own offsets.
    if (levelSpaceX != 0 || levelSpaceY != 0) {
      for (const DressEntry& entry : list)
        for (std::size_t j = 0; j < entry.levels.size(); ++j)
          if (UDIB* button = LevelButton(entry.levels[j])) {
            button->offsetX = levelPosX + static_cast<int>(j) * levelSpaceX;
            button->offsetY = levelPosY + static_cast<int>(j) * levelSpaceY;
          }
    }
    if (!LoadSprite(u"base2", dressPicture)) dressPicture.Release();
    ComposeCanvas(dressPicture);
    page = c + 1;
    // The last costume is the one preselected unless the standing picture below names another.
    current = static_cast<int>(list.size()) - 1;

    int variant = 0;
    if (layers && GetWearDefaultLevel(sp, c, 0) == 0) {
      // The costume of the standing picture shown comes preselected.
      const UDIBNode* node = layers->FindNode(platform::text::Format(u"bu%02d", c + 1).c_str());
      const auto* bustup = node ? dynamic_cast<const CBustupObject*>(node->object.get()) : nullptr;
      const std::u16string name = bustup ? bustup->GetPictureName() : std::u16string();
      // Digits 1, 2 and 3 at indexes 6 to 8 give wear 12 and variant 3. Without a digit at index 8
      // the variant stays 0, which makes LoadDressPreview take it from the register.
      if (name.size() >= CBustupObject::kPictureNameLength && IsDigit(name[6]) && IsDigit(name[7])) {
        const int wear = (name[6] - u'0') * 10 + (name[7] - u'0');
        variant = IsDigit(name[8]) ? name[8] - u'0' : 0;
        if (wear != 0) {
          // A wear that matches none of these entries leaves the last costume current.
          for (std::size_t k = 0; k + 1 < list.size(); ++k)
            if (list[k].wear == wear) {
              current = static_cast<int>(k);
              break;
            }
        }
      }
    }
    LoadDressPreview(c, list[static_cast<std::size_t>(current)].wear, variant);
    return;
  }
  if (id < kModeFirst) {
    if (static_cast<std::size_t>(id) >= commonStates.size()) return;
    // Stored with 1 added, because 0 means that the characters' own levels apply.
    sp.wearOverride = id + 1;
    if (showBu) RefreshBustups(false);
    return;
  }
  if (id < kModeFirst + static_cast<int32_t>(modes.size())) {
    // The mode number becomes the override itself: mode 0 turns the common level off, and mode 1
    // starts with the first common level.
    sp.wearOverride = id - kModeFirst;
    if (showBu) RefreshBustups(false);
    return;
  }
  if (enableViewControl && control.Click(id)) selectedId = kActionNone;
}

void UDress::ActDress(int32_t id) {
  CSystemParameter& sp = GetSystemParameter();
  const int c = Character();
  // The wear list must not be empty, because entry 0 is written below whichever costume is chosen.
  if (c < 0 || static_cast<std::size_t>(c) >= sp.wearTable.size() || sp.wearTable[static_cast<std::size_t>(c)].empty())
    return;
  std::vector<WearEntry>& wears = sp.wearTable[static_cast<std::size_t>(c)];
  const std::vector<DressEntry>& list = Costumes(c);
  if (id < kLevelFirst) {
    if (static_cast<std::size_t>(id) >= list.size() || id == current) return;
    current = id;
    const int wear = list[static_cast<std::size_t>(id)].wear;
    // Entry 0 doubles as the mark of the choice: 1 selects wear 0 at its first level, and 0 says
    // that another costume is worn.
    wears[0].level = wear == 0 ? 1 : 0;
    LoadDressPreview(c, wear, 0);
    return;
  }
  const DressEntry* cur = CurrentEntry();
  const int j = id - kLevelFirst;
  if (!cur || static_cast<std::size_t>(j) >= cur->levels.size() || cur->levels[static_cast<std::size_t>(j)] == 0)
    return;
  // Positions are bounded when the layout is read, so the byte holds the + 1 of wear 0 too.
  const auto level = static_cast<uint8_t>(j + (cur->wear == 0 ? 1 : 0));
  // The index is in range because LoadDressLayout refused wears that the table does not hold.
  WearEntry& entry = wears[static_cast<std::size_t>(cur->wear)];
  if (entry.level == level) return;
  entry.level = level;
  LoadDressPreview(c, cur->wear, 0);
}

bool UDress::LoadDressPreview(int character, int wear, int variant) {
  // Released rather than cleared, so that a failed search draws nothing whatever its blend mode.
  preview.Release();
  CSystemParameter& sp = GetSystemParameter();
  // Variant 0 asks for the one in the character's script register; if that is missing or 0 too,
  // there is no preview.
  if (variant == 0) {
    const int32_t* reg = sp.script.ReferRegister(100 + character);
    if (!reg || *reg == 0) return false;
    variant = *reg;
  }
  const int first = GetWearDefaultLevel(sp, character, wear);
  auto nameOf = [&](int level, int v) {
    // Character 0, level 2, wear 7 and variant 1 give "co012071".
    return platform::text::Format(u"co%02d%d%02d%d", character + 1, level, wear, v);
  };
  std::u16string found;
  // The wanted variant is tried from the chosen level upwards, and only then the variants from 1
  // to highestVariant in the same way. Levels below the chosen one are never tried.
  for (int level = first; level <= kHighestLevel && found.empty(); ++level)
    if (HasGraphic(nameOf(level, variant))) found = nameOf(level, variant);
  for (int v = 1; v <= highestVariant && found.empty(); ++v)
    for (int level = first; level <= kHighestLevel && found.empty(); ++level)
      if (HasGraphic(nameOf(level, v))) found = nameOf(level, v);
  if (found.empty() || !LoadImageByName(found.c_str(), preview)) return false;
  // Centred on the game and then shifted: width 1280, shift -100 and a picture 400 wide give 640 -
  // 100 - 200 = 340.
  preview.offsetX = sp.gameWidth / 2 + wholeBodyX - preview.Width() / 2;
  preview.offsetY = sp.gameHeight / 2 + wholeBodyY - preview.Height() / 2;
  return true;
}

void UDress::Scroll(double amount) {
  if (!GetSystemParameter().freeSightEnabled) return;
  control.Scroll(amount);
  // Forces a full repaint, since the id under the cursor may be the same after the zoom.
  selectedId = kActionNone;
}
