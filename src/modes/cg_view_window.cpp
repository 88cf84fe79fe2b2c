/*
 * Presents the complete entries of one gallery group as scenes of layers, with a small control
 * panel drawn on top. SetGroup stores the group, and LoadImage reads the layout once, selects the
 * group in the gallery and has ShowEntry build the layers. UpdateFrame and ApplyChoice share
 * `choice`: a frame leaves the hit-table value under the cursor there, and ApplyChoice carries it
 * out. Storing kRedraw in it makes the next frame with a visible panel repaint the scene and panel
 * in full.
 */
#include "modes/cg_view_window.h"

#include <algorithm>
#include <climits>
#include <string_view>

#include "graphics/image_loader.h"
#include "modes/viewer_scene.h"
#include "scene/dib_node.h"
#include "scene/gvxx_object_manager_basic.h"
#include "settings/configuration.h"
#include "settings/play_flags.h"
#include "settings/system_parameter.h"

namespace {

// An int32 has at most ten decimal digits: more figures would only draw leading zeros.
constexpr int32_t kMaxFigures = 10;

bool CutInsOn() { return GetSystemParameter().cutInEnabled != 0; }
bool PanelHidden() { return (GetPlayFlags().current & kPlayWindowsHidden) != 0; }

// A decimal integer at the cursor (an optional sign, then digits), held inside the int range;
// 0 when there is none. The cursor stops at the first character that is not part of it.
int32_t ReadInteger(std::u16string_view text, std::size_t& at) {
  // A sign is consumed even when no digit follows, and the result is then 0. For "-12,5" the
  // answer is -12 and the cursor rests on the comma.
  bool negative = false;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  int64_t value = 0;
  // The value is clamped after each digit, so the multiplication stays far inside 64 bits however
  // long the number is, and the remaining digits are still consumed. The lowest result is
  // -INT32_MAX.
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
    value = std::min<int64_t>(value * 10 + (text[at] - u'0'), INT32_MAX);
  return static_cast<int32_t>(negative ? -value : value);
}

// The picture name of a standing-picture image, and the place the text after it gives:
// "name,x,y", "name,x" or "name".
std::u16string SplitPlacedName(std::u16string_view text, int32_t& x, int32_t& y) {
  x = y = 0;
  const std::size_t comma = text.find(u',');
  if (comma == std::u16string_view::npos) return std::u16string(text);
  // "ab01,120,-8" gives "ab01" at 120, -8. With an empty x, as in "ab01,,5", x stays 0, the second
  // comma is skipped and y becomes 5.
  std::size_t at = comma + 1;
  x = ReadInteger(text, at);
  if (at < text.size()) {
    ++at;  // the character that ends x
    y = ReadInteger(text, at);
  }
  return std::u16string(text.substr(0, comma));
}

// A name whose trailing digits follow a 'c' that is not its first character.
bool IsCutInName(std::u16string_view name) {
  // "ev01c02" stops behind the 'c' with end at 5 and counts; "c02" stops at 1 and does not. No
  // digits are needed: "abc" counts too.
  std::size_t end = name.size();
  while (end > 0 && name[end - 1] >= u'0' && name[end - 1] <= u'9') --end;
  return end >= 2 && name[end - 1] == u'c';
}

}  // namespace

void CCGViewWindow::ReadLayout() {
  const ConfigSection* section = GetConfiguration().FindSection(u"cg viewer");
  const char16_t* base = ConfigSection::GetString(section, u"base");
  if (base != nullptr) LoadImageByName(base, image);
  const char16_t* hit = ConfigSection::GetString(section, u"hit table");
  if (hit != nullptr) LoadImageByName(hit, hitTable);
  const char16_t* prefix = ConfigSection::GetString(section, u"bust prefix");
  bustPrefix = prefix != nullptr ? prefix : u"";
  int px = 0, py = 0;
  if (GetConfigIntPair(section, u"panel pos", px, py)) {
    panelX = WindowPlace(px);
    panelY = WindowPlace(py);
  }
  IDIBObject::SetPosition(panelX, panelY);
  LoadImageFromConfig(section, u"prev arrow", prevArrow);
  LoadImageFromConfig(section, u"next arrow", nextArrow);
  LoadImageFromConfig(section, u"cut_in", cutInButton);
  LoadImageFromConfig(section, u"exit", exitButton);
  const char16_t* number = ConfigSection::GetString(section, u"number");
  if (number != nullptr) LoadImageByName(number, digits);
  const int patterns = GetConfigInt(section, u"number patterns");
  // The inner max keeps the upper bound at 1 or more when the picture has no height, because
  // std::clamp requires a low bound that is not above the high one.
  digits.SetFrameCount(static_cast<uint32_t>(std::clamp(patterns, 1, std::max(digits.Height(), 1))));
  const int count = GetConfigInt(section, u"figures");
  // A missing or non-positive setting falls back to two figures; 25 is cut to 10.
  figures = count <= 0 ? 2 : std::min(count, kMaxFigures);
  auto point = [section](const char16_t* key, Point& out) {
    int a = 0, b = 0;
    if (GetConfigIntPair(section, key, a, b)) out = {WindowPlace(a), WindowPlace(b)};
  };
  point(u"now cg no pos", currentNumberPos);
  point(u"now cg no space", currentNumberStep);
  point(u"all thumbs pos", entryCountPos);
  point(u"all thumbs space", entryCountStep);
  // HitAtCursor passes the cursor in game coordinates without subtracting the panel's place, so
  // the table has to carry that place itself.
  hitTable.offsetX = panelX;
  hitTable.offsetY = panelY;
  // Set whatever was found, so the section is read only once and later openings reuse the result.
  loaded = 1;
}

bool CCGViewWindow::LoadImage(const char16_t*) {
  CSystemParameter& sp = GetSystemParameter();
  if (sp.objectManager == nullptr) return false;
  if (!loaded) ReadLayout();
  // Frames 0 and 1 are the plain and hovered looks with cut-ins off, 2 and 3 the same with cut-ins
  // on. The layout must be read first, as it loads this picture.
  cutInButton.SelectFrame(CutInsOn() ? 2 : 0);
  // The completion of the group's entries is worked out before the first complete one is looked
  // for, whoever opens the viewer.
  if (!sp.gallery.HasComplete(page, group) || !sp.gallery.SelectGroup(page, group)) return false;
  choice = kRedraw;
  entryCount = static_cast<int32_t>(std::min<uint32_t>(sp.gallery.EntryCount(), INT32_MAX));
  ShowEntry();
  return true;
}

// The new page and group stay stored even when the answer is false.
bool CCGViewWindow::SetGroup(int32_t newPage, int32_t newGroup) {
  page = newPage;
  group = newGroup;
  return LoadImage(nullptr);
}

void CCGViewWindow::ShowEntry() {
  CSystemParameter& sp = GetSystemParameter();
  CGVXXObjectManagerBasic* layers = sp.objectManager;
  const CGEntry* entry = sp.gallery.CurrentEntry();
  if (layers == nullptr || entry == nullptr) return;
  // The gallery's index counts from 0, the panel's number from 1. It is set before the test for
  // images, so an entry without images still changes the number while the layers stay as they are.
  currentNumber = sp.gallery.CurrentEntryIndex() + 1;
  if (entry->images.empty()) return;
  const std::u16string first = sp.gallery.ImageName(entry->images[0]);
  layers->CreateLayer(entry->kind != 0 ? kLayerBackgroundAlt : kLayerBackground, first.c_str(), 0, 0, 0);
  for (std::size_t i = 1; i < entry->images.size(); ++i) {
    const std::u16string name = sp.gallery.ImageName(entry->images[i]);
    // An empty prefix would match every name and turn all later images into standing pictures,
    // hence the first test.
    if (!bustPrefix.empty() && std::u16string_view(name).substr(0, bustPrefix.size()) == bustPrefix) {
      int32_t x = 0, y = 0;
      const std::u16string picture = SplitPlacedName(name, x, y);
      layers->CreateLayer(kLayerBustup, picture.c_str(), x, y, 0);
    } else {
      layers->CreateLayer(IsCutInName(name) ? kLayerCutIn : kLayerImage, name.c_str(), 0, 0, 0);
    }
  }
}

int32_t CCGViewWindow::HitAtCursor() const {
  const CSystemParameter& sp = GetSystemParameter();
  const int value = hitTable.GetMaskValue(sp.mouseX, sp.mouseY);
  // A negative mask value counts as the next arrow, so a click there moves on to the next CG.
  return value < 0 ? kNext : value;
}

void CCGViewWindow::UpdateFrame(UDIB& frame, UDIB&) {
  CSystemParameter& sp = GetSystemParameter();
  // Reset before the layers update, because clipToDirty reads the rectangle afterwards and should
  // cover this frame's changes.
  sp.ResetDirtyRect();
  bool layerChanged = false;
  if (sp.objectManager != nullptr) sp.objectManager->Update(&layerChanged);
  const auto clipToDirty = [&] {
    frame.SetClipRect(sp.dirtyRect.left, sp.dirtyRect.top, sp.dirtyRect.right, sp.dirtyRect.bottom);
  };
  if (!IsVisible() || PanelHidden()) {
    if (layerChanged) {
      clipToDirty();
      DrawViewerScene(frame);
      frame.SetClipRect(0, 0, frame.Width(), frame.Height());
      sp.frameChanged = 1;
    }
    // With the panel hidden no control can be pending; ApplyChoice brings the panel back first.
    choice = kNothing;
    return;
  }
  const int32_t b = HitAtCursor();
  bool full = false;
  if (b != choice) {
    full = choice == kRedraw;
    // The |= operator evaluates each call, so every control gets its frame; a short-circuiting ||
    // would skip the ones after the first true answer.
    full |= prevArrow.SelectFrame(b == kPrevious ? 1 : 0);
    full |= nextArrow.SelectFrame(b == kNext ? 1 : 0);
    full |= cutInButton.SelectFrame(b == kCutIn ? 1 : 0);
    full |= exitButton.SelectFrame(b == kExit ? 1 : 0);
    // The hover frame was just set to 0 or 1, so adding 2 gives the cut-ins-on pair: hovered and
    // on is frame 3.
    if (CutInsOn()) full |= cutInButton.SelectFrame(cutInButton.frame + 2);
  }
  if (!full) {
    if (!layerChanged) {
      choice = b;
      return;
    }
    clipToDirty();
  }
  // Draw paints only while `choice` is kRedraw, so it is set for the call and replaced by the
  // hovered value at the end. Without a full redraw the clip limits the same drawing to the dirty
  // rectangle.
  choice = kRedraw;
  Draw(frame, panelX, panelY);
  for (UDIB* control : {&prevArrow, &nextArrow, &exitButton, &cutInButton})
    frame.Blt(-1, panelX, panelY, *control, nullptr, 0);
  frame.SetClipRect(0, 0, frame.Width(), frame.Height());
  sp.frameChanged = 1;
  choice = b;
}

void CCGViewWindow::DrawNumber(UDIB& destination, int32_t value, int32_t x, int32_t y,
                               const Point& start, const Point& step) {
  int64_t px = static_cast<int64_t>(x) + start.x, py = static_cast<int64_t>(y) + start.y;
  uint32_t rest = value < 0 ? 0u : static_cast<uint32_t>(value);
  // Digits are placed from the lowest up: 12 with three figures draws 2 at the start, 1 a step
  // further and 0 after that, so a number read left to right needs a negative x step. Higher
  // digits beyond the figures are dropped: 123 in two figures shows 23.
  for (int32_t i = 0; i < figures; ++i, px += step.x, py += step.y, rest /= 10) {
    // A digit the strip has no cell for is left out rather than drawn as another one.
    const uint32_t digit = rest % 10;
    if (digit >= digits.frameCount) continue;
    digits.SelectFrame(digit);
    destination.Blt(-1, WindowPlace(px), WindowPlace(py), digits, nullptr, 0);
  }
}

void CCGViewWindow::Draw(UDIB& destination, int32_t atX, int32_t atY) {
  if (!IsVisible() || PanelHidden() || choice != kRedraw) return;
  DrawViewerScene(destination);
  destination.Blt(-1, atX, atY, image, nullptr, 0);
  DrawNumber(destination, currentNumber, atX, atY, currentNumberPos, currentNumberStep);
  DrawNumber(destination, entryCount, atX, atY, entryCountPos, entryCountStep);
}

int32_t CCGViewWindow::ApplyChoice() {
  PlayFlags& flags = GetPlayFlags();
  // While the windows are hidden, a click only shows the panel again; the choice is not carried
  // out.
  if (flags.current & kPlayWindowsHidden) {
    flags.current &= ~kPlayWindowsHidden;
    choice = kRedraw;
    return 0;
  }
  if (choice <= 0) return choice;
  const int32_t r = choice;
  choice = kRedraw;
  CSystemParameter& sp = GetSystemParameter();
  switch (r) {
    case kPrevious:
    case kNext:
      // When the gallery has no entry further in that direction, the viewer closes instead of
      // wrapping round.
      if (!(r == kPrevious ? sp.gallery.PrevEntry() : sp.gallery.NextEntry())) return kClose;
      ShowEntry();
      return r;
    case kCutIn: {
      sp.cutInEnabled = CutInsOn() ? 0 : 1;
      // The setting is flipped first, since the call passes its new state on. The scene is built
      // again only when ShowLayersOfType answers true.
      if (sp.objectManager != nullptr && sp.objectManager->ShowLayersOfType(kLayerCutIn, CutInsOn())) ShowEntry();
      return kCutIn;
    }
    // The exit control and any other positive value of the hit table close the viewer.
    default:
      return kClose;
  }
}
