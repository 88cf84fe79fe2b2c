// The system screens seen from the core: when a screen may open, what opening does to the play
// state and the picture, and the carrying out of the ScreenActionId each screen hands back.
#include "core/gvxx_core_basic.h"
#include "platform/dialogs/dialogs.h"
#include "platform/events/events.h"
#include "settings/configuration.h"
#include "settings/game_window.h"
#include "settings/system_parameter.h"
#include "sound/system_sound_bank.h"
#include "sound/voice_player.h"

namespace {

bool ScreenModeAllowed(int32_t mode) {
  return mode == kModeClickWait || mode == kModeSelect || mode == kModeTarget || mode == kModeCustomMap ||
         mode == kModeMap || mode == kModeTitle || mode == kModeMuseum;
}

// The save and load screens open on the page of the slot used last.
int32_t PageOf(int32_t id, int32_t given) {
  if (id != kScreenSave && id != kScreenLoad) return given;
  int slotsPerPage = GetConfigInt(GetConfiguration().FindSection(u"data screen"), u"data slots");
  if (slotsPerPage <= 0) slotsPerPage = 1;
  return GetSystemParameter().lastSaveSlot / slotsPerPage;
}

}  // namespace

IExtraSystemMode* CGVXXCoreBasic::BackdropMode() {
  // The museum, like the waiting modes, has the frame behind its screens.
  const int32_t mode = GetSystemParameter().coreMode;
  return mode == kModeTitle || mode == kModeMap ? CurrentExtraMode() : nullptr;
}

bool CGVXXCoreBasic::OpenSystemScreen(int32_t id) { return OpenSystemScreenFromPlay(id) == 0; }

int32_t CGVXXCoreBasic::OpenSystemScreenFromPlay(int32_t id) {
  CSystemParameter& sp = GetSystemParameter();
  if (IsTransitionRunning()) EndTransition();
  if (screens.GetCurrent() || IsScreenOpen(GetPlayFlags().current)) return 1;
  if ((id & kPlayScreenMask) == 0 || !ScreenModeAllowed(sp.coreMode)) return -1;
  ISystemScreen* screen = screens.Find(id);
  if (!HasPage(screen)) return -1;
  screens.SetCurrent(screen);

  StopSkip();
  StopAuto();
  HideWindows();
  // Skip and auto do not come back when the screen closes.
  GetPlayFlags().stored &= ~(kPlaySkip | kPlayAuto);
  GetSystemSoundBank().Play(u"done");

  // An extra mode lends its background; otherwise the frame, which HideWindows has just redrawn
  // as the bare scene, is the backdrop.
  if (IExtraSystemMode* mode = BackdropMode())
    mode->Draw(workSurface, false);
  else
    workSurface.Blt(kBlendCopy, 0, 0, frameSurface, nullptr, 0);
  screen->SetOpenedByScript(false);
  screen->SetPage(PageOf(id, 0));
  if (!screen->Open(id, &workSurface, &afterImageSurface, &backSurface)) {
    // A screen that cannot compose its page (a picture it needs is missing) is not left as the
    // open one: the game goes on where it was, with its windows.
    screens.Close();
    ShowWindows();
    return -1;
  }
  return 0;
}

int32_t CGVXXCoreBasic::OpenSystemScreenFromScript(int32_t id, int32_t page) {
  CSystemParameter& sp = GetSystemParameter();
  if (screens.GetCurrent() || IsScreenOpen(GetPlayFlags().current)) return 1;
  if (sp.coreMode != kModeScript) return -1;
  ISystemScreen* screen = screens.Find(id);
  if (!HasPage(screen)) return -1;
  screens.SetCurrent(screen);

  PlayFlags& flags = GetPlayFlags();
  const bool hidden = (flags.current & kPlayWindowsHidden) != 0;
  if (!hidden) {
    // As HideWindows would, though the mode is Script.
    DrawLayersOnlyIntoFrame();
    PresentFrame();
    hoveredButton = -1;
    flags.current |= kPlayWindowsHidden;
  }
  workSurface.Blt(kBlendCopy, 0, 0, frameSurface, nullptr, 0);
  screen->SetOpenedByScript(true);
  screen->SetPage(PageOf(id, page));
  if (!screen->Open(id, &workSurface, &afterImageSurface, &backSurface)) {
    screens.Close();
    if (!hidden) ShowWindows();
    return -1;
  }
  return 0;
}

bool CGVXXCoreBasic::ReturnToTitle() {
  // The title is a road out of every screen: none stays the open one.
  screens.Close();
  return commands.ReturnToTitle();
}

void CGVXXCoreBasic::ResetPlayState() {
  screens.Close();
  commands.ResetPlayState();
}

void CGVXXCoreBasic::CloseSystemScreen() {
  screens.Close();
  GetVoicePlayer().ClearList();
  // The title and the map put their own picture back; the scene is composed again otherwise.
  if (IExtraSystemMode* mode = BackdropMode()) {
    mode->Draw(frameSurface, true);
  } else {
    backSurface.Clear();
    UDIBNode::DrawList(layerManager.GetFirstNode(), backSurface, 0, 0);
    windowManager.DrawAll(backSurface, 0, 0);
  }
  ShowWindows();
  // The museum's viewer drew under the screen; it draws itself whole again.
  if (GetSystemParameter().coreMode == kModeMuseum) museumMode.Invalidate();
}

void CGVXXCoreBasic::OnSystemScreenResult(int32_t result) {
  ISystemScreen* screen = screens.GetCurrent();
  if (!screen) return;
  if (result != 0) screen->SetSelectedId(kActionBack);
  screen->Act();
  const int32_t id = screen->GetSelectedId();
  CSystemParameter& sp = GetSystemParameter();

  if (id >= kActionToSave && id <= kActionToStatus) {
    static constexpr int32_t kTargets[] = {kScreenSave, kScreenLoad, kScreenConfig, kScreenStatus};
    screens.Switch(kTargets[id - kActionToSave]);
  } else if (id == kActionResetSettings) {
    sp.ResetSettings(false);
    // The reset leaves fullScreen alone; the toggle brings the window back from full screen.
    if (sp.fullScreen == 1) GetGameWindow().ToggleFullScreen();
    screen->SetSelectedId(kActionNone);
  } else if (id == kActionBack) {
    CloseSystemScreen();
  } else if (id == kActionTitle) {
    const platform::BoxAnswer answer =
        platform::GetDialogs().MessageBox(GetGameWindow().NativeHandle(), u"タイトル画面に戻りますか？", sp.title,
                                          platform::BoxButtons::YesNo, platform::BoxIcon::Question);
    if (answer == platform::BoxAnswer::Yes) ReturnToTitle();
  } else if (id == kActionQuit) {
    ConfirmQuit();
  } else if (id >= kActionSlot) {
    const int slot = id - kActionSlot;
    const uint32_t open = OpenScreenId(GetPlayFlags().current);
    if (open == static_cast<uint32_t>(kScreenSave)) {
      GetSystemSoundBank().Play(u"done");
      if (SaveSlot(slot)) sp.lastSaveSlot = slot;
      // Started again in every case, so it shows the slots as they are now; should it no longer
      // open, the player is back in the game rather than on a screen without a page.
      if (!screen->Start(kScreenSave)) CloseSystemScreen();
    } else if (open == static_cast<uint32_t>(kScreenLoad)) {
      GetSystemSoundBank().Play(u"done");
      if (LoadSlot(slot)) sp.lastSaveSlot = slot;
    }
  }
}
