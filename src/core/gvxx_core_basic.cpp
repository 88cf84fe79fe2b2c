// The core's life cycle (construction, Init in its fixed order, Release) and the frame: one pass
// of Update per main-loop pass, and the composition of the frame surface from the scene layers,
// the windows, the system buttons and the mode's own view.
#include "core/gvxx_core_basic.h"

#include <exception>
#include <new>

#include "diagnostics/log_file.h"
#include "graphics/effect.h"
#include "movie/movie.h"
#include "movie/movie_object.h"
#include "platform/clock/clock.h"
#include "platform/dialogs/dialogs.h"
#include "platform/display/display.h"
#include "platform/events/events.h"
#include "platform/events/virtual_keys.h"
#include "platform/files/files.h"
#include "platform/keystate/key_state.h"
#include "platform/processor/processor.h"
#include "platform/random/random.h"
#include "settings/bustup_list.h"
#include "settings/game_window.h"
#include "settings/play_flags.h"
#include "settings/script_digest.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"
#include "sound/sound_device.h"
#include "sound/system_sound_bank.h"
#include "sound/bgm_player.h"
#include "sound/se_player.h"
#include "sound/voice_player.h"
#include "ui/screens/backlog.h"
#include "ui/screens/config.h"
#include "ui/screens/data_manager.h"
#include "ui/screens/dress.h"
#include "ui/screens/free_sight.h"
#include "ui/screens/status.h"

namespace {

CSystemParameter& Params() { return GetSystemParameter(); }

bool WindowsHidden() { return (GetPlayFlags().current & kPlayWindowsHidden) != 0; }
bool ScreenOpen() { return IsScreenOpen(GetPlayFlags().current); }

}  // namespace

uint32_t RandomSeedFromTime(uint32_t t) {
  const uint32_t k = t % 32;
  return (t << k) | (t >> (31 - k));
}

uint32_t NextDeadline(uint32_t now, uint32_t delay) {
  const uint32_t deadline = now + delay;
  // 0 means "no deadline" and all ones "until idle"; a clock that wraps onto either would turn a
  // timed wait into no wait or into an endless one, so take the neighbouring millisecond.
  if (deadline == kNoWait) return 1;
  if (deadline == kWaitUntilIdle) return kWaitUntilIdle - 1;
  return deadline;
}

CGVXXCoreBasic::CGVXXCoreBasic() : commands(GetSystemParameter().script, *this, commandState) {
  SetMovieObjectMaker([]() -> std::unique_ptr<IDIBObject> { return NewMovieObject(); });
}

CGVXXCoreBasic::~CGVXXCoreBasic() {
  SetSystemScreenOpener(nullptr);
  // Release has deleted the screens and buttons; whatever is left goes with the members.
  screens.DeleteAll();
}

bool CGVXXCoreBasic::Init() {
  // No exception leaves the start-up: a failure is a false result, and the process ends.
  try {
    // The museum's viewer opens the dress and the free-sight screens through the core.
    SetSystemScreenOpener([this](int32_t screen) { return OpenSystemScreen(screen); });
    return InitSteps();
  } catch (const std::exception&) {
    windowManager.DeleteAll();
    messageWindow = nullptr;
    return false;
  }
}

bool CGVXXCoreBasic::InitSteps() {
  CConfiguration& config = GetConfiguration();
  const ConfigSection* systemSection = config.FindSection(u"system");
  const ConfigSection* buttonSection = config.FindSection(u"system button");
  const ConfigSection* windowSection = config.FindSection(u"main window");
  CSystemParameter& sp = Params();
  IGameWindow& mainWindow = GetGameWindow();
  const GameGeometry& geometry = GetGameGeometry();

  const platform::CpuFeatures cpu = platform::GetCpuFeatures();
  GetLog().Print(kLogDebug, u"CGVXXCoreBasic::Init > begin\n");

  if (!platform::files::CreateDirectory(sp.baseDir + u"save\\")) {
    // Play goes on without saving: no save may land anywhere else meanwhile.
    savesEnabled = false;
    GetLog().ErrorBox(mainWindow.NativeHandle(), sp.title.c_str(),
                      u"セーブデータ用のフォルダが作成できない為、ゲーム中のデータは一切保存されません。");
  }
  if (!platform::files::CreateDirectory(sp.baseDir + u"cache\\"))
    GetLog().Print(kLogWarning, u"cache用のフォルダが作成できませんでした。");

  if (!ComputeScriptDigest(sp.scriptDigest)) return false;
  if (!sp.script.Init()) return false;

  platform::SeedRand(RandomSeedFromTime(static_cast<uint32_t>(platform::GetClock().EpochSeconds())));

  CSoundDevice& device = GetSoundDevice();
  if (GetConfigInt(systemSection, u"disable audio") != 0) {
    GetLog().Print(kLogCritical, u"オーディオモジュールは初期化しませんでした。\n");
  } else if (!device.IsCreated()) {
    int32_t result = device.Create(mainWindow.NativeHandle());
    if (result < 0)
      GetLog().Print(kLogCritical, u"オーディオモジュールが初期化できませんでした。[0x%08x]\n", result);
  }
  const bool forceCreate = GetConfigInt(systemSection, u"force create buffer") != 0 ||
                           (sp.startupOptions & kStartupForceCreateBuffer) != 0;
  const bool globalFocus = !(GetConfigInt(systemSection, u"disable global focus") != 0 ||
                             (sp.startupOptions & kStartupNoGlobalFocus) != 0);
  device.SetForceCreateBuffer(forceCreate);
  device.SetBufferFlags(globalFocus ? 0x8000u : 0u);

  if ((sp.startupOptions & kStartupNoSystemSoundPreload) == 0) {
    CSystemSoundBank& bank = GetSystemSoundBank();
    bank.Preload(u"done");
    bank.Preload(u"cancel");
    bank.Preload(u"check");
  }

  sp.gallery.Load(u"cg.dat");
  sp.sceneList.Load(u"scene.dat");
  sp.CollectBackgroundNames();
  LoadBustupList(sp.bustupList);  // without bu.lst the museum's viewer simply has no rows

  try {
    if (cpu.mmx) {
      transition = std::make_unique<CEffectMMX>(geometry.gameWidth, geometry.gameHeight);
      MmxAvailable = true;
    } else {
      transition = std::make_unique<CEffect>(geometry.gameWidth, geometry.gameHeight);
    }
  } catch (const std::exception&) {
    return false;
  }

  const int32_t width = geometry.gameWidth;
  const int32_t height = geometry.gameHeight;
  for (UDIB* surface : {&frameSurface, &afterImageSurface, &backSurface, &workSurface}) {
    if (!surface->Create(width, height, 0)) return false;
  }

  messageWindow = windowManager.CreateMessageWindow();
  const bool windowsMade = messageWindow && windowManager.CreateGameMenu() &&
                           windowManager.CreateInformationWindow() && windowManager.CreateLevelMeterWindow();
  if (!windowsMade) {
    windowManager.DeleteAll();
    messageWindow = nullptr;
    return false;
  }

  RegisterSystemButtons(buttonSection);

  const double ratio = GetConfigReal(windowSection, u"thumbnail ratio");
  if (sp.SetThumbnailRatio(static_cast<float>(ratio), width, height))
    thumbnailBuffer.assign(static_cast<std::size_t>(sp.thumbnailWidth) * sp.thumbnailHeight * 4, 0);

  sp.objectManager = &layerManager;

  try {
    // The save and the load screen are one object, registered under both ids; the switcher
    // owns the screens.
    ISystemScreen* dataManager = nullptr;
    if (buttons.Exists(5) || buttons.Exists(6)) dataManager = new UDataManager;
    bool dataManagerKept = false;
    if (buttons.Exists(5)) dataManagerKept |= screens.Register(kScreenSave, dataManager);
    if (buttons.Exists(6)) dataManagerKept |= screens.Register(kScreenLoad, dataManager);
    if (!dataManagerKept) delete dataManager;
    auto makeScreen = [&]<typename T>(int32_t id, bool exists) {
      if (!exists) return;
      auto* screen = new T;
      if (!screens.Register(id, screen)) delete screen;
    };
    makeScreen.operator()<UConfig>(kScreenConfig, buttons.Exists(7));
    makeScreen.operator()<UBackLog>(kScreenBackLog, buttons.Exists(9));
    makeScreen.operator()<UStatus>(kScreenStatus, buttons.Exists(8));
    makeScreen.operator()<UDress>(kScreenDress, buttons.Exists(10));
    makeScreen.operator()<UFreeSight>(kScreenFreeSight, buttons.Exists(11));
    const struct {
      int32_t button;
      int32_t screen;
    } attach[] = {{5, kScreenSave},    {6, kScreenLoad},    {7, kScreenConfig},   {9, kScreenBackLog},
                  {8, kScreenStatus},  {10, kScreenDress},  {11, kScreenFreeSight}};
    for (const auto& a : attach)
      if (CSystemButton* b = buttons.Find(a.button)) b->SetScreen(screens.Find(a.screen));
  } catch (const std::exception&) {
    windowManager.DeleteAll();
    messageWindow = nullptr;
    return false;
  }

  sp.ResetSettings(true);
  LoadCommon();

  GetLog().Print(kLogDebug, u"CGVXXCoreBasic::Init > end\n");
  return true;
}

void CGVXXCoreBasic::DeleteScreens() { screens.DeleteAll(); }

void CGVXXCoreBasic::Release() {
  GetLog().Print(kLogDebug, u"CGVXXCoreBasic::Release > begin\n");
  SaveCommon();
  GetBgmPlayer().Stop();
  GetSePlayer().Clear();
  GetVoicePlayer().Clear();
  GetSystemSoundBank().Clear();
  DeleteScreens();
  buttons.DeleteAll();
  StopMovie();
  transition.reset();
  GetLog().Print(kLogDebug, u"CGVXXCoreBasic::Release > end\n");
}

void CGVXXCoreBasic::CloseWithoutAsking() {
  // Posted, not sent: closing destroys the window and with it this core, which must not happen
  // while one of its own operations is still running.
  platform::Event close = platform::Event::Of(platform::Message::kClose);
  close.param = 1;
  platform::GetEvents().Post(close);
}

void CGVXXCoreBasic::Update() {
  CSystemParameter& sp = Params();
  PlayFlags& flags = GetPlayFlags();
  // At most one key acts per frame, counted from the start of each pass: a pass that ends early
  // in a movie or a transition clears it too, so a click can end a fade that a click started.
  inputThisFrame = false;

  if (movie) {
    movie->Update(frameSurface);
    if (movie->IsPlaying()) return;
    StopMovie();
  }

  if (sp.cursorHideMs != 0 && cursorHideDeadline != 0 && platform::TimeMs() > cursorHideDeadline) {
    cursorHideDeadline = 0;
    platform::GetDisplay().ShowCursor(false);
  }

  if (sp.coreMode != kModeScript && sp.ctrlSkip && (flags.current & kPlaySkip) &&
      !platform::GetKeyState().IsDown(platform::vk::kControl)) {
    sp.ctrlSkip = 0;
    StopSkip();
  }

  if (IsTransitionRunning()) {
    StepTransition();
    return;
  }

  CVoicePlayer& voices = GetVoicePlayer();
  if (sp.voicePlaying && !voices.IsAnyVoicePlaying()) sp.voicePlaying = 0;
  if (!sp.voicePlaying && sp.voiceAdvanceMode == 1) OnVoiceButton();
  voices.UpdateBgmAttenuation();
  std::erase_if(messageVoices, [&](uint32_t key) { return !voices.IsVoicePlaying(key); });
  const bool voicesRemain = !messageVoices.empty();

  if (waitDeadline != kNoWait) {
    if (waitDeadline == kWaitUntilIdle) {
      if (!layerManager.IsActionRunning() && !voicesRemain) EndWait();
    } else if (platform::TimeMs() > waitDeadline) {
      EndWait();
    }
  } else if (sp.autoExMode && autoExRemaining != 0 && sp.coreMode == kModeClickWait) {
    const uint32_t now = platform::TimeMs();
    if ((flags.current & 0xF1) == 0) {
      const uint32_t passed = now - autoExLastTime;
      autoExRemaining = passed >= autoExRemaining ? 0 : autoExRemaining - passed;
      if (autoExRemaining == 0) EndWait();
    }
    autoExLastTime = now;
  }

  sp.ResetDirtyRect();
  sp.frameChanged = 0;
  UpdateMode();
}

uint32_t CGVXXCoreBasic::NextFrameDelay() {
  platform::FrameDue due(platform::TimeMs());
  AddFrameDue(due);
  return due.Delay();
}

void CGVXXCoreBasic::AddFrameDue(platform::FrameDue& due) {
  const CSystemParameter& sp = Params();
  const uint32_t flags = GetPlayFlags().current;
  const bool waiting = sp.coreMode == kModeClickWait || sp.coreMode == kModeSelect;
  if (movie || IsTransitionRunning() || !waiting || ScreenOpen() || (flags & kPlaySkip) ||
      sp.voicePlaying || sp.voiceAdvanceMode == 1 || !messageVoices.empty() ||
      GetVoicePlayer().NeedsAttenuationUpdates()) {
    due.NextFrame();
    return;
  }
  if (sp.cursorHideMs != 0 && cursorHideDeadline != 0) due.Past(cursorHideDeadline);
  if (waitDeadline == kWaitUntilIdle) {
    due.NextFrame();
  } else if (waitDeadline != kNoWait) {
    due.Past(waitDeadline);
  } else if (sp.autoExMode && autoExRemaining != 0 && sp.coreMode == kModeClickWait) {
    // A paused countdown restarts from the last frame before it resumes: keep that frame close.
    if ((flags & 0xF1) == 0) due.Elapsed(autoExLastTime, autoExRemaining);
    else due.NextFrame();
  }
  layerManager.AddFrameDue(due);
  windowManager.AddFrameDue(due, !WindowsHidden());
}

void CGVXXCoreBasic::StepScene(bool& redraw) {
  layerManager.Update(&redraw);
  windowManager.UpdateAll(redraw);
}

void CGVXXCoreBasic::PresentIfChanged(bool redraw) {
  if (Params().frameChanged || redraw) Present(nullptr);
}

void CGVXXCoreBasic::UpdateMode() {
  CSystemParameter& sp = Params();
  bool redraw = false;
  const auto& dirty = sp.dirtyRect;
  switch (sp.coreMode) {
    case kModeScript:
      if (ScreenOpen()) {
        screens.Update(frameSurface);
        if (sp.frameChanged) Present(nullptr);
        return;
      }
      // A wait still pending in script mode is left to the wait step above; only a real script
      // error may close the window.
      if (waitDeadline != kNoWait) return;
      if (!StepScript()) {
        GetLog().Print(kLogCritical, u"CGVXXCoreBasic::StepScript : スクリプトの実行を続けられません。終了します。\n");
        CloseWithoutAsking();
      }
      FeedMonitorState();
      return;
    case kModeMessage:
      StepScene(redraw);
      if (redraw) RedrawRect(frameSurface, backSurface, dirty.left, dirty.top, dirty.right, dirty.bottom);
      windowManager.UpdateFrameAll(frameSurface, backSurface);
      PresentIfChanged(redraw);
      if (sp.coreMode == kModeClickWait) BeginClickWait();
      return;
    case kModeWait:
      StepScene(redraw);
      if (redraw) {
        RedrawRect(frameSurface, backSurface, dirty.left, dirty.top, dirty.right, dirty.bottom);
        Present(nullptr);
      }
      return;
    case kModeIdle:
      return;
    case kModeTitle:
    case kModeMap:
    case kModeMuseum:
      if (ScreenOpen()) {
        screens.Update(frameSurface);
      } else if (IExtraSystemMode* mode = CurrentExtraMode()) {
        mode->Update(frameSurface);
      }
      if (sp.frameChanged) Present(nullptr);
      return;
    case kModeClickWait:
    case kModeSelect:
    case kModeTarget:
    case kModeCustomMap:
      UpdateWaitingMode(sp.coreMode);
      return;
    default:
      return;
  }
}

void CGVXXCoreBasic::UpdateWaitingMode(int32_t /*mode*/) {
  CSystemParameter& sp = Params();
  if (ScreenOpen()) {
    screens.Update(frameSurface);
    PresentIfChanged(false);
    return;
  }
  if (sceneUnpresented) {
    GetLog().ErrorBox(GetGameWindow().NativeHandle(), sp.title.c_str(),
                      u"画面更新が必要な状態で入力待ちになりました\n");
    sceneUnpresented = false;
  }
  bool redraw = false;
  StepScene(redraw);
  const auto& dirty = sp.dirtyRect;
  if (redraw) RedrawRect(frameSurface, backSurface, dirty.left, dirty.top, dirty.right, dirty.bottom);
  if (!WindowsHidden()) {
    windowManager.UpdateFrameAll(frameSurface, backSurface);
    hoveredButton = windowManager.GetHoveredButton();
    if (sp.coreMode == kModeSelect) selectWindow.UpdateHover(frameSurface, backSurface);
    if (sp.coreMode == kModeTarget) targetView.Update(frameSurface, backSurface);
    if (sp.coreMode == kModeCustomMap) customMapView.UpdateHover(frameSurface, backSurface);
  }
  PresentIfChanged(redraw);
}

bool CGVXXCoreBasic::RedrawAll(UDIB& destination, UDIB& back) {
  back.Clear();
  UDIBNode::DrawList(layerManager.GetFirstNode(), back, 0, 0);
  const bool hidden = WindowsHidden();
  if (hidden) destination.Blt(kBlendCopy, 0, 0, back, nullptr, 0);
  windowManager.DrawAll(back, 0, 0);
  if (!hidden) {
    destination.Blt(kBlendCopy, 0, 0, back, nullptr, 0);
    windowManager.DrawButtonsAll(destination, 0, 0);
    DrawModeView(destination);
  }
  Present(&destination);
  return true;
}

bool CGVXXCoreBasic::RedrawRect(UDIB& destination, UDIB& back, int32_t left, int32_t top, int32_t right,
                                int32_t bottom) {
  auto clipOf = [&](const UDIB& s, int32_t& l, int32_t& t, int32_t& r, int32_t& b) {
    l = right < left ? 0 : left;
    t = bottom < top ? 0 : top;
    // Compared unsigned, as the clip always was: a negative edge counts as very large.
    r = static_cast<uint32_t>(s.Width()) < static_cast<uint32_t>(right) ? s.Width() : right;
    b = static_cast<uint32_t>(s.Height()) < static_cast<uint32_t>(bottom) ? s.Height() : bottom;
  };
  int32_t l, t, r, b;
  clipOf(destination, l, t, r, b);
  destination.SetClipRect(l, t, r, b);
  clipOf(back, l, t, r, b);
  back.SetClipRect(l, t, r, b);
  // The area is cleared before the layers are drawn again, as a full redraw clears the whole
  // surface: where no layer covers it the old picture would stay (a moved image leaves a trail),
  // and the MMX alpha blend of an opaque pixel still depends on what lay under it.
  if (r > l && b > t) {
    const ImageRect area{l, t, r - l, b - t};
    back.Fill(&area, 0);
  }

  UDIBNode::DrawList(layerManager.GetFirstNode(), back, 0, 0);
  const bool hidden = WindowsHidden();
  if (hidden) destination.Blt(kBlendCopy, 0, 0, back, nullptr, 0);
  windowManager.DrawAll(back, 0, 0);
  if (!hidden) {
    destination.Blt(kBlendCopy, 0, 0, back, nullptr, 0);
    windowManager.DrawButtonsAll(destination, 0, 0);
    DrawModeView(destination);
  }

  destination.SetClipRect(0, 0, destination.Width(), destination.Height());
  back.SetClipRect(0, 0, back.Width(), back.Height());
  return true;
}

void CGVXXCoreBasic::Present(UDIB* surface) {
  if (movie) {
    movie->Draw();
    return;
  }
  PresentToWindow(surface ? *surface : frameSurface);
}

void CGVXXCoreBasic::PresentToWindow(const UDIB& s) {
  GetGameWindow().PresentFrame(s.Is32Bit() ? s.pixels : nullptr, s.Width(), s.Height(), s.Width() * 4);
}

bool CGVXXCoreBasic::StepScript() { return commands.Step(); }

