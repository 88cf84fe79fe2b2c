/*
 * Shows character pictures on layers above a background and lets the pointer choose their pose,
 * view, level, wear, variant and face, hide them, reorder them and move them sideways. ReadLayout
 * runs once, on the first Open; ResetRows then restores the starting choices, and Edit points the
 * active settings at one character. In each frame UpdateFrame turns the pointer into an id with
 * HitTest, redraws what changed and leaves the id in choice, on which ApplyChoice acts. Picture
 * names come from the bustup list when it has entries and are otherwise composed from the chosen
 * options, with the graphics probed to find out which options exist.
 */
#include "modes/bu_view_window.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "diagnostics/log_file.h"
#include "graphics/image_loader.h"
#include "modes/viewer_scene.h"
#include "platform/keystate/key_state.h"
#include "platform/text/text.h"
#include "scene/bustup_object.h"
#include "scene/dib_node.h"
#include "scene/gvxx_object_manager_basic.h"
#include "settings/configuration.h"
#include "settings/game_window.h"
#include "settings/play_flags.h"
#include "settings/system_parameter.h"
#include "ui/screens/system_screen.h"
#include "ui/windows/window.h"

namespace {

// The ids 80 + k and 100 + k must stay apart and below the exit's 125.
constexpr std::size_t kMaxCharacters = 20;
// Option o of a setting is the id 256 × (s + 1) + o: more options would reach the next setting.
constexpr int32_t kMaxOptions = CBUViewWindow::kOptionBase;
// The picture names hold a one-digit level and variant and two-digit numbers.
constexpr int32_t kMaxDigit = 9;
constexpr int32_t kMaxNumber = 99;
// The level whose picture every wear has; a nude wear shows only it.
constexpr int32_t kFullLevel = 5;

std::u16string Key(const char16_t* format, int a, int b = 0) { return platform::text::Format(format, a, b); }

int32_t Bounded(int value, int32_t low, int32_t high) { return std::clamp<int32_t>(value, low, high); }

// The numbers of a list key that fit a two-digit place of the picture names.
std::vector<int32_t> NumberList(const ConfigSection* section, const std::u16string& key) {
  // Numbers outside 0..99 are dropped, not clamped, so options count only the accepted ones: 1,
  // 120, 3 gives two options, and option 1 stands for the number 3.
  std::vector<int> values;
  GetConfigIntList(section, key, values);
  std::vector<int32_t> out;
  for (int v : values)
    if (v >= 0 && v <= kMaxNumber && out.size() < static_cast<std::size_t>(kMaxOptions)) out.push_back(v);
  return out;
}

bool PanelHidden() { return (GetPlayFlags().current & kPlayWindowsHidden) != 0; }

CGVXXObjectManagerBasic* Layers() { return GetSystemParameter().objectManager; }

// Decides between the two sources of picture names. With list entries a row has only wear and face
// options; without them names are composed from the other settings as well.
bool HasListGroups() { return !GetSystemParameter().bustupList.entries.empty(); }


}  // namespace

// ---------------------------------------------------------------------------------------------
// The layout

void CBUViewWindow::ReadLayout() {
  // Reads what stays the same between openings. The rows get their final size here, which matters
  // because active later holds pointers into them.
  CSystemParameter& sp = GetSystemParameter();
  section = GetConfiguration().FindSection(u"bu viewer");
  if (const char16_t* base = ConfigSection::GetString(section, u"base")) LoadImageByName(base, panel);
  int a = 0, b = 0, c = 0, d = 0;
  if (GetConfigIntPair(section, u"base pos", a, b)) {
    panelX = WindowPlace(a);
    panelY = WindowPlace(b);
  }
  panel.offsetX = panelX;
  panel.offsetY = panelY;
  LoadImageFromConfig(section, u"trans icon", modeIcon);
  LoadImageFromConfig(section, u"order up", orderUpButton);
  LoadImageFromConfig(section, u"order down", orderDownButton);
  LoadImageFromConfig(section, u"exit button", exitButton);
  LoadImageFromConfig(section, u"pos pointer", positionPointer);
  LoadImageFromConfig(section, u"on/off button", visibilityButton);
  LoadImageFromConfig(section, u"switch image", optionCell);
  // Option cells are placed relative to the panel, so their shared picture carries the panel's
  // position; HitTest adds the same panelX and panelY to each cell.
  optionCell.offsetX = panelX;
  optionCell.offsetY = panelY;
  const char16_t* mode = ConfigSection::GetString(section, u"button mode");
  dressMode = mode != nullptr && std::u16string_view(mode) == u"dress";
  if (GetConfigRect(section, u"pos region", a, b, c, d)) {
    // A negative width or height counts as 0, so the right and bottom edges are not meant to fall
    // before the left and top ones. The sums are made in 64 bits and cannot overflow.
    regionLeft = WindowPlace(a);
    regionTop = WindowPlace(b);
    regionRight = WindowPlace(static_cast<int64_t>(a) + std::max(c, 0));
    regionBottom = WindowPlace(static_cast<int64_t>(b) + std::max(d, 0));
  }
  const char16_t* poses = ConfigSection::GetString(section, u"pose signature");
  const char16_t* views = ConfigSection::GetString(section, u"view signature");
  // A missing key gives an empty string and so a setting without options, since the letter counts
  // become the option counts below.
  poseLetters = poses != nullptr ? poses : u"";
  viewLetters = views != nullptr ? views : u"";
  poseLetters.resize(std::min<std::size_t>(poseLetters.size(), kMaxOptions));
  viewLetters.resize(std::min<std::size_t>(viewLetters.size(), kMaxOptions));
  viewControl = GetConfigInt(section, u"enable view control");

  // The level options: their digits come from the table when there is one, else 0, 1, ...
  const int32_t levels = Bounded(GetConfigInt(section, u"ngng level"), 0, kMaxDigit + 1);
  // The shorter of the level count and the table decides: a count of 4 with the table 0, 2, 5
  // gives three options with those digits. Digits are clamped to 0..9 to fit their one place in a
  // name.
  std::vector<int> table;
  levelTable.clear();
  if (GetConfigIntList(section, u"ngng convert table", table) && !table.empty()) {
    for (int i = 0; i < levels && i < static_cast<int>(table.size()); ++i) levelTable.push_back(Bounded(table[i], 0, kMaxDigit));
  } else {
    for (int32_t i = 0; i < levels; ++i) levelTable.push_back(i);
  }

  // The characters in their first stacking order.
  std::vector<int32_t> characters;
  const std::vector<BustupList::Entry>& list = sp.bustupList.entries;
  if (!list.empty()) {
    // Character numbers are one-based and follow the list order, because PictureName finds the
    // group again as character - 1.
    for (std::size_t g = 0; g < list.size(); ++g) characters.push_back(static_cast<int32_t>(g) + 1);
  } else {
    std::vector<int> given;
    if (!GetConfigIntList(section, u"default order", given) || given.empty()) {
      // Without an order the character buttons of the museum say which characters there are;
      // without those, every character of the wear table.
      const ConfigSection* page = GetConfiguration().FindSection(u"museum phase - bu");
      // The buttons are read until the first missing target. Their numbers are zero-based, hence
      // the + 1.
      for (int i = 0; ConfigSection::GetString(page, Key(u"target%d", i)) != nullptr; ++i)
        given.push_back(GetConfigInt(page, Key(u"target%d no", i)) + 1);
      if (given.empty())
        for (std::size_t i = 0; i < sp.wearTable.size(); ++i) given.push_back(static_cast<int>(i) + 1);
    }
    for (int v : given)
      if (v >= 1 && v <= kMaxNumber) characters.push_back(v);
  }
  // The cut comes before rows and order are sized, so both stay within the id ranges of the icons
  // and visibility buttons.
  if (characters.size() > kMaxCharacters) characters.resize(kMaxCharacters);

  // A row belongs to a character and does not move; order lists the stacking places, each naming
  // the row that stands there. Reordering therefore exchanges row indexes only.
  rows.assign(characters.size(), Row{});
  order.assign(characters.size(), OrderEntry{});
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Row& row = rows[i];
    row.character = characters[i];
    if (!list.empty()) {
      const BustupList::Entry& group = list[i];
      for (std::size_t w = 0; w < group.size() && w < static_cast<std::size_t>(kMaxOptions); ++w)
        row.wears.push_back(static_cast<int32_t>(w));
      // The remaining option counts stay as Row set them up; the face count follows in ResetRows.
      row.options[kWear] = static_cast<int32_t>(row.wears.size());
    } else {
      row.wears = NumberList(section, Key(u"ch%d wear", row.character));
      // The variants run from 1 to this count, so a count of 0 leaves the setting without cells.
      row.variants = Bounded(GetConfigInt(section, Key(u"ch%d under wear", row.character)), 0, kMaxDigit);
      row.options[kPose] = static_cast<int32_t>(poseLetters.size());
      row.options[kView] = static_cast<int32_t>(viewLetters.size());
      row.options[kLevel] = static_cast<int32_t>(levelTable.size());
      row.options[kWear] = static_cast<int32_t>(row.wears.size());
      row.options[kUnderWear] = row.variants;
    }
    LoadImageFromConfig(section, Key(u"character icon%d", static_cast<int>(i)).c_str(), row.icon);
    // The icon's position belongs to the stacking place, not to the character. The picture's own
    // offset is cleared because drawing and hit testing use the place's coordinates and would
    // otherwise count it twice.
    order[i].iconX = row.icon.offsetX;
    order[i].iconY = row.icon.offsetY;
    row.icon.offsetX = row.icon.offsetY = 0;
  }
  backgroundCount = static_cast<int32_t>(std::min<std::size_t>(sp.backgroundNames.size(), kMaxOptions));
  for (int s = 0; s < kSettings; ++s) {
    Layout& layout = layouts[static_cast<std::size_t>(s)];
    int x = 0, y = 0, stepX = 0, stepY = 0;
    GetConfigIntPair(section, Key(u"setting%d pos", s), x, y);
    GetConfigIntPair(section, Key(u"setting%d space", s), stepX, stepY);
    // A missing or negative repeat becomes 0, for which LayOut makes no cells, so that setting is
    // neither drawn nor clickable.
    layout = {WindowPlace(x), WindowPlace(y), WindowPlace(stepX), WindowPlace(stepY),
              std::max(GetConfigInt(section, Key(u"setting%d repeat x", s)), 0)};
  }
  loaded = 1;
}

// The faces of the first pose, every choice back to the first, every icon to frame 0 and the
// first stacking order: the state each Open starts from.
void CBUViewWindow::ResetRows() {
  const std::vector<BustupList::Entry>& list = GetSystemParameter().bustupList.entries;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Row& row = rows[i];
    row.faces.clear();
    if (!list.empty()) {
      // The choices start at wear 0, so the faces offered at first are the names in that wear's
      // group.
      const std::size_t names = i < list.size() && !list[i].empty() ? list[i][0].size() : 0;
      for (std::size_t f = 0; f < names && f < static_cast<std::size_t>(kMaxOptions); ++f) row.faces.push_back(static_cast<int32_t>(f));
    } else {
      row.faces = NumberList(section, Key(u"ch%d face pose%d", row.character, 1));
    }
    row.options[kFace] = static_cast<int32_t>(row.faces.size());
    for (OptionSetting& setting : row.settings) {
      setting.current = 0;
      // Without cells ChangeOption refuses every option, until Edit lays the setting out again.
      setting.cells.clear();
    }
    row.flags = kRowHidden;
    row.position = 0.0f;
    row.icon.SelectFrame(0);
    // The character order goes back to the one read from the settings, undoing swaps from an
    // earlier opening.
    order[i].row = i;
  }
  backgroundSetting.current = 0;
  backgroundSetting.cells.clear();
  active.fill(nullptr);
}

void CBUViewWindow::LayOut(OptionSetting& setting, int32_t count, const Layout& layout) const {
  // Fills rows from left to right. With 3 cells per row, option 4 lands in column 1 of row 1: x =
  // 10 and stepX = 20 give it x = 30.
  setting.cells.clear();
  // Also keeps the divisions below from dividing by zero.
  if (layout.perRow <= 0) return;
  for (int32_t i = 0; i < count; ++i) {
    const int64_t column = i % layout.perRow, row = i / layout.perRow;
    setting.cells.push_back({WindowPlace(layout.x + column * layout.stepX), WindowPlace(layout.y + row * layout.stepY),
                             optionCell.cellWidth, optionCell.cellHeight});
  }
}

// ---------------------------------------------------------------------------------------------
// Opening and editing

bool CBUViewWindow::Open(int32_t c, int32_t w) {
  // Opens for one character, c being zero-based and w a wear number, or for the whole cast when c
  // is -1. False without an object manager, when the character has no row, or when a layer cannot
  // be made; the state has already been reset in the last two cases.
  CSystemParameter& sp = GetSystemParameter();
  CGVXXObjectManagerBasic* layers = sp.objectManager;
  if (layers == nullptr) return false;
  if (!loaded) ReadLayout();
  ResetRows();
  character = c + 1;
  current = -1;
  // With c == -1 the character is 0, which no row has, so current stays -1.
  for (std::size_t k = 0; k < order.size(); ++k)
    if (RowOf(k).character == character) {
      current = static_cast<int32_t>(k);
      break;
    }
  if (c == -1) {
    // Returns false by design here: nothing is edited and only the background setting becomes
    // active.
    Edit(-1);
  } else {
    if (!Edit(current)) return false;
    Row& row = *Edited();
    // Turns the wear number into an option index; a number the character does not offer falls back
    // to the first option.
    const auto found = std::find(row.wears.begin(), row.wears.end(), w);
    row.settings[kWear].current = found == row.wears.end() ? 0 : static_cast<int32_t>(found - row.wears.begin());
  }
  // The override holds a level digit plus one, so 1 means level 0 and 0 means that the wear table
  // decides. LevelOptionOfWear and StoreLevel rely on this.
  sp.wearOverride = c != -1 ? 1 : 0;
  sp.freeSightView = 0;
  for (std::vector<WearEntry>& wears : sp.wearTable)
    for (WearEntry& entry : wears) entry.level = 0;
  // The background comes first: ChangeOption replaces it as layer 0.
  layers->CreateLayer(kLayerBackground, sp.GetBackgroundName(0).c_str(), 0, 0, 0);
  if (c != -1) {
    ShowPicture();
  } else {
    for (std::size_t k = 0; k < order.size(); ++k) {
      // Each stacking place gets a hidden, empty layer now, so that ShowPicture has a layer to
      // fill when the character is switched on.
      if (layers->CreateLayer(kLayerImage, u"reserved", 0, 0, kLayerHidden) == nullptr) return false;
      Row& row = rows[order[k].row];
      row.position = 0.0f;
      row.flags = kRowHidden;
      if (!HasListGroups()) {
        // Starts from the first wear that has been seen; if none has, option 0 stays chosen.
        for (std::size_t i = 0; i < row.wears.size(); ++i)
          if (GetWearSeen(sp, row.character - 1, row.wears[i])) {
            row.settings[kWear].current = static_cast<int32_t>(i);
            break;
          }
      }
      // The register at character + 99 holds the one-based variant, which ChangeOption updates
      // later: character 3 uses 102.
      if (int32_t* variant = sp.script.ReferRegister(row.character + 99)) *variant = 1;
    }
  }
  if (viewControl) viewControlWidget.Open(kViewControlBase);
  // Makes the next UpdateFrame draw everything, wherever the pointer is.
  choice = kRedraw;
  return true;
}

bool CBUViewWindow::Edit(int32_t position) {
  // Makes the character at a stacking place the edited one; any position outside order ends
  // editing and leaves only the background active. It changes no layer, so callers follow it with
  // ShowPicture or HideRow as needed.
  active.fill(nullptr);
  active[kBackground] = &backgroundSetting;
  const bool valid = position >= 0 && static_cast<std::size_t>(position) < order.size();
  if (valid) {
    Row& row = rows[order[static_cast<std::size_t>(position)].row];
    for (int s = 0; s < kCharacterSettings; ++s) {
      OptionSetting& setting = row.settings[static_cast<std::size_t>(s)];
      LayOut(setting, row.options[s], layouts[static_cast<std::size_t>(s)]);
      active[static_cast<std::size_t>(s)] = &setting;
    }
    character = row.character;
    // Frame 2 marks the edited icon, and hovering leaves it alone. The icon edited before is not
    // reset here; ApplyChoice does that before it calls Edit.
    row.icon.SelectFrame(2);
  }
  current = valid ? position : -1;
  LayOut(backgroundSetting, backgroundCount, layouts[kBackground]);
  return valid;
}

CBUViewWindow::Row* CBUViewWindow::Edited() {
  // current is a stacking place, so the row is reached through order. Null while nothing is
  // edited, which callers must expect.
  if (current < 0 || static_cast<std::size_t>(current) >= order.size()) return nullptr;
  return &rows[order[static_cast<std::size_t>(current)].row];
}

const CBUViewWindow::Row* CBUViewWindow::Edited() const { return const_cast<CBUViewWindow*>(this)->Edited(); }

IGVXXObjectBasic* CBUViewWindow::LayerObject(std::size_t position) const {
  // Null when the manager, the node or its object is missing.
  CGVXXObjectManagerBasic* layers = Layers();
  UDIBNode* node = layers != nullptr ? layers->GetNode(LayerOf(position)) : nullptr;
  return node != nullptr ? node->Basic() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Picture names

char16_t CBUViewWindow::PoseLetter() const {
  const Row* row = Edited();
  // Gives 0 when nothing is edited or the option has no letter; BodyName answers that with an
  // empty name.
  const int32_t o = row != nullptr ? row->settings[kPose].current : -1;
  return o >= 0 && static_cast<std::size_t>(o) < poseLetters.size() ? poseLetters[static_cast<std::size_t>(o)] : 0;
}

char16_t CBUViewWindow::ViewLetter() const {
  const Row* row = Edited();
  const int32_t o = row != nullptr ? row->settings[kView].current : -1;
  return o >= 0 && static_cast<std::size_t>(o) < viewLetters.size() ? viewLetters[static_cast<std::size_t>(o)] : 0;
}

int32_t CBUViewWindow::WearNumber() const {
  const Row* row = Edited();
  // The result is the number used in picture names and the wear table, not the option index; -1
  // stands for none.
  if (row == nullptr) return -1;
  const int32_t o = row->settings[kWear].current;
  return o >= 0 && static_cast<std::size_t>(o) < row->wears.size() ? row->wears[static_cast<std::size_t>(o)] : -1;
}

const WearEntry* CBUViewWindow::Wear(int32_t wear) const {
  const CSystemParameter& sp = GetSystemParameter();
  // The table is indexed by the zero-based character and the wear number, and either one out of
  // range gives null.
  const int32_t c = character - 1;
  if (c < 0 || static_cast<std::size_t>(c) >= sp.wearTable.size()) return nullptr;
  const std::vector<WearEntry>& wears = sp.wearTable[static_cast<std::size_t>(c)];
  return wear >= 0 && static_cast<std::size_t>(wear) < wears.size() ? &wears[static_cast<std::size_t>(wear)] : nullptr;
}

bool CBUViewWindow::NudeWear() const {
  if (HasListGroups()) return false;
  const WearEntry* entry = Wear(WearNumber());
  return entry != nullptr && entry->nude != 0;
}

// "bu", the character, the view letter, the level digit, the wear, the variant and the pose
// letter: a body name. Empty when a letter or the wear is missing or a digit does not fit, so
// that no probe or layer gets half a name.
std::u16string CBUViewWindow::BodyName(int32_t level, int32_t variant, char16_t pose) const {
  // Character 3 with view a, level 5, wear 2, variant 1 and pose b gives "bu03a5021b".
  const char16_t view = ViewLetter();
  const int32_t wear = WearNumber();
  if (view == 0 || pose == 0 || wear < 0 || level < 0 || level > kMaxDigit || variant < 0 || variant > kMaxDigit)
    return {};
  return platform::text::Format(u"bu%02d%c%d%02d%d%c", character, view, level, wear, variant, pose);
}

std::u16string CBUViewWindow::PictureName() const {
  // With list entries the name is looked up by character, wear and face. Otherwise it is the body
  // name plus the two-digit face number. An index outside its table gives an empty name, which
  // ShowPicture treats as no picture.
  const Row* row = Edited();
  if (row == nullptr) return {};
  const int32_t faceOption = row->settings[kFace].current;
  if (HasListGroups()) {
    const std::vector<BustupList::Entry>& list = GetSystemParameter().bustupList.entries;
    const int32_t g = row->character - 1, w = row->settings[kWear].current;
    if (g < 0 || static_cast<std::size_t>(g) >= list.size()) return {};
    const BustupList::Entry& group = list[static_cast<std::size_t>(g)];
    if (w < 0 || static_cast<std::size_t>(w) >= group.size()) return {};
    const BustupList::Group& names = group[static_cast<std::size_t>(w)];
    if (faceOption < 0 || static_cast<std::size_t>(faceOption) >= names.size()) return {};
    return names[static_cast<std::size_t>(faceOption)];
  }
  const int32_t levelOption = row->settings[kLevel].current;
  if (levelOption < 0 || static_cast<std::size_t>(levelOption) >= levelTable.size()) return {};
  if (faceOption < 0 || static_cast<std::size_t>(faceOption) >= row->faces.size()) return {};
  const std::u16string body =
      BodyName(levelTable[static_cast<std::size_t>(levelOption)], row->settings[kUnderWear].current + 1, PoseLetter());
  // Without this test a failed body would leave a name made of the face digits alone.
  if (body.empty()) return {};
  // Face 4 added to "bu03a5021b" gives "bu03a5021b04".
  return body + platform::text::Format(u"%02d", row->faces[static_cast<std::size_t>(faceOption)]);
}

bool CBUViewWindow::Exists(const std::u16string& name) const { return !name.empty() && HasGraphic(name); }

// ---------------------------------------------------------------------------------------------
// The edited character's picture

void CBUViewWindow::ShowPicture() {
  // Puts the name built from the current options on the edited character's layer. Every change
  // that alters the name ends here, so the options must be stored before the call.
  Row* row = Edited();
  CGVXXObjectManagerBasic* layers = Layers();
  if (row == nullptr || layers == nullptr) return;
  const int32_t index = LayerOf(static_cast<std::size_t>(current));
  const std::u16string name = PictureName();
  UDIBNode* node = name.empty() ? nullptr
                                : layers->SetLayerImage(index, name.c_str(), HasListGroups() ? kLayerImage : kLayerBustup, 0, 0);
  IGVXXObjectBasic* object = node != nullptr && node->state != kLayerFailed ? node->Basic() : nullptr;
  // An empty name, a failed layer and a missing object end alike: the row is marked hidden and
  // centred, and its layer gets the empty "reserved" picture so the old one does not stay visible.
  if (object == nullptr) {
    row->position = 0.0f;
    row->flags = kRowHidden;
    layers->SetLayerImage(index, u"reserved", kLayerImage, 0, 0);
    return;
  }
  row->flags = 0;
  // position is 0 at the centre and -1 at the left edge, whereas PlaceX takes a share that is 1 at
  // the centre.
  object->SetPosition(PlaceX(row->position + 1.0f, object->GetWidth()), 0);
}

int32_t CBUViewWindow::PlaceX(float share, int32_t width) const {
  // Centres the picture on share times half the game width: for a width of 800, share 1.0 and a
  // 300 pixel picture, x is 400 - 150 = 250. The clamp keeps the conversion to 64 bits within
  // range.
  const double x = std::floor(static_cast<double>(share) * (GetSystemParameter().gameWidth / 2.0)) - width / 2;
  return WindowPlace(static_cast<int64_t>(std::clamp(x, -1.0e12, 1.0e12)));
}

void CBUViewWindow::HideRow(std::size_t position) {
  Row& row = rows[order[position].row];
  // A hidden character is not edited; the caller has already cleared the active settings with
  // Edit(-1).
  current = -1;
  row.flags = kRowHidden;
  if (CGVXXObjectManagerBasic* layers = Layers()) layers->SetLayerImage(LayerOf(position), u"reserved", kLayerImage, 0, 0);
}

void CBUViewWindow::PlaceEdited() {
  Row* row = Edited();
  CGVXXObjectManagerBasic* layers = Layers();
  const int32_t half = static_cast<int32_t>((static_cast<int64_t>(regionRight) - regionLeft) / 2);
  // A region less than two pixels wide has no scale to place by.
  if (row == nullptr || layers == nullptr || half <= 0) return;
  // The pointer is held inside the region because dragging may take it anywhere on the screen.
  const int32_t x = std::clamp(GetSystemParameter().mouseX, regionLeft, regionRight - 1);
  // For a region from 100 to 300, half is 100; a pointer at 250 gives p = 1.5 and position 0.5, a
  // quarter of the screen right of the centre.
  const float p = static_cast<float>(x - regionLeft) / static_cast<float>(half);
  row->position = p - 1.0f;
  IGVXXObjectBasic* object = LayerObject(static_cast<std::size_t>(current));
  if (object == nullptr) return;
  layers->StartAction(LayerOf(static_cast<std::size_t>(current)), 0, 0, PlaceX(p, object->GetWidth()), 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Options

void CBUViewWindow::ApplyPose() {
  Row* row = Edited();
  if (row == nullptr) return;
  // The faces depend on the pose, whose key number is one-based. An old face index could mean
  // another face or none, so the choice returns to 0 and the cells are laid out for the new count.
  row->faces = NumberList(section, Key(u"ch%d face pose%d", character, row->settings[kPose].current + 1));
  row->options[kFace] = static_cast<int32_t>(row->faces.size());
  row->settings[kFace].current = 0;
  LayOut(row->settings[kFace], row->options[kFace], layouts[kFace]);
  ShowPicture();
}

int32_t CBUViewWindow::LevelOptionOfWear() const {
  const CSystemParameter& sp = GetSystemParameter();
  const int32_t c = character - 1;
  if (c < 0 || static_cast<std::size_t>(c) >= sp.wearTable.size()) return 0;
  // The override wins; then a missing or nude entry gives option 0; then a nonzero level in wear 0
  // is read as digit + 1 for the character's wears; last comes the wear's own digit.
  int32_t level = 0;
  if (sp.wearOverride >= 1) {
    level = sp.wearOverride - 1;
  } else {
    const WearEntry* entry = Wear(WearNumber());
    if (entry == nullptr || entry->nude) return 0;
    const WearEntry* first = Wear(0);
    level = first != nullptr && first->level != 0 ? first->level - 1 : entry->level;
  }
  // Digits need not equal option indexes: with the table 0, 2, 5, digit 2 is option 1. A digit
  // that is not in the table gives option 0.
  const auto found = std::find(levelTable.begin(), levelTable.end(), level);
  return found == levelTable.end() ? 0 : static_cast<int32_t>(found - levelTable.begin());
}

void CBUViewWindow::StoreLevel(int32_t digit, bool intoTable) {
  CSystemParameter& sp = GetSystemParameter();
  const int32_t c = character - 1;
  if (c < 0 || static_cast<std::size_t>(c) >= sp.wearTable.size()) return;
  // intoTable skips the override even while one is set, as ChooseWear needs; a click on a level
  // option goes to the override when there is one.
  if (!intoTable && sp.wearOverride >= 1) {
    sp.wearOverride = digit + 1;
    return;
  }
  std::vector<WearEntry>& wears = sp.wearTable[static_cast<std::size_t>(c)];
  const int32_t wear = WearNumber();
  const bool outside = wear < 0 || static_cast<std::size_t>(wear) >= wears.size();
  // Wear 0 takes digit + 1 when it already holds a level or when the chosen wear is outside the
  // table or nude; otherwise the wear itself takes the plain digit. The outside test must precede
  // the last one, which indexes with wear.
  if ((!wears.empty() && wears[0].level != 0) || outside || wears[static_cast<std::size_t>(wear)].nude) {
    if (!wears.empty()) wears[0].level = static_cast<uint8_t>(digit + 1);
  } else {
    wears[static_cast<std::size_t>(wear)].level = static_cast<uint8_t>(digit);
  }
}

void CBUViewWindow::ChooseWear() {
  // Brings the other options into line with a newly chosen wear, since not every pose, variant and
  // level has a picture for it. The variant is settled first, then the level, because the level
  // probe needs the variant and the pose letter.
  Row* row = Edited();
  if (row == nullptr) return;
  if (HasListGroups()) {
    // The list names every picture: the faces are the names of the chosen wear's group.
    const std::vector<BustupList::Entry>& list = GetSystemParameter().bustupList.entries;
    const int32_t g = row->character - 1, w = row->settings[kWear].current;
    std::size_t names = 0;
    if (g >= 0 && static_cast<std::size_t>(g) < list.size() && w >= 0 &&
        static_cast<std::size_t>(w) < list[static_cast<std::size_t>(g)].size())
      names = list[static_cast<std::size_t>(g)][static_cast<std::size_t>(w)].size();
    row->faces.clear();
    for (std::size_t f = 0; f < names && f < static_cast<std::size_t>(kMaxOptions); ++f) row->faces.push_back(static_cast<int32_t>(f));
    row->options[kFace] = static_cast<int32_t>(row->faces.size());
    row->settings[kFace].current = 0;
    LayOut(row->settings[kFace], row->options[kFace], layouts[kFace]);
    ShowPicture();
    return;
  }
  OptionSetting& pose = row->settings[kPose];
  OptionSetting& level = row->settings[kLevel];
  const int32_t poseBefore = pose.current;
  // Starts from the level in force for this wear, not from the option chosen for the previous one.
  level.current = LevelOptionOfWear();

  // The first variant that has a picture at the full level; else the poses a, b, then c.
  char16_t letter = PoseLetter();
  // Reads letter by reference, so the loop below probes another pose just by assigning it. 0 means
  // that no variant was found.
  auto findVariant = [&]() {
    for (int32_t v = 1; v <= row->variants; ++v)
      if (Exists(BodyName(kFullLevel, v, letter))) return v;
    return 0;
  };
  int32_t variant = findVariant();
  for (int fallback = 0; variant == 0 && fallback < 3; ++fallback) {
    // A layout with fewer poses keeps the choice on its last one.
    pose.current = std::min<int32_t>(fallback, std::max(row->options[kPose] - 1, 0));
    letter = static_cast<char16_t>(u'a' + fallback);
    // The third pass takes variant 1 without probing, so variant is at least 1 afterwards and the
    // option index below cannot become -1.
    variant = fallback < 2 ? findVariant() : 1;
  }
  // The first level from the current one on that has the picture; none keeps the current one.
  for (int32_t o = level.current; o < static_cast<int32_t>(levelTable.size()); ++o)
    if (Exists(BodyName(levelTable[static_cast<std::size_t>(o)], variant, letter))) {
      level.current = o;
      break;
    }
  if (level.current >= 0 && static_cast<std::size_t>(level.current) < levelTable.size())
    StoreLevel(levelTable[static_cast<std::size_t>(level.current)], true);
  // Variants count from 1 and options from 0.
  row->settings[kUnderWear].current = variant - 1;
  // ApplyPose reloads the faces and returns to the first one, so it runs only for a changed pose;
  // otherwise the chosen face is kept.
  if (pose.current != poseBefore)
    ApplyPose();
  else
    ShowPicture();
}

bool CBUViewWindow::ChangeOption(int s, int32_t o) {
  // s must be a valid setting index. The number of cells limits o, so a setting that is inactive
  // or has no cells refuses the change and ApplyChoice passes the id on.
  OptionSetting* setting = active[static_cast<std::size_t>(s)];
  if (setting == nullptr || o < 0 || static_cast<std::size_t>(o) >= setting->cells.size()) return false;
  // Stored before the switch because the functions called there build names from it.
  setting->current = o;
  CSystemParameter& sp = GetSystemParameter();
  switch (s) {
    case kPose: ApplyPose(); break;
    case kView:
      // Options 0 and 1 both give view 0; option 2 gives 1.
      sp.freeSightView = o >= 1 ? o - 1 : 0;
      ShowPicture();
      break;
    case kLevel:
      StoreLevel(levelTable[static_cast<std::size_t>(o)] & 0xFF, false);
      // The level goes into the override or the wear table, and the bustup layers are refreshed
      // from there instead of being given a new name.
      if (CGVXXObjectManagerBasic* layers = Layers()) layers->RefreshBustups();
      break;
    case kWear: ChooseWear(); break;
    case kUnderWear:
      if (int32_t* variant = sp.script.ReferRegister(character + 99)) *variant = o + 1;
      ShowPicture();
      break;
    case kFace: ShowPicture(); break;
    case kBackground:
      if (CGVXXObjectManagerBasic* layers = Layers()) layers->ReplaceLayerImage(0, sp.GetBackgroundName(static_cast<std::size_t>(o)).c_str());
      break;
    default: break;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// The frame

int32_t CBUViewWindow::HitTest() {
  // Finds the id under the pointer. The buttons, the region and the icons are tried in a fixed
  // order, and option cells only when none of them gave a positive id. 0 and -1 both leave
  // ApplyChoice without a button to act on.
  const CSystemParameter& sp = GetSystemParameter();
  const int32_t mx = sp.mouseX, my = sp.mouseY;
  int32_t id = exitButton.Width() > 0 ? 0 : -1;
  platform::IKeyState& keys = platform::GetKeyState();
  // The middle button, or left and right together, places the character from anywhere on the
  // screen and therefore goes before every other test.
  const bool dragging = GetGameWindow().IsActive() &&
                        (keys.IsDown(platform::vk::kMButton) ||
                         (keys.IsDown(platform::vk::kLButton) && keys.IsDown(platform::vk::kRButton)));
  if (dragging) {
    id = kPlace;
  } else if (modeIcon.IsOpaqueAt(mx, my, 0)) {
    id = kModeIcon;
  } else if (orderUpButton.IsOpaqueAt(mx, my, 0)) {
    id = kOrderUp;
  } else if (orderDownButton.IsOpaqueAt(mx, my, 0)) {
    id = kOrderDown;
  } else if (exitButton.IsOpaqueAt(mx, my, 0)) {
    id = kExit;
  } else if (mx >= regionLeft && mx < regionRight && my >= regionTop && my < regionBottom) {
    id = kPlace;
  } else {
    for (std::size_t k = 0; k < order.size(); ++k) {
      // Pointer coordinates relative to the stacking place, as the icons carry no offset of their
      // own.
      const int32_t x = mx - order[k].iconX, y = my - order[k].iconY;
      // The visibility button is drawn over the icon, so it is tested first.
      if (visibilityButton.IsOpaqueAt(x, y, 0)) {
        id = kVisibilityBase + static_cast<int32_t>(k);
        break;
      }
      if (RowOf(k).icon.IsOpaqueAt(x, y, 0)) {
        // The edited character's icon gives 0: choosing it again would change nothing.
        id = static_cast<int32_t>(k) == current ? 0 : kIconBase + static_cast<int32_t>(k);
        break;
      }
    }
  }
  // The inner break leaves only the cell loop; the test of id ends the outer one.
  for (int s = 0; s < kSettings && id <= 0; ++s) {
    const OptionSetting* setting = active[static_cast<std::size_t>(s)];
    if (setting == nullptr) continue;
    for (std::size_t o = 0; o < setting->cells.size(); ++o) {
      const ImageRect& cell = setting->cells[o];
      const int64_t left = static_cast<int64_t>(panelX) + cell.x, top = static_cast<int64_t>(panelY) + cell.y;
      // DrawPanel gives cells that cannot be chosen a size of 0, and this test then passes over
      // them.
      if (cell.width > 0 && cell.height > 0 && mx >= left && mx < left + cell.width && my >= top && my < top + cell.height) {
        // Option 5 of setting 2 becomes 256 × 3 + 5 = 773; ApplyChoice divides it again into 773 /
        // 256 - 1 = 2 and the remainder 5.
        id = kOptionBase * (s + 1) + static_cast<int32_t>(o);
        break;
      }
    }
  }
  if (id <= 0 && panel.IsOpaqueAt(mx, my, 0)) id = 0;
  return id;
}

void CBUViewWindow::DrawPanel(UDIB& frame) {
  // UpdateFrame sets choice to kRedraw just before the call; with any other value nothing is
  // drawn. Besides drawing, this decides which cells HitTest will accept.
  if (choice != kRedraw || PanelHidden()) return;
  DrawViewerScene(frame);
  frame.Blt(-1, 0, 0, panel, nullptr, 0);
  Row* row = Edited();
  const bool nude = NudeWear();
  const bool list = HasListGroups();
  const int32_t variant = row != nullptr ? row->settings[kUnderWear].current + 1 : 0;
  const char16_t pose = PoseLetter();
  // The option whose digit is the full level, or -1 when the level table has none.
  int32_t fullLevelOption = -1;
  for (std::size_t i = 0; i < levelTable.size() && fullLevelOption < 0; ++i)
    if (levelTable[i] == kFullLevel) fullLevelOption = static_cast<int32_t>(i);
  if (nude && row != nullptr) {
    // A nude wear has a picture only at the full level, so the choices are moved there before the
    // cells are drawn.
    if (fullLevelOption >= 0) row->settings[kLevel].current = fullLevelOption;
    row->settings[kUnderWear].current = 0;
  }
  // The highlighted level follows the override or the wear table, which may differ from the option
  // last clicked. -1 matches no option.
  const int32_t wearLevel = row != nullptr && !nude ? LevelOptionOfWear() : -1;
  for (int s = 0; s < kSettings; ++s) {
    OptionSetting* setting = active[static_cast<std::size_t>(s)];
    if (setting == nullptr) continue;
    // Every cell gets its whole size back before this drawing decides which ones are offered.
    LayOut(*setting, static_cast<int32_t>(setting->cells.size()), layouts[static_cast<std::size_t>(s)]);
    const int32_t count = static_cast<int32_t>(setting->cells.size());
    for (int32_t o = 0; o < count; ++o) {
      // Frame 0 is an offered option, 1 the chosen one and 2 one without a picture.
      uint32_t cellFrame = o == setting->current ? 1 : 0;
      int32_t mode = kBlendAlpha;
      bool available = true;
      // With list entries, or with nobody edited, there is nothing to probe and each option counts
      // as available.
      if (!list && row != nullptr) {
        switch (s) {
          case kPose: {
            const char16_t letter = poseLetters[static_cast<std::size_t>(o)];
            // A pose is offered when the current variant has a picture at the full level in that
            // pose.
            available = Exists(BodyName(kFullLevel, variant, letter));
            break;
          }
          case kLevel:
            if (nude) {
              available = o == fullLevelOption;
            } else {
              cellFrame = o == wearLevel ? 1 : 0;
              available = Exists(BodyName(levelTable[static_cast<std::size_t>(o)], variant, pose));
            }
            break;
          case kWear:
            // A wear not yet seen is drawn grey and cannot be clicked, though it keeps its normal
            // frame.
            if (!GetWearSeen(GetSystemParameter(), character - 1, row->wears[static_cast<std::size_t>(o)])) mode = kBlendGrey;
            break;
          case kUnderWear:
            if (nude) {
              cellFrame = o == 0 ? 1 : 0;
              available = o == 0;
            } else {
              // Variants are probed at level 0, unlike poses, which are probed at the full level.
              available = Exists(BodyName(0, o + 1, pose));
            }
            break;
          default: break;
        }
      }
      if (!available) {
        cellFrame = 2;
        // A chosen option without a picture hands the choice to the next one, which this loop
        // visits next and may pass on again. The last option has no successor and keeps it.
        if (o == setting->current && o + 1 < count) setting->current = o + 1;
      }
      ImageRect& cell = setting->cells[static_cast<std::size_t>(o)];
      // The position stays, so the cell is still drawn; only the size HitTest relies on is taken
      // away.
      if (!available || mode == kBlendGrey) cell.width = cell.height = 0;
      optionCell.SelectFrame(cellFrame);
      frame.Blt(mode, cell.x, cell.y, optionCell, nullptr, 0);
    }
  }
}

void CBUViewWindow::UpdateFrame(UDIB& frame) {
  CSystemParameter& sp = GetSystemParameter();
  // The dirty rectangle is emptied before the layers update, and the clipping below uses what it
  // holds afterwards.
  sp.ResetDirtyRect();
  bool layersChanged = false;
  if (CGVXXObjectManagerBasic* layers = Layers()) layers->Update(&layersChanged);
  const auto clipToDirty = [&] {
    frame.SetClipRect(sp.dirtyRect.left, sp.dirtyRect.top, sp.dirtyRect.right, sp.dirtyRect.bottom);
  };
  // With the panel hidden only the scene is redrawn, and only when a layer changed. Clearing
  // choice keeps an earlier hover from being acted on.
  if (PanelHidden()) {
    if (layersChanged) {
      clipToDirty();
      DrawViewerScene(frame);
      frame.SetClipRect(0, 0, frame.Width(), frame.Height());
      sp.frameChanged = 1;
    }
    choice = 0;
    return;
  }
  int32_t id = HitTest();
  bool full = false;
  if (viewControl) full |= viewControlWidget.HitTest(id, sp.mouseX, sp.mouseY);
  // While the confirm input is held the picture follows the pointer frame by frame, and the full
  // redraw moves the position pointer along.
  if (id == kPlace && GetGameWindow().IsActive() && platform::IsConfirmInputHeld()) {
    PlaceEdited();
    full = true;
  }
  if (id != choice) {
    full |= choice == kRedraw;
    // |= evaluates its right side even when full is already true; with || the remaining buttons
    // would keep their old frames.
    full |= modeIcon.SelectFrame(id == kModeIcon ? 1 : 0);
    full |= orderUpButton.SelectFrame(id == kOrderUp ? 1 : 0);
    full |= orderDownButton.SelectFrame(id == kOrderDown ? 1 : 0);
    full |= exitButton.SelectFrame(id == kExit ? 1 : 0);
    full |= positionPointer.SelectFrame(id == kPlace ? 1 : 0);
    for (std::size_t k = 0; k < order.size(); ++k) {
      Row& row = rows[order[k].row];
      // Only the hover bit is replaced, so the hidden state survives.
      const int32_t flags = (row.flags & ~kRowHovered) | (id == kVisibilityBase + static_cast<int32_t>(k) ? kRowHovered : 0);
      full |= flags != row.flags;
      row.flags = flags;
      // Frame 2 marks the edited character and must not be overwritten by hovering.
      if (row.icon.frame != 2) full |= row.icon.SelectFrame(id == kIconBase + static_cast<int32_t>(k) ? 1 : 0);
    }
    if (viewControl) full |= viewControlWidget.SetHover(id);
  }
  if (!full) {
    // Nothing moved and no layer changed, so the frame is kept and only the id is remembered. A
    // layer change alone redraws just the dirty rectangle.
    if (!layersChanged) {
      choice = id;
      return;
    }
    clipToDirty();
  }
  // DrawPanel draws only with this value; the id found above takes its place at the end.
  choice = kRedraw;
  DrawPanel(frame);
  if (viewControl) viewControlWidget.Draw(frame);
  for (UDIB* control : {&modeIcon, &orderUpButton, &orderDownButton, &exitButton})
    frame.Blt(-1, 0, 0, *control, nullptr, 0);
  if (const Row* row = Edited()) {
    // The pointer picture is shifted by position times half the region: with half = 100, position
    // 0.5 moves it 50 pixels right and -1 moves it 100 left.
    const int64_t half = (static_cast<int64_t>(regionRight) - regionLeft) / 2;
    frame.Blt(-1, WindowPlace(static_cast<int64_t>(std::floor(row->position * static_cast<double>(half)))), 0,
              positionPointer, nullptr, 0);
  }
  for (std::size_t k = 0; k < order.size(); ++k) {
    Row& row = rows[order[k].row];
    frame.Blt(-1, order[k].iconX, order[k].iconY, row.icon, nullptr, 0);
    // One button picture serves all rows, so its frame is selected anew before each drawing.
    visibilityButton.SelectFrame(static_cast<uint32_t>(row.flags & 3));
    frame.Blt(-1, order[k].iconX, order[k].iconY, visibilityButton, nullptr, 0);
  }
  // Lifts the clip, since a full redraw sets none of its own and relies on finding the whole frame
  // open.
  frame.SetClipRect(0, 0, frame.Width(), frame.Height());
  sp.frameChanged = 1;
  // Kept for ApplyChoice and for the comparison in the next frame.
  choice = id;
}

// ---------------------------------------------------------------------------------------------
// Acting

int32_t CBUViewWindow::ApplyChoice() {
  // Acts on the id the last UpdateFrame left. 0 means stay open, -1 means leave, and an option id
  // that could not be applied is returned to the caller.
  PlayFlags& flags = GetPlayFlags();
  // While the panel is hidden the first confirmation only brings it back; no button is acted on.
  if (flags.current & kPlayWindowsHidden) {
    flags.current &= ~kPlayWindowsHidden;
    choice = kRedraw;
    return 0;
  }
  const int32_t id = choice;
  if (id == 0) return 0;
  if (id == kModeIcon) {
    if (modeIcon.Is32Bit() && modeIcon.Width() > 0) {
      // The core opens the screen; the screen bits alone would leave the game waiting on none.
      RequestSystemScreen(dressMode ? kScreenDress : kScreenFreeSight);
      choice = kRedraw;
    }
    return 0;
  }
  if (id == kOrderUp || id == kOrderDown) {
    // Up means the place before the current one, down the place after it.
    const int32_t other = id == kOrderUp ? current - 1 : current + 1;
    CGVXXObjectManagerBasic* layers = Layers();
    // The layers are swapped first and order follows only if that succeeded, so both keep the same
    // sequence. The icon places stay, current moves with the character, and active stays valid
    // because the rows themselves do not move.
    if (Edited() != nullptr && other >= 0 && static_cast<std::size_t>(other) < order.size() && layers != nullptr &&
        layers->SwapNodes(LayerOf(static_cast<std::size_t>(current)), LayerOf(static_cast<std::size_t>(other))) == 0) {
      std::swap(order[static_cast<std::size_t>(current)].row, order[static_cast<std::size_t>(other)].row);
      current = other;
      choice = kRedraw;
    }
    return 0;
  }
  if (id == kPlace) {
    PlaceEdited();
    choice = kRedraw;
    return 0;
  }
  if (id >= kVisibilityBase && id < kVisibilityBase + static_cast<int32_t>(order.size())) {
    const int32_t k = id - kVisibilityBase;
    // Must come before Edit, which changes current and would lose track of the icon marked until
    // now.
    if (Row* edited = Edited()) edited->icon.SelectFrame(0);
    // Switching a hidden character on also makes it the edited one; switching one off ends
    // editing, even if another character was being edited.
    if (RowOf(static_cast<std::size_t>(k)).flags & kRowHidden) {
      Edit(k);
      ShowPicture();
    } else {
      Edit(-1);
      HideRow(static_cast<std::size_t>(k));
    }
    choice = kRedraw;
    return 0;
  }
  if (id >= kIconBase && id < kIconBase + static_cast<int32_t>(order.size())) {
    if (Row* edited = Edited()) edited->icon.SelectFrame(0);
    Edit(id - kIconBase);
    // Also shows a character that was hidden, since a successful ShowPicture clears its flags.
    ShowPicture();
    choice = kRedraw;
    return 0;
  }
  if (id == kExit) return -1;
  // Ids left below the first option id are offered to the view control.
  if (id < kOptionBase) {
    if (viewControl && viewControlWidget.Click(id)) choice = kRedraw;
    return 0;
  }
  const int32_t s = id / kOptionBase - 1, o = id % kOptionBase;
  if (s < kSettings && ChangeOption(s, o)) {
    choice = kRedraw;
    return 0;
  }
  return id;
}

void CBUViewWindow::Scroll(float step) {
  // Scrolling works only while the panel is visible and free sight is enabled.
  if (PanelHidden() || !GetSystemParameter().freeSightEnabled) return;
  viewControlWidget.Scroll(step);
  choice = kRedraw;
}
