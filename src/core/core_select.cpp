// The choice window and the card choice seen from the core: entering them, their confirm click,
// the arrows that put the cursor on a choice, and the play-state word kept across the decision.
#include "core/gvxx_core_basic.h"
#include "settings/game_window.h"
#include "settings/play_flags.h"
#include "settings/system_parameter.h"

namespace {

bool WindowsHidden() { return (GetPlayFlags().current & kPlayWindowsHidden) != 0; }
bool ScreenOpen() { return IsScreenOpen(GetPlayFlags().current); }

}  // namespace

void CGVXXCoreBasic::StorePlayFlagsForDecision() {
  PlayFlags& flags = GetPlayFlags();
  flags.stored = flags.current;
  StopSkip();
  StopAuto();
  // With skip stopping at choices the player starts it again; auto comes back by itself.
  if (GetSystemParameter().skipStopsAtChoice) flags.stored &= ~kPlaySkip;
}

void CGVXXCoreBasic::RestorePlayFlags() {
  PlayFlags& flags = GetPlayFlags();
  flags.current = flags.stored;
}

void CGVXXCoreBasic::DrawModeView(UDIB& destination) {
  switch (GetSystemParameter().coreMode) {
    case kModeSelect: selectWindow.Draw(destination); break;
    case kModeTarget: targetView.Draw(destination); break;
    default: break;
  }
}

bool CGVXXCoreBasic::BeginDecisionView(const std::function<bool()>& open,
                                       const std::function<void(UDIB&)>& draw) {
  StorePlayFlagsForDecision();
  if (!open()) {
    RestorePlayFlags();
    GetSystemParameter().coreMode = kModeScript;
    return false;
  }
  draw(frameSurface);
  PresentFrame();
  return true;
}

bool CGVXXCoreBasic::StepDecisionView(const std::function<bool()>& decide) {
  if (ScreenOpen()) {
    OnSystemScreenResult(0);
    return true;
  }
  if (WindowsHidden()) {
    ShowWindows();
    return true;
  }
  if (hoveredButton != -1) {
    FireSystemButton();
    return true;
  }
  if (!decide()) return false;
  RestorePlayFlags();
  hoveredButton = -1;
  CSystemParameter& sp = GetSystemParameter();
  sp.coreMode = kModeScript;
  // The next hover is found afresh, wherever the cursor stands.
  sp.mouseX = -1;
  sp.mouseY = -1;
  windowManager.UpdateButtonsAll(frameSurface, backSurface);
  return true;
}

bool CGVXXCoreBasic::BeginSelect() {
  return BeginDecisionView([this] { return selectWindow.Open(); }, [this](UDIB& frame) { selectWindow.Draw(frame); });
}

bool CGVXXCoreBasic::StepSelect() {
  return StepDecisionView([this] { return selectWindow.Decide(); });
}

bool CGVXXCoreBasic::SelectPointToItem(int32_t which) {
  IGameWindow& window = GetGameWindow();
  GamePoint p;
  if (!window.CursorToGame(p)) return false;
  // Left and right (0) put the cursor back on the hovered choice; with none hovered the
  // arrows start from the first (down) or the last (up).
  int32_t index = selectWindow.GetHovered() + which;
  if (selectWindow.GetHovered() < 0 && which == 0) index = 0;
  int32_t x = 0, y = 0;
  if (!selectWindow.PointToItem(index, x, y)) return false;
  p.x = x;
  p.y = y;
  window.GameToCursor(p);
  return true;
}
