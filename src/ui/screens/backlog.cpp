// The backlog screen: its layout, the four rows decoded from the script's message history at each
// scroll, the scroll bar's knob, the hover test by geometry and opacity, and the voice replay.
#include "ui/screens/backlog.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/image_loader.h"
#include "platform/clock/clock.h"
#include "platform/keystate/key_state.h"
#include "script/script.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"
#include "ui/screens/screen_sound.h"

namespace {

// Opening the screen composes a fixed background into the canvas, takes a count of the history and
// fills the rows with its newest messages. Each update turns the mouse position into a control or
// row id and keeps it in selectedId, which Act then reads to scroll or to replay voices. Scrolling
// rebuilds the rows and the knob, then leaves kActionNone in selectedId; the hit test does not
// return that value, so the next update redraws even under a still mouse. Drawing starts from the
// canvas, so nothing of the previous frame has to be erased.
constexpr int32_t kNameY = 12;
constexpr uint32_t kEmptyTextColour = 0xFFFF;  // red and green 255, in colour-reference order

// A setting written 0xRRGGBB, in the colour-reference order of the text surfaces.
uint32_t ColourReference(uint32_t rgb) {
  // Red and blue change places and the top byte is dropped: 0x112233 becomes 0x332211.
  return ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

void LoadPicture(const ConfigSection* section, const char16_t* key, UDIB& surface) {
  const char16_t* name = ConfigSection::GetString(section, key);
  // A missing key or a failed load empties the surface, so a picture it held before cannot linger.
  if (!name || !LoadImageByName(name, surface)) surface.Release();
}

std::u16string Expanded(const char16_t* text) {
  std::u16string s = text ? text : u"";
  GetSystemParameter().ExpandNames(s);
  return s;
}

}  // namespace

void UBackLog::LoadLayout() {
  const ConfigSection* s = SelectSection(u"log screen");
  if (LoadSprite(u"bar", bar)) {
    // The picture holds two columns side by side. The cell is set to the right one; Draw cuts the
    // knob out of the left one with its own rectangle.
    bar.cellX = bar.Width() / 2;
    bar.cellY = 0;
    bar.cellWidth = bar.Width() / 2;
    bar.cellHeight = bar.Height();
  }
  // Both show frames 0 and 1.
  LoadStrip(u"up button", upButton, 2);
  LoadStrip(u"down button", downButton, 2);
  LoadSprite(u"logo", logo);
  LoadPicture(s, u"voice icon", voiceIcon);
  LoadPicture(s, u"voice frame", voiceFrame);
  voiceColour = GetConfigUnsigned(s, u"voice color");
  // The speaker's colour comes from the message window's section, not from this screen's own.
  nameColour = GetConfigUnsigned(GetConfiguration().FindSection(u"message window"), u"name color");
  rowVoices.fill(RowVoices{});
  SetLoaded();
}

bool UBackLog::Open(int32_t id, UDIB* backdropSurface, UDIB* canvasSurface, UDIB* spare) {
  // The layout is read on the first opening and kept for later ones; everything below is redone
  // each time.
  if (!IsLoaded()) LoadLayout();
  BeginOpen(id, backdropSurface, canvasSurface, spare);
  selectedId = -1;
  heldSince.reset();
  if (canvas) {
    // Order matters here: the backdrop is copied, the base picture is laid over it, and the back
    // colour is filled over both.
    if (backdrop) canvas->Blt(kBlendCopy, 0, 0, *backdrop, nullptr, 0);
    UDIB base;
    LoadPicture(section, u"base", base);
    canvas->Blt(-1, 0, 0, base, nullptr, 0);
    canvas->BlendFill(nullptr, GetConfigUnsigned(section, u"back color"));
  }

  CSystemParameter& sp = GetSystemParameter();
  // Integer division leaves any remainder unused at the bottom: a height of 602 gives rows of 150
  // and two spare lines. A height of zero or less gives 0, which HitTest takes as no rows.
  rowHeight = std::max(sp.gameHeight, 0) / kRowCount;
  // The rows are surfaces of this size: a width from the layout is kept inside the game.
  const int32_t width = std::clamp(GetConfigInt(section, u"width"), 0, std::max(sp.gameWidth, 0));
  const int32_t left = GetConfigInt(section, u"left pos");
  for (int i = 0; i < kRowCount; ++i) {
    UDIBText& row = rows[static_cast<std::size_t>(i)];
    row.Setup(width, rowHeight, &sp.defaultFont, static_cast<uint32_t>(std::max(sp.lineLength, 0)),
              static_cast<uint32_t>(std::max(sp.fontWidth, 0)), static_cast<uint32_t>(std::max(sp.fontHeight, 0)));
    row.SetOutline(true);
    row.offsetX = left;
    row.offsetY = i * rowHeight;
    rowVoices[static_cast<std::size_t>(i)] = RowVoices{};
  }

  historyCount = std::clamp(sp.script.GetHistoryCount(), 0, CScript::kHistorySize);
  // The view opens at the newest messages: with 10 entries first is 6 and the rows show entries 6
  // to 9. With fewer than four there is nothing to scroll.
  first = maxFirst = historyCount < kRowCount ? 0 : historyCount - kRowCount;
  barRatio = historyCount < kRowCount ? 1.0 : static_cast<double>(kRowCount) / historyCount;
  // A step of 0 passes the end-of-history checks and just builds the rows and the knob, so first,
  // maxFirst and barRatio must be set before it.
  Scroll(0);

  // This follows Scroll(0), which would otherwise clear the notice along with the empty row. The
  // changed offsets last until the next opening sets them again.
  if (historyCount == 0) {
    UDIBText& row = rows[0];
    row.offsetX = 0;
    row.offsetY = sp.gameHeight / 2 - row.Height() / 2;
    row.DrawString(row.Width() / 2, row.Height() / 2, u"ログがありません", 1, kEmptyTextColour);
  }
  return true;
}

void UBackLog::BuildRow(int row, int32_t entry) {
  UDIBText& text = rows[static_cast<std::size_t>(row)];
  RowVoices& voices = rowVoices[static_cast<std::size_t>(row)];
  // Cleared first, so a row that ends up empty or voiceless cannot keep the previous message's
  // voices and stay clickable.
  voices = RowVoices{};
  const CScript& script = GetSystemParameter().script;
  MessageRecord record;
  // Both the live count and the count taken at opening limit the entry. With two messages, rows 2
  // and 3 are cleared here.
  if (entry >= std::min(script.GetHistoryCount(), historyCount) || !script.ReferHistory(entry, record)) {
    text.Clear();
    return;
  }
  text.Reset();
  // The message starts one line pitch plus kNameY down, whether or not a speaker's name is drawn:
  // a pitch of 30 puts the pen at 42.
  text.SetPen(0, static_cast<double>(text.LinePitch()) + kNameY);
  text.SetText(Expanded(script.GetMessageText(record.message)));
  text.RevealAll();
  if (record.speaker >= 0) text.DrawMarkupLine(Expanded(script.GetSpeakerName(record.speaker)), ColourReference(nameColour));
  if (record.voiceCount > 0 && record.voices) voices = RowVoices{record.voiceCount, entry};
}

void UBackLog::Scroll(double amount) {
  // The scroll step is a signed byte; anything far outside the history is its end.
  const double whole = std::isnan(amount) ? 0.0 : std::clamp(std::floor(amount), -1.0e6, 1.0e6);
  // Rounding is downward, so 0.5 becomes 0 and rebuilds the rows in place, while -0.5 becomes -1
  // and moves up one entry.
  const int32_t n = static_cast<int32_t>(whole);
  if (n != 0) {
    // At an end of the history the rows stay as they are, and no redraw is requested from here.
    if ((first == 0 && n < 0) || (first == maxFirst && n > 0)) return;
    const int32_t next = std::clamp(first + n, 0, maxFirst);
    if (next == first) return;
    first = next;
  }
  for (int i = 0; i < kRowCount; ++i) BuildRow(i, first + i);

  const int32_t height = bar.Height();
  if (barRatio >= 1.0) {
    knobTop = 0;
    knobBottom = height;
  } else {
    // With a bar 200 high, 10 entries and first at 6, the knob runs from 120 to 200. The division
    // is sound because a ratio below 1 means more than four entries.
    knobTop = static_cast<int32_t>(static_cast<double>(height) * first / historyCount);
    knobBottom = static_cast<int32_t>(knobTop + height * barRatio);
  }
  selectedId = kActionNone;
}

int32_t UBackLog::HitTest() const {
  const CSystemParameter& sp = GetSystemParameter();
  const int32_t x = sp.mouseX, y = sp.mouseY;
  // Buttons win over the bar, and the bar's columns win over the rows behind them. A point on the
  // knob gives -1 rather than falling through to a row.
  if (upButton.IsOpaqueAt(x, y, 0)) return kUpButton;
  if (downButton.IsOpaqueAt(x, y, 0)) return kDownButton;
  if (bar.Width() > 0 && x >= bar.offsetX && x < bar.offsetX + bar.Width()) {
    if (y >= bar.offsetY && y < bar.offsetY + knobTop) return kTrackAbove;
    if (y > bar.offsetY + knobBottom && y < bar.offsetY + bar.Height()) return kTrackBelow;
    return -1;
  }
  if (x < 0 || x >= sp.gameWidth || rowHeight <= 0) return -1;
  for (int i = 0; i < kRowCount; ++i)
    if (rowVoices[static_cast<std::size_t>(i)].count > 0 && y >= i * rowHeight && y < (i + 1) * rowHeight)
      return kRowFirst + i;
  return -1;
}

bool UBackLog::Update(UDIB& frame) {
  // Both buttons return to frame 0 before the hit test, so it sees the same frame whichever one
  // was lit before.
  upButton.SelectFrame(0);
  downButton.SelectFrame(0);
  const int32_t id = HitTest();
  if (id == kUpButton) upButton.SelectFrame(1);
  if (id == kDownButton) downButton.SelectFrame(1);

  // A press steps once through the core's confirm; only a hold past the delay repeats the step,
  // once a frame.
  if (id >= 0 && id < kRowFirst && platform::IsConfirmInputHeld()) {
    const uint32_t now = platform::TimeMs();
    if (!heldSince) {
      heldSince = now;
    } else if (now - *heldSince >= kHoldRepeatDelayMs) {
      // Act takes its id from selectedId, so it is set first. Act leaves kActionNone there, and
      // the comparison below then leads to a redraw.
      selectedId = id;
      Act();
    }
  } else {
    heldSince.reset();
  }

  if (id == selectedId) return false;
  selectedId = id;
  Draw(frame, id);
  GetSystemParameter().frameChanged = 1;
  return true;
}

void UBackLog::Draw(UDIB& frame, int32_t hovered) {
  const CSystemParameter& sp = GetSystemParameter();
  if (canvas) frame.Blt(kBlendCopy, 0, 0, *canvas, nullptr, 0);
  for (int i = 0; i < kRowCount; ++i) {
    const UDIBText& row = rows[static_cast<std::size_t>(i)];
    if (hovered == kRowFirst + i) {
      // The band spans the whole game width, the same area HitTest assigns to the row, and goes
      // under the row's text.
      const ImageRect band{0, i * rowHeight, sp.gameWidth, rowHeight};
      frame.BlendFill(&band, voiceColour);
      frame.Blt(-1, 0, i * rowHeight, voiceFrame, nullptr, 0);
    }
    frame.Blt(-1, 0, 0, row, nullptr, 0);
    if (rowVoices[static_cast<std::size_t>(i)].count > 0)
      frame.Blt(-1, row.offsetX - voiceIcon.Width(), row.offsetY, voiceIcon, nullptr, 0);
  }
  frame.Blt(-1, 0, 0, logo, nullptr, 0);
  frame.Blt(-1, 0, 0, bar, nullptr, 0);
  // The knob is copied from the same height it is drawn at, so its picture is as tall as the track
  // and this shows a slice of it.
  if (knobBottom > knobTop) {
    const ImageRect knob{0, knobTop, bar.Width() / 2, knobBottom - knobTop};
    frame.Blt(-1, 0, knobTop, bar, &knob, 0);
  }
  frame.Blt(-1, 0, 0, upButton, nullptr, 0);
  frame.Blt(-1, 0, 0, downButton, nullptr, 0);
}

void UBackLog::PlayRowVoices(int row) {
  const RowVoices& voices = rowVoices[static_cast<std::size_t>(row)];
  const CScript& script = GetSystemParameter().script;
  MessageRecord record;
  // The entry is decoded anew and its count checked again, since that fresh count sizes the list
  // below.
  if (voices.count <= 0 || !script.ReferHistory(voices.entry, record) || record.voiceCount <= 0) return;
  std::vector<const char16_t*> names(static_cast<std::size_t>(record.voiceCount));
  for (int32_t i = 0; i < record.voiceCount; ++i) names[static_cast<std::size_t>(i)] = script.GetString(record.Voice(i));
  GetScreenSound().PlayVoiceList(record.voiceCount, names.data());
}

bool UBackLog::Act() {
  // Copied because Scroll overwrites selectedId while the id is still needed below.
  const int32_t id = selectedId;
  switch (id) {
    case kUpButton: Scroll(-1); break;
    case kDownButton: Scroll(1); break;
    case kTrackAbove: Scroll(-kRowCount); break;
    case kTrackBelow: Scroll(kRowCount); break;
    default:
      if (id >= kRowFirst && id < kRowFirst + kRowCount) {
        PlayRowVoices(id - kRowFirst);
        selectedId = kActionNone;
      }
      break;
  }
  // Nothing of this screen is left for the core.
  if (id >= 0 && id < kRowFirst + kRowCount) selectedId = kActionNone;
  return true;
}
