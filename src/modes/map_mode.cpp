// The map: loading its layout once, its first picture, the place lit under the cursor, the
// opened place with its event icons, the nine buttons and the decision.
#include "modes/map_mode.h"

#include <bit>
#include <string>

#include "graphics/image_loader.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"

namespace {

// Runs the map in two states: closed, where `hovered` is a place number from the hit table, and
// opened, where it is an icon of the opened place; in both, buttons take the numbers from
// kButtonBase up. Open loads the layout until that has succeeded once, then refreshes icons and
// base pictures at each call. Update works out the hovered number and calls Redraw only when it
// changes. Decide stores a result, or fills iconRects and calls OpenPlace, and Update then tests
// the cursor against those rectangles until ClosePlace. HasFile tells whether the places come from
// the map-information file or from the section.
constexpr const char16_t* kButtonKeys[CMapMode::kButtonCount] = {
    u"next time",   u"qsave button", u"qload button", u"save button", u"load button",
    u"config button", u"item button", u"log button",  u"dress button"};
// Counted keys ("plase%d base pos", "ch%d", ...) stop at the first missing one; this bounds them.
constexpr int32_t kMaxCounted = 1024;

bool LoadNamed(const ConfigSection* section, const std::u16string& key, UDIB& surface) {
  const char16_t* name = ConfigSection::GetString(section, key);
  return name && name[0] && LoadImageByName(name, surface);
}

void DrawOwn(UDIB& target, const UDIB& picture, int32_t x = 0, int32_t y = 0) {
  if (picture.frameCount > 0 || picture.pixels) target.Blt(-1, x, y, picture, nullptr, 0);
}

// A number outside the frames leaves the current frame as it is. n is 64-bit so that a large value
// is tested before it is narrowed.
void ShowFrame(UDIB& picture, int64_t n) {
  if (n >= 0 && n < picture.frameCount) picture.SelectFrame(static_cast<uint32_t>(n));
}

bool Contains(const CMapMode::Rect& r, int32_t x, int32_t y) {
  return x >= r.x && y >= r.y && x - r.x < r.width && y - r.y < r.height;
}

}  // namespace

// Looked up at each call and never kept, because the script's variables can move. Without a name
// in the section the day is register 0.
int32_t* CMapMode::DayVariable() {
  CScript& script = GetSystemParameter().script;
  return dayName.empty() ? script.ReferRegister(0) : script.ReferVariable(dayName.c_str());
}

// A false return leaves `loaded` unset in Open, so the next Open runs all of this again; the lists
// are therefore cleared before they are filled.
bool CMapMode::LoadLayout(const ConfigSection* section) {
  if (const char16_t* path = ConfigSection::GetString(section, u"outsource"); path && path[0]) {
    if (!information.Load(path)) return false;
  }
  calendar.Load(section);
  const char16_t* day = ConfigSection::GetString(section, u"day");
  dayName = day ? day : u"";
  if (LoadNamed(section, u"time zone image", timeZoneImage)) {
    GetConfigIntPair(section, u"time zone image pos", timeZoneX, timeZoneY);
    timeZoneImage.offsetX = timeZoneX;
    timeZoneImage.offsetY = timeZoneY;
    // The file must have been read by now, since its time zones give the number of frames. With
    // none, the whole picture is one frame.
    const int32_t zones = information.TimeZoneCount();
    timeZoneImage.SetFrameCount(static_cast<uint32_t>(zones > 0 ? zones : 1));
  }
  for (int32_t i = 0; i < kButtonCount; ++i) {
    UDIB& button = buttons[static_cast<std::size_t>(i)];
    UDIB& mask = buttonMasks[static_cast<std::size_t>(i)];
    if (!LoadImageFromConfig(section, kButtonKeys[i], button)) {
      button.Release();
      continue;
    }
    // The mask is named after the button's picture, the first field of its value.
    std::u16string name = ConfigSection::GetString(section, kButtonKeys[i]);
    // A value of "next, 10, 20" gives "next" and so the mask "next_hit". A value without a
    // separator is taken whole, since npos as a length reaches to the end.
    name = name.substr(0, name.find_first_of(u", \t"));
    if (!LoadImageByName((name + u"_hit").c_str(), mask)) return false;
    mask.offsetX = button.offsetX;
    mask.offsetY = button.offsetY;
  }
  placePictures.clear();
  // With a file the place pictures count from 1 and a missing one fails the layout. The section's
  // own places, characters and result names below are then not read.
  if (HasFile()) {
    placePictures.resize(static_cast<std::size_t>(information.PlaceCount()));
    for (int32_t n = 0; n < information.PlaceCount(); ++n)
      if (!LoadImageByName(NumberedKey(u"plase_", n + 1).c_str(), placePictures[static_cast<std::size_t>(n)]))
        return false;
    return true;
  }
  placePositions.clear();
  for (int32_t n = 0; n < kMaxCounted; ++n) {
    UEXMapConfiguration::Point p;
    if (!GetConfigIntPair(section, NumberedKey(u"plase", n, u" base pos"), p.x, p.y)) break;
    placePositions.push_back(p);
  }
  int32_t nameX = 0, nameY = 0;
  GetConfigIntPair(section, u"place name pos", nameX, nameY);
  // Pictures, records and positions have the same length here and share the place number as index,
  // which Redraw and DrawCharacters rely on. A place without a picture or a state still keeps its
  // slot.
  placePictures.resize(placePositions.size());
  placeRecords.assign(placePositions.size(), {});
  for (std::size_t n = 0; n < placePositions.size(); ++n) {
    UDIB& picture = placePictures[n];
    if (LoadImageByName(NumberedKey(u"plase", static_cast<int32_t>(n)).c_str(), picture)) {
      picture.offsetX = placePositions[n].x + nameX;
      picture.offsetY = placePositions[n].y + nameY;
    }
    if (const char16_t* state = ConfigSection::GetString(section, NumberedKey(u"plase", static_cast<int32_t>(n), u" state"));
        state && state[0]) {
      placeRecords[n].used = true;
      placeRecords[n].stateName = state;
    }
  }
  characters.clear();
  for (int32_t n = 0; n < kMaxCounted; ++n) {
    const std::u16string key = NumberedKey(u"ch", n);
    if (!ConfigSection::GetString(section, key)) break;
    Character& c = characters.emplace_back();
    LoadNamed(section, key, c.picture);
    c.mask = GetConfigUnsigned(section, key + u" mask");
  }
  layouts.clear();
  // A state value has 32 bits, so at most 32 characters can be counted in it. layouts[k - 1] holds
  // the k positions used when k stand together: for k = 3 they come from "icon1/3 pos" to "icon3/3
  // pos".
  const int32_t maxCharacters = std::min(GetConfigInt(section, u"max characters"), 32);
  for (int32_t k = 1; k <= maxCharacters; ++k) {
    std::vector<UEXMapConfiguration::Point>& layout = layouts.emplace_back(static_cast<std::size_t>(k));
    for (int32_t j = 1; j <= k; ++j) {
      const std::u16string key = NumberedKey(u"icon", j, u"/") + NumberedKey(u"", k, u" pos");
      GetConfigIntPair(section, key, layout[static_cast<std::size_t>(j - 1)].x, layout[static_cast<std::size_t>(j - 1)].y);
    }
  }
  for (int32_t n = 0; n < UEXMapConfiguration::kCountLimit; ++n) {
    const char16_t* name = ConfigSection::GetString(section, NumberedKey(u"result", n));
    if (!name || !information.SetResultVariable(name, n)) break;
  }
  return true;
}

// The first range holding the value wins, both ends included: with ranges 0 to 5 and 6 to 11, a
// value of 7 picks number 1. Once a range is picked its three pictures are required; there is no
// falling back to the plain ones.
bool CMapMode::LoadBases(const ConfigSection* section) {
  int32_t range = -1;
  if (information.HasTimeZoneVariable() && information.TimeZoneValue() != -1) {
    const int32_t v = information.TimeZoneValue();
    for (int32_t n = 0; n < kMaxCounted; ++n) {
      int lo = 0, hi = 0;
      if (!GetConfigIntPair(section, NumberedKey(u"time range", n), lo, hi)) break;
      if (lo <= v && v <= hi) {
        range = n;
        break;
      }
    }
  }
  if (range >= 0)
    return LoadNamed(section, NumberedKey(u"base by time", range), image) &&
           LoadNamed(section, NumberedKey(u"base over by time", range), baseOver) &&
           LoadNamed(section, NumberedKey(u"base on by time", range), baseOn);
  return LoadNamed(section, u"base", image) && LoadNamed(section, u"base over", baseOver) &&
         LoadNamed(section, u"base on", baseOn);
}

bool CMapMode::Open(UDIB& target) {
  const ConfigSection* section = GetConfiguration().FindSection(u"map phase");
  hovered = kNoItem;
  opened = false;
  openedPlace = -1;
  iconRects.clear();
  if (!loaded) {
    if (!LoadLayout(section)) return false;
    loaded = true;
  }
  // Must come before the time-zone frame is chosen below, because it works out TimeZoneIndex for
  // the present value of the variable.
  if (!information.Update()) return false;
  if (!LoadNamed(section, u"hit table", hitTable)) return false;
  if (!LoadBases(section)) return false;
  if (!LoadNamed(section, u"frame", framePicture)) framePicture.Release();
  if (information.TimeZoneIndex() >= 0) ShowFrame(timeZoneImage, information.TimeZoneIndex());
  // OpenPlace may have left this button on its disabled frame, and DrawButtons does not reset
  // disabled buttons, so it is put back here first.
  ShowFrame(buttons[0], 0);
  target.Blt(kBlendCopy, 0, 0, image, nullptr, 0);
  DrawOverlays(target);
  DrawButtons(target, true);
  return true;
}

void CMapMode::DrawDay(UDIB& target) {
  int32_t* variable = DayVariable();
  if (!variable || *variable < 0) return;
  const int64_t d = *variable;
  // A day that divides evenly, 0 included, shows a picture of its own in place of the counter:
  // with a border of 10, day 20 shows frame 2.
  if (calendar.daySpBorder > 0 && d % calendar.daySpBorder == 0) {
    ShowFrame(calendar.daySp, d / calendar.daySpBorder);
    DrawOwn(target, calendar.daySp);
    return;
  }
  if (d <= 0) return;
  ShowFrame(calendar.weekNo, d / 7);
  ShowFrame(calendar.weekDay, d % 7);
  DrawOwn(target, calendar.weekNo);
  DrawOwn(target, calendar.weekDay);
  DrawOwn(target, calendar.dayUnit);
  if (calendar.dayNoOffset == 0) return;
  int64_t x = 0;
  // Digits are drawn from the units up, each one dayNoOffset further: 17 puts the 7 at 0 and the 1
  // at one offset, so a negative offset writes leftwards.
  for (int64_t rest = d; rest > 0; rest /= 10, x += calendar.dayNoOffset) {
    ShowFrame(calendar.dayNo, rest % 10);
    DrawOwn(target, calendar.dayNo, static_cast<int32_t>(x));
  }
}

void CMapMode::DrawOverlays(UDIB& target) {
  DrawOwn(target, framePicture);
  DrawOwn(target, timeZoneImage);
  DrawDay(target);
}

void CMapMode::DrawButtons(UDIB& target, bool reset) {
  for (UDIB& button : buttons) {
    if (button.frameCount == 0) continue;
    if (reset && button.frame != kDisabledFrame) button.SelectFrame(0);
    DrawOwn(target, button);
  }
}

void CMapMode::DrawCharacters(UDIB& target, int32_t place) {
  const PlaceRecord& record = placeRecords[static_cast<std::size_t>(place)];
  if (!record.used) return;
  int32_t* state = GetSystemParameter().script.ReferVariable(record.stateName.c_str());
  if (!state) return;
  // Each set bit counts as one character present: 5 (binary 101) gives n = 2 and so layouts[1]. A
  // count without a layout draws nobody.
  const uint32_t m = static_cast<uint32_t>(*state);
  const int n = std::popcount(m);
  if (n == 0 || static_cast<std::size_t>(n) > layouts.size()) return;
  const std::vector<UEXMapConfiguration::Point>& layout = layouts[static_cast<std::size_t>(n - 1)];
  const UEXMapConfiguration::Point& at = placePositions[static_cast<std::size_t>(place)];
  std::size_t k = 0;
  // Positions are handed out in list order, not by bit number. Several characters may share a bit,
  // so k is checked against the layout as well.
  for (const Character& c : characters) {
    if ((c.mask & m) == 0) continue;
    if (k >= layout.size()) break;
    DrawOwn(target, c.picture, at.x + layout[k].x, at.y + layout[k].y);
    ++k;
  }
}

void CMapMode::Update(UDIB& frame) {
  CSystemParameter& sp = GetSystemParameter();
  int32_t next = kNoItem;
  if (!opened) {
    const int32_t value = hitTable.Is8Bit() ? hitTable.GetMaskValue(sp.mouseX, sp.mouseY) : -1;
    next = value >= 0 ? value : kNoItem;
  } else {
    // There is no break, so where icons overlap the later one wins, which is also the one Redraw
    // draws on top.
    for (std::size_t i = 0; i < iconRects.size(); ++i)
      if (Contains(iconRects[i], sp.mouseX, sp.mouseY)) next = static_cast<int32_t>(i);
  }
  for (int32_t i = 0; i < kButtonCount; ++i) {
    const UDIB& button = buttons[static_cast<std::size_t>(i)];
    const UDIB& mask = buttonMasks[static_cast<std::size_t>(i)];
    if (button.frameCount == 0 || button.frame == kDisabledFrame || !mask.Is8Bit()) continue;
    // The mask lies at its draw offset, which IsMaskSet takes off the cursor.
    if (mask.IsMaskSet(sp.mouseX, sp.mouseY)) {
      next = kButtonBase + i;
      break;
    }
  }
  if (next == hovered) return;
  hovered = next;
  Redraw(frame);
}

void CMapMode::Redraw(UDIB& frame) {
  CSystemParameter& sp = GetSystemParameter();
  if (!opened) {
    frame.ComposeByMask(hovered >= 0 && hovered < kButtonBase ? hovered : -1, hitTable, image, baseOver);
    const int32_t j = hovered;
    if (j >= 0 && HasFile() && j < information.PlaceCount()) {
      int32_t px = 0, py = 0;
      information.GetPlacePosition(j, px, py);
      DrawOwn(frame, placePictures[static_cast<std::size_t>(j)], px, py);
      const std::vector<UEXMapConfiguration::Icon>& icons = information.GetPlaceIcons(j);
      for (std::size_t k = 0; k < icons.size(); ++k) {
        int32_t ix = 0, iy = 0;
        if (!information.GetIconPosition(j, static_cast<int32_t>(k), ix, iy)) continue;
        // The list is const, but the frame shown is kept in the picture itself. It is set to 0
        // here because an opened place may have left the icon on frame 1.
        UDIB& picture = const_cast<UDIB&>(icons[k].picture);
        ShowFrame(picture, 0);
        DrawOwn(frame, picture, px + ix, py + iy);
      }
    } else if (j >= 0 && !HasFile() && static_cast<std::size_t>(j) < placePositions.size()) {
      DrawOwn(frame, placePictures[static_cast<std::size_t>(j)]);
      DrawCharacters(frame, j);
    }
  } else {
    frame.ComposeByMask(openedPlace, hitTable, image, baseOn);
    int32_t px = 0, py = 0;
    information.GetPlacePosition(openedPlace, px, py);
    if (openedPlace >= 0 && static_cast<std::size_t>(openedPlace) < placePictures.size())
      DrawOwn(frame, placePictures[static_cast<std::size_t>(openedPlace)], px, py);
    const std::vector<UEXMapConfiguration::Icon>& icons = information.GetPlaceIcons(openedPlace);
    for (std::size_t k = 0; k < icons.size() && k < iconRects.size(); ++k) {
      UDIB& picture = const_cast<UDIB&>(icons[k].picture);
      ShowFrame(picture, static_cast<int32_t>(k) == hovered ? 1 : 0);
      DrawOwn(frame, picture, iconRects[k].x, iconRects[k].y);
    }
  }
  DrawOverlays(frame);
  for (int32_t i = 0; i < kButtonCount; ++i) {
    UDIB& button = buttons[static_cast<std::size_t>(i)];
    if (button.frameCount == 0) continue;
    if (button.frame != kDisabledFrame) {
      const uint32_t wanted = hovered == kButtonBase + i ? 1u : 0u;
      // The frame left from the last draw tells whether the cursor has just entered the button, so
      // the sound plays once on entry and not at each redraw.
      if (wanted < button.frameCount && wanted != button.frame) {
        button.SelectFrame(wanted);
        if (wanted == 1) GetModeSound().PlaySystemSound(u"check");
      }
    }
    DrawOwn(frame, button);
  }
  sp.frameChanged = 1;
}

void CMapMode::Draw(UDIB& target, bool full) {
  target.Blt(kBlendCopy, 0, 0, image, nullptr, 0);
  DrawOverlays(target);
  if (full) DrawButtons(target, false);
}

bool CMapMode::Decide() {
  const int32_t h = hovered;
  if (h < 0) return false;
  if (opened) {
    const std::vector<UEXMapConfiguration::Icon>& icons = information.GetPlaceIcons(openedPlace);
    if (static_cast<std::size_t>(h) >= icons.size()) return false;
    // The result is the icon's event number, not its index in the list.
    information.SetFirstResult(icons[static_cast<std::size_t>(h)].event);
    return true;
  }
  if (!HasFile()) {
    information.SetFirstResult(h);
    return true;
  }
  if (h >= information.PlaceCount()) return true;
  const std::vector<UEXMapConfiguration::Icon>& icons = information.GetPlaceIcons(h);
  if (icons.empty()) return false;
  int32_t px = 0, py = 0;
  information.GetPlacePosition(h, px, py);
  // Filled before OpenPlace, since from then on Update tests these rectangles and Redraw draws at
  // them. Index k must match the icon list. The size is that of one cell, not of the two-frame
  // picture.
  iconRects.clear();
  for (std::size_t k = 0; k < icons.size(); ++k) {
    int32_t ix = 0, iy = 0;
    information.GetIconPosition(h, static_cast<int32_t>(k), ix, iy);
    iconRects.push_back({px + ix, py + iy, icons[k].picture.cellWidth, icons[k].picture.cellHeight});
  }
  OpenPlace();
  return false;
}

void CMapMode::OpenPlace() {
  if (opened) return;
  // `hovered` still holds the place number here and must be copied before it is overwritten.
  // kItemSpent then makes the next Update see a change and redraw in the new state.
  openedPlace = hovered;
  opened = true;
  hovered = kItemSpent;
  if (buttons[0].frameCount > kDisabledFrame) buttons[0].SelectFrame(kDisabledFrame);
}

void CMapMode::ClosePlace() {
  if (!opened) return;
  opened = false;
  openedPlace = -1;
  hovered = kItemSpent;
  iconRects.clear();
  ShowFrame(buttons[0], 0);
}
