// The slot viewer: its layout, the slot details drawn into the screen's frame and the
// confirmation panel with its ok and cancel buttons.
#include "ui/screens/slot_viewer.h"

#include <string>
#include <vector>

#include "graphics/image_loader.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"
#include "ui/screens/screen_sound.h"

namespace {

// The digit strip: cells 0 to 9, then '/' and ':'.
constexpr uint32_t kNumberCells = 12;
constexpr uint32_t kSlashCell = 10;
constexpr uint32_t kColonCell = 11;
// The cell of "ok" and "cancel" whose opaque pixels are the buttons.
constexpr uint32_t kHitCell = 2;

const ConfigSection* ViewerSection() { return GetConfiguration().FindSection(u"slot viewer"); }

// False both when the key has no name and when the named image fails to load.
bool LoadPicture(const ConfigSection* s, const char16_t* key, UDIB& surface) {
  const char16_t* name = ConfigSection::GetString(s, key);
  return name && LoadImageByName(name, surface);
}

}  // namespace

// Only a missing base picture leaves the layout unloaded and open to another try. A failure
// further down just drops that part, since loaded is set at the end regardless.
void USlotViewer::LoadLayout() {
  if (loaded) return;
  const ConfigSection* s = ViewerSection();
  if (!LoadPicture(s, u"base", base)) return;
  const CSystemParameter& sp = GetSystemParameter();
  // Centres the panel: a 600 wide base in a 1280 wide game starts at 640 - 300 = 340.
  base.offsetX = sp.gameWidth / 2 - base.Width() / 2;
  base.offsetY = sp.gameHeight / 2 - base.Height() / 2;

  LoadImageFromConfig(s, u"no header", noHeader);
  for (UDIB* button : {&ok, &cancel}) {
    if (!LoadImageFromConfig(s, button == &ok ? u"ok" : u"cancel", *button)) continue;
    // The offsets a button has after loading count from the panel's corner. Adding the base offset
    // turns them into screen positions, which both the drawing and the hit test use, so the base
    // must be placed first.
    button->offsetX += base.offsetX;
    button->offsetY += base.offsetY;
  }

  if (LoadPicture(s, u"numbers", numbers)) numbers.SetFrameCount(kNumberCells);
  const int zones = GetConfigInt(s, u"time zone numbers");
  if (LoadPicture(s, u"time zone", timeZone) && zones > 0) timeZone.SetFrameCount(static_cast<uint32_t>(zones));
  calendar.Load(s);

  textReady = false;
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<int> fontSize;
  // The text is optional: a missing area or an unusable font size leaves textReady false, and
  // DrawText then draws nothing.
  if (GetConfigRect(s, u"text area", x, y, width, height) && GetConfigIntList(s, u"font size", fontSize) &&
      fontSize.size() >= 3 && fontSize[0] > 0 && fontSize[1] >= 0 && fontSize[2] >= 0) {
    const ConfigSection* defaultFont = GetConfiguration().FindSection(u"default font");
    const char16_t* privateName = ConfigSection::GetString(defaultFont, u"eudcfontface");
    std::u16string privatePath;
    // A private font outside the game folder is left out; the main font still serves.
    const bool privateOk = privateName && ResolvePrivateFontPath(privateName, privatePath);
    const int lineLength = GetConfigInt(defaultFont, u"line length");
    // The order matters: the text is set up with the address of the font, so the font has to be
    // created first. A text surface that is not 32-bit is refused.
    if (font.Create(fontSize[0], 400, u"ＭＳ ゴシック", privateOk ? privatePath.c_str() : nullptr) &&
        text.Setup(width, height, &font, static_cast<uint32_t>(lineLength > 0 ? lineLength : 0),
                   static_cast<uint32_t>(fontSize[1]), static_cast<uint32_t>(fontSize[2])) &&
        text.Is32Bit()) {
      text.offsetX = x;
      text.offsetY = y;
      text.SetOutline(GetConfigInt(s, u"font edge") != 0);
      textReady = true;
    }
  }

  // A colour of 0 counts as not set and becomes 0xFFFFFFFF.
  const uint32_t colour = GetConfigUnsigned(s, u"text color");
  textColor = colour == 0 ? 0xFFFFFFFFu : colour;
  loaded = 1;
}

// The backdrop is borrowed and doubles as the open flag, so it must live until Decide clears it.
// The -2 differs from every value UpdateHover can compute, which makes the first update draw the
// panel even with the cursor on no button.
void USlotViewer::Open(const SlotPageEntry& /*entry*/, UDIB* backdropSurface) {
  LoadLayout();
  backdrop = backdropSurface;
  hovered = -2;
}

bool USlotViewer::UpdateHover(UDIB& frame, int32_t cursorX, int32_t cursorY) {
  int32_t h = -1;
  // The hit test reads its own cell, so the result does not depend on the frame a button shows.
  // Where both buttons are opaque, ok wins.
  if (ok.IsOpaqueAt(cursorX, cursorY, kHitCell))
    h = 0;
  else if (cancel.IsOpaqueAt(cursorX, cursorY, kHitCell))
    h = 1;
  if (h == hovered) return false;
  hovered = h;
  ok.SelectFrame(h == 0 ? 1 : 0);
  cancel.SelectFrame(h == 1 ? 1 : 0);
  // The backdrop goes first to wipe the panel drawn before; the buttons come after the base, which
  // would otherwise cover them.
  if (backdrop) frame.Blt(kBlendCopy, 0, 0, *backdrop, nullptr, 0);
  frame.Blt(-1, 0, 0, base, nullptr, 0);
  frame.Blt(-1, 0, 0, ok, nullptr, 0);
  frame.Blt(-1, 0, 0, cancel, nullptr, 0);
  // Leaving a button redraws the panel in silence.
  if (h >= 0) GetScreenSound().PlaySystemSound(u"check");
  GetSystemParameter().frameChanged = 1;
  return true;
}

// Both -1 and -2 leave the panel open. Clearing the backdrop is what closes it, and the caller
// acts on the returned button.
int32_t USlotViewer::Decide() {
  if (hovered < 0) return -1;
  backdrop = nullptr;
  if (hovered == 1) GetScreenSound().PlaySystemSound(u"cancel");
  return hovered;
}

// Goes through Decide as if the cancel button were hovered, so the sound and the closing are the
// same wherever the cursor is.
int32_t USlotViewer::Cancel() {
  hovered = 1;
  return Decide();
}

// The digits come out last first, so a negative step makes the number read normally: 125 at x 100
// with step -20 puts 5 at 100, 2 at 80 and 1 at 60. A negative value is drawn as 0.
void USlotViewer::DrawDigits(UDIB& frame, int32_t value, int32_t x, int32_t y, int32_t step) {
  // From the last digit; 0 draws one "0".
  uint32_t rest = value < 0 ? 0u : static_cast<uint32_t>(value);
  do {
    numbers.SelectFrame(rest % 10);
    frame.Blt(kBlendAlpha, x, y, numbers, nullptr, 0);
    x += step;
    rest /= 10;
  } while (rest != 0);
}

// Draws from left to right for a positive step: "12/05" at x 50 with step 10 uses cells 1, 2, 10,
// 0, 5 at 50 to 90. An empty string, a leading '-' or a missing position draws nothing.
void USlotViewer::DrawCharacters(UDIB& frame, const std::u16string& characters, const char16_t* posKey,
                                 const char16_t* offsetKey, char16_t separator, uint32_t separatorCell) {
  const ConfigSection* s = ViewerSection();
  int x = 0, y = 0;
  if (characters.empty() || characters[0] == u'-' || !GetConfigIntPair(s, posKey, x, y)) return;
  const int step = GetConfigInt(s, offsetKey);
  for (const char16_t c : characters) {
    // Any other character repeats the cell before it.
    if (c >= u'0' && c <= u'9')
      numbers.SelectFrame(static_cast<uint32_t>(c - u'0'));
    else if (c == separator)
      numbers.SelectFrame(separatorCell);
    frame.Blt(kBlendAlpha, x, y, numbers, nullptr, 0);
    x += step;
  }
}

// Picks one of three styles, the special picture before the plain ones. With a border of 30, day
// 60 shows special frame 2, and day 0 shows frame 0; without a border day 0 draws nothing.
void USlotViewer::DrawDay(UDIB& frame, int32_t day) {
  if (day < 0) return;
  if (calendar.daySpBorder > 0 && day % calendar.daySpBorder == 0) {
    calendar.daySp.SelectFrame(static_cast<uint32_t>(day / calendar.daySpBorder));
    frame.Blt(-1, 0, 0, calendar.daySp, nullptr, 0);
    return;
  }
  if (day == 0) return;
  if (calendar.dayNoOffset != 0) {
    frame.Blt(-1, 0, 0, calendar.dayUnit, nullptr, 0);
    int32_t x = 0;
    // Last digit first again, from x 0: day 12 with an offset of -16 puts 2 at 0 and 1 at -16.
    for (int32_t rest = day; rest != 0; rest /= 10) {
      calendar.dayNo.SelectFrame(static_cast<uint32_t>(rest % 10));
      frame.Blt(-1, x, 0, calendar.dayNo, nullptr, 0);
      x += calendar.dayNoOffset;
    }
    return;
  }
  // Weeks and weekdays both count from 0, so day 10 shows week frame 1 and weekday frame 3.
  calendar.weekNo.SelectFrame(static_cast<uint32_t>(day / 7));
  frame.Blt(-1, 0, 0, calendar.weekNo, nullptr, 0);
  calendar.weekDay.SelectFrame(static_cast<uint32_t>(day % 7));
  frame.Blt(-1, 0, 0, calendar.weekDay, nullptr, 0);
}

void USlotViewer::DrawText(const SlotPageEntry& entry, UDIB& frame) {
  if (!textReady) return;
  // The names are expanded in a copy; the entry keeps its stored text.
  std::u16string shown = entry.preview.text;
  GetSystemParameter().ExpandNames(shown);
  // One text object serves every slot, so it is reset before the next message goes in.
  text.Reset();
  text.SetText(shown);
  text.RevealAll();
  frame.Blt(kBlendTint, 0, 0, text, nullptr, textColor);
}

void USlotViewer::DrawSlotDetails(const SlotPageEntry& entry, UDIB& frame, const UDIB* canvas) {
  LoadLayout();
  if (!loaded) return;
  const ConfigSection* s = ViewerSection();
  const CSystemParameter& sp = GetSystemParameter();
  int x = 0, y = 0;

  // The thumbnail is cut out of the canvas, so the slot's picture must already be drawn there. The
  // source corner is the entry's position plus the data screen's interval: 100 and 8 give 108.
  if (canvas && GetConfigIntPair(s, u"thumbnail", x, y)) {
    const ConfigSection* dataScreen = GetConfiguration().FindSection(u"data screen");
    const ImageRect thumbnail{entry.thumbnailX + GetConfigInt(dataScreen, u"thumb interval x"),
                              entry.thumbnailY + GetConfigInt(dataScreen, u"thumb interval y"), sp.thumbnailWidth,
                              sp.thumbnailHeight};
    frame.Blt(kBlendCopy, x, y, *canvas, &thumbnail, 0);
  }

  if (GetConfigIntPair(s, u"slot no pos", x, y)) {
    frame.Blt(-1, 0, 0, noHeader, nullptr, 0);
    DrawDigits(frame, entry.slot, x, y, GetConfigInt(s, u"slot no offset"));
  }
  DrawCharacters(frame, entry.preview.date, u"date pos", u"date offset", u'/', kSlashCell);
  DrawCharacters(frame, entry.preview.time, u"time pos", u"time offset", u':', kColonCell);
  DrawDay(frame, entry.preview.register0);
  // The register is the frame number itself; a negative one means no time of day.
  if (entry.preview.register1 >= 0 && GetConfigIntPair(s, u"time in game pos", x, y)) {
    timeZone.SelectFrame(static_cast<uint32_t>(entry.preview.register1));
    frame.Blt(kBlendAlpha, x, y, timeZone, nullptr, 0);
  }
  DrawText(entry, frame);
}
