// The free-sight screen: its layout, the live scene redrawn inside the dirty rectangle, the hover
// over its buttons and the control, and the zoom put back by cancel.
#include "ui/screens/free_sight.h"

#include "scene/gvxx_object_manager_basic.h"
#include "settings/system_parameter.h"
#include "ui/screens/live_scene.h"
#include "ui/screens/screen_sound.h"

namespace {

// Edits the zoom in the shared system parameters at once, so cancel only has to write back the two
// values Open saved. Update works out which part is under the mouse and keeps it in selectedId;
// Act then acts on that stored id and not on the mouse. Setting selectedId to kActionNone makes
// the next Update mark the whole game area dirty, which is how a click or a scroll gets drawn.
constexpr uint32_t kNormal = 1, kHovered = 2;

}  // namespace

bool UFreeSight::LoadLayout() {
  if (IsLoaded()) return true;
  SelectSection(u"free-sight screen");
  LoadSprite(u"base", basePicture);
  LoadSprite(u"ok button", okButton);
  LoadSprite(u"cancel button", cancelButton);
  SetLoaded();
  return true;
}

bool UFreeSight::Open(int32_t id, UDIB* backdropSurface, UDIB* canvasSurface, UDIB* spare) {
  LoadLayout();
  BeginOpen(id, backdropSurface, canvasSurface, spare);
  if (canvas) {
    if (backdrop) canvas->Blt(kBlendCopy, 0, 0, *backdrop, nullptr, 0);
    canvas->Blt(-1, 0, 0, basePicture, nullptr, 0);
  }
  const CSystemParameter& sp = GetSystemParameter();
  // Saved before control.Open, which can replace the position with one taken from a standing
  // picture when a fixed view is set. In the other order cancel would restore that derived value.
  savedPosition = sp.freeSightPosition;
  savedView = sp.freeSightView;
  control.Open(0);
  return true;
}

bool UFreeSight::Update(UDIB& frame) {
  CSystemParameter& sp = GetSystemParameter();
  sp.ResetDirtyRect();
  bool redraw = false;
  if (selectedId == kActionNone) {
    sp.AddDirtyRect(0, 0, sp.gameWidth, sp.gameHeight);
    redraw = true;
  }
  if (sp.objectManager) {
    bool changed = false;
    sp.objectManager->Update(&changed);
    redraw |= changed;
  }
  int32_t id = -1;
  // Must run before CurrentDirtyArea is asked, because a drag on the meter adds the whole game
  // area to the dirty rectangle. The two buttons are tested afterwards and override the control
  // where they overlap.
  redraw |= control.HitTest(id, sp.mouseX, sp.mouseY);
  if (okButton.IsOpaqueAt(sp.mouseX, sp.mouseY, 0))
    id = kOkButton;
  else if (cancelButton.IsOpaqueAt(sp.mouseX, sp.mouseY, 0))
    id = kActionBack;

  DirtyArea area;
  if (redraw && canvas && CurrentDirtyArea(area)) DrawSceneInto(*canvas, sp.objectManager, basePicture, area);
  else redraw = false;

  // With the hover unchanged the button frames still hold, so only the dirty area is copied; area
  // is filled only when redraw survived the step above.
  if (id == selectedId) {
    if (!redraw || !canvas) return true;
    CopyInto(frame, *canvas, area);
    frame.Blt(-1, 0, 0, okButton, nullptr, 0);
    frame.Blt(-1, 0, 0, cancelButton, nullptr, 0);
    control.Draw(frame);
    ResetClip(frame);
    sp.frameChanged = 1;
    return true;
  }

  if (canvas) frame.Blt(kBlendCopy, 0, 0, *canvas, nullptr, 0);
  okButton.SelectFrame(id == kOkButton ? kHovered : kNormal);
  cancelButton.SelectFrame(id == kActionBack ? kHovered : kNormal);
  frame.Blt(-1, 0, 0, okButton, nullptr, 0);
  frame.Blt(-1, 0, 0, cancelButton, nullptr, 0);
  control.Update(frame, id);
  // Silent after kActionNone, so a repaint forced by a click or scroll does not sound like a new
  // hover.
  if (id != -1 && selectedId != kActionNone) GetScreenSound().PlaySystemSound(u"check");
  selectedId = id;
  sp.frameChanged = 1;
  return true;
}

bool UFreeSight::Act() {
  const int32_t id = selectedId;
  if (id < 0) return false;
  CSystemParameter& sp = GetSystemParameter();
  if (id == kActionBack) {
    sp.freeSightPosition = savedPosition;
    sp.freeSightView = savedView;
    return true;
  }
  if (id >= kActionToSave) return true;
  if (id == kOkButton) {
    // The core closes the screen on 125, and the new zoom stays.
    selectedId = kActionBack;
    return true;
  }
  selectedId = control.Click(id) ? kActionNone : id;
  return true;
}

void UFreeSight::Scroll(double amount) {
  control.Scroll(amount);
  selectedId = kActionNone;
}
