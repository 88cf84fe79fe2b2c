// The core's side of the input: its button entry, mouse move and quit question, the declaration
// of its system buttons with their handlers, and the frame work of hiding and showing windows.
#include "app/main_window.h"
#include "core/gvxx_core_basic.h"
#include "core/system_button_registry.h"
#include "platform/dialogs/dialogs.h"
#include "scene/dib_node.h"
#include "settings/system_parameter.h"

// Joins the core to its input dispatcher: a key goes to `input`, which calls back into the core
// through IInputHost, and each known system button id is bound to a handler on one side or the
// other. PushButton compares the frame's gate flag before and after the dispatcher runs, so
// playerInputs rises only for a key that set the flag during this call. The two frame functions at
// the end only fill frameSurface; presenting it is left to their caller.
void CGVXXCoreBasic::PushButton(int key) {
  const bool taken = inputThisFrame;
  input.PushButton(key);
  if (!taken && inputThisFrame) ++playerInputs;
}

// Only the fact that the mouse moved counts.
void CGVXXCoreBasic::OnMouseMove(int /*dx*/, int /*dy*/) { input.OnMouseMove(); }

// Acts as a mouse move first, so that a cursor hidden for idleness is visible to answer the box
// with. Any answer but Yes leaves the game running.
void CGVXXCoreBasic::ConfirmQuit() {
  input.OnMouseMove();
  const platform::BoxAnswer answer = platform::GetDialogs().MessageBox(
      GetMainWindow().NativeHandle(), u"終了しますか？", GetSystemParameter().title, platform::BoxButtons::YesNo,
      platform::BoxIcon::Question);
  if (answer == platform::BoxAnswer::Yes) CloseWithoutAsking();
}

bool CGVXXCoreBasic::IsMainWindowActive() { return GetMainWindow().active != 0; }

void CGVXXCoreBasic::RegisterSystemButtons(const ConfigSection* section) {
  auto handlerOf = [this](int32_t id) -> SystemButtonHandler {
    // Skip, auto, voice and auto ex belong to the message handling, reached through the host.
    using Op = void (IInputHost::*)();
    static const struct {
      int32_t id;
      Op op;
    } table[] = {
        {kButtonSkip, &IInputHost::OnSkipButton},
        {kButtonAuto, &IInputHost::OnAutoButton},
        {kButtonVoice, &IInputHost::OnVoiceButton},
        {kButtonAutoEx, &IInputHost::OnAutoExButton},
    };
    IInputHost* host = this;
    // The member pointer is copied into the handler, but the core is held by raw pointer, so the
    // handlers must not be called after the core is gone.
    for (const auto& entry : table)
      if (entry.id == id) return [host, op = entry.op] { (host->*op)(); };
    using In = void (CInputDispatcher::*)();
    static const struct {
      int32_t id;
      In op;
    } inputs[] = {
        {kButtonViewUp, &CInputDispatcher::OnViewUpButton},
        {kButtonViewMiddle, &CInputDispatcher::OnViewMiddleButton},
        {kButtonViewDown, &CInputDispatcher::OnViewDownButton},
        {kButtonQuickSave, &CInputDispatcher::OnQuickSaveButton},
        {kButtonQuickLoad, &CInputDispatcher::OnQuickLoadButton},
        {kButtonSave, &CInputDispatcher::OnSaveButton},
        {kButtonLoad, &CInputDispatcher::OnLoadButton},
        {kButtonConfig, &CInputDispatcher::OnConfigButton},
        {kButtonStatus, &CInputDispatcher::OnStatusButton},
        {kButtonBackLog, &CInputDispatcher::OnBackLogButton},
        {kButtonDress, &CInputDispatcher::OnDressButton},
        {kButtonView, &CInputDispatcher::OnViewButton},
        {kButtonCutIn, &CInputDispatcher::OnCutInButton},
        {kButtonHoldMenu, &CInputDispatcher::OnHoldMenuButton},
        {kButtonHoldInfo, &CInputDispatcher::OnHoldInfoButton},
        {kButtonHoldLevelMeter, &CInputDispatcher::OnHoldLevelMeterButton},
    };
    for (const auto& entry : inputs)
      if (entry.id == id) return [this, op = entry.op] { (input.*op)(); };
    // An id in neither table gets no handler.
    return nullptr;
  };
  ::RegisterSystemButtons(buttons, windowManager, section, handlerOf);
}

void CGVXXCoreBasic::DrawLayersOnlyIntoFrame() {
  frameSurface.Clear();
  UDIBNode::DrawList(layerManager.GetFirstNode(), frameSurface, 0, 0);
}

void CGVXXCoreBasic::RebuildFrameWithWindows() {
  // The copy has to come first: it replaces the whole frame and would wipe out buttons drawn
  // before it. The mode's view goes last, over the buttons.
  frameSurface.Blt(kBlendCopy, 0, 0, backSurface, nullptr, 0);
  windowManager.DrawButtonsAll(frameSurface, 0, 0);
  DrawModeView(frameSurface);
}
