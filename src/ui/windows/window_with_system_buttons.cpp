// The auto-hide rule, the hold flag's byte in the common data and the button broadcasts.
#include "ui/windows/window_with_system_buttons.h"

#include "platform/clock/clock.h"
#include "script/save_stream.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"

// Shows an unpinned window while the cursor is in its show area and hides it once the delay has
// run out. Update applies the rule and AddFrameDue predicts when it will next act, so a change to
// the conditions of one needs the same change in the other. The hold flag stops hiding only, and a
// window hidden by hideFlags takes no part. Buttons are borrowed pointers that report the hovered
// id back through hoveredButtonId.
void IWindowWithSystemButtons::Update(bool* changed) {
  if (hideFlags != 0) return;
  const CSystemParameter& sp = GetSystemParameter();
  // Right and bottom are exclusive: x 10 with width 100 covers columns 10 to 109, and a zero width
  // covers none.
  const bool inside =
      showLeft <= sp.mouseX && sp.mouseX < showRight && showTop <= sp.mouseY && sp.mouseY < showBottom;
  const uint32_t now = platform::TimeMs();
  if (inside) {
    if (autoHidden) {
      AddBoundsToDirtyRect();
      if (changed) *changed = true;
      autoHidden = 0;
      lastShownTime = now;
    }
    return;
  }
  if (held) return;
  // lastShownTime moves only when the area shows the window again, so the delay counts from
  // then, not from the moment the cursor left.
  if (now - lastShownTime >= autoHideDelay && !autoHidden) {
    // The unsigned difference holds across a wrap of the counter: shown at 0xFFFFFF00 and now at
    // 0x100 gives 0x200, or 512 ms.
    AddBoundsToDirtyRect();
    if (changed) *changed = true;
    autoHidden = 1;
  }
}

void IWindowWithSystemButtons::AddFrameWorkDue(platform::FrameDue& due) {
  for (const CSystemButton* button : buttons) button->AddFrameDue(due);
}

void IWindowWithSystemButtons::AddFrameDue(platform::FrameDue& due) {
  if (hideFlags != 0) return;
  const CSystemParameter& sp = GetSystemParameter();
  const bool inside =
      showLeft <= sp.mouseX && sp.mouseX < showRight && showTop <= sp.mouseY && sp.mouseY < showBottom;
  if (inside) {
    if (autoHidden) due.NextFrame();
  } else if (!held && !autoHidden) {
    due.Elapsed(lastShownTime, autoHideDelay);
  }
}

void IWindowWithSystemButtons::AddSystemButton(CSystemButton* button) {
  if (!button) return;
  buttons.push_back(button);
  button->SetOwnerWindow(this);
}

bool IWindowWithSystemButtons::SaveHoldState(SaveWriter& out) {
  out.PutU8(held);
  return true;
}

bool IWindowWithSystemButtons::LoadHoldState(SaveReader& in) {
  uint8_t byte = 0;
  if (!in.GetU8(byte)) return false;
  held = byte;
  // A pinned window must come back shown, since Update would reveal it only when the cursor enters
  // the area. An unpinned one starts hidden and waits for the cursor.
  autoHidden = held ? 0 : 1;
  return true;
}

void IWindowWithSystemButtons::UpdateButtons(UDIB& frame, UDIB& back) {
  // Cleared first, or the last id would remain after the cursor has left the buttons.
  hoveredButtonId = -1;
  const CSystemParameter& sp = GetSystemParameter();
  for (CSystemButton* button : buttons) button->UpdateHover(frame, back, &hoveredButtonId, sp.mouseX, sp.mouseY);
}

void IWindowWithSystemButtons::DrawButtons(UDIB& target, int32_t x, int32_t y) {
  for (CSystemButton* button : buttons) button->Draw(target, x, y);
}

bool IWindowWithSystemButtons::LoadAutoHideSettings(const ConfigSection* section) {
  // A negative setting turns into a very long delay: -1 becomes 4294967295 ms, about 49 days.
  autoHideDelay = static_cast<uint32_t>(GetConfigInt(section, u"auto hide"));
  int x = 0, y = 0, w = 0, h = 0;
  GetConfigRect(section, u"show area", x, y, w, h);
  showLeft = x;
  showTop = y;
  // Wrapping sums: a huge width in the settings must not overflow a signed int.
  showRight = static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(w));
  showBottom = static_cast<int32_t>(static_cast<uint32_t>(y) + static_cast<uint32_t>(h));
  return true;
}
