// The extra modes (title, map, target, custom map, museum) as the script and the keys reach them:
// entering the title and the map with their transition, the card choice over the scene, and
// acting on the item the player confirms. The modes still to come (custom map, museum) do
// nothing and answer false.
#include "core/gvxx_core_basic.h"
#include "diagnostics/log_file.h"
#include "settings/system_parameter.h"
#include "sound/bgm_player.h"
#include "sound/se_player.h"
#include "sound/system_sound_bank.h"
#include "sound/voice_player.h"

namespace {

constexpr int32_t kBackgroundLayer = 1;
constexpr int32_t kCrossFade = 2;
constexpr double kModeFadeInMs = 500;
constexpr float kStartMusicFadeSeconds = 3.0f;

}  // namespace

IExtraSystemMode* CGVXXCoreBasic::CurrentExtraMode() {
  switch (GetSystemParameter().coreMode) {
    case kModeTitle: return &titleMode;
    case kModeMap: return &mapMode;
    default: return nullptr;
  }
}

bool CGVXXCoreBasic::BeginTitle() {
  CSystemParameter& sp = GetSystemParameter();
  sp.coreMode = kModeTitle;
  buttons.ResetAll();
  afterImageSurface.Clear();
  // A black background, which first takes every layer away.
  const UDIBNode* layer = layerManager.CreateLayer(kBackgroundLayer, u"black", 0, 0, kLayerShown);
  const bool layerMade = layer != nullptr && layer->state != kLayerFailed;
  if (!layerMade || !titleMode.Open(afterImageSurface)) {
    sp.coreMode = kModeScript;
    return false;
  }
  StopSkip();
  StopAuto();
  windowManager.ShowAll(false);
  // From the picture on the screen to the title.
  backSurface.Blt(-1, 0, 0, frameSurface, nullptr, 0);
  StartTransition(kCrossFade, kModeFadeInMs);
  return true;
}

bool CGVXXCoreBasic::StepTitle() {
  const int32_t item = titleMode.GetHovered();
  if (IsScreenOpen(GetPlayFlags().current)) {
    OnSystemScreenResult(0);
    return true;
  }
  if (item < 0) return false;
  switch (item) {
    case CTitleMode::kItemStart: {
      CSystemParameter& sp = GetSystemParameter();
      GetSystemSoundBank().Play(u"done");
      sp.coreMode = kModeScript;
      sp.freeSightPosition = 0.0f;
      sp.freeSightView = 0;
      sp.wearOverride = 0;
      sp.layerActionType = 0;
      GetBgmPlayer().FadeOut(kStartMusicFadeSeconds);
      GetSePlayer().StopAll();
      GetVoicePlayer().StopAll();
      sp.script.Reset();
      // A script without the label stays at its reset position; LabelJump says so itself.
      sp.script.LabelJump(u"demo");
      break;
    }
    case CTitleMode::kItemLoad: input.OnLoadButton(); break;
    case CTitleMode::kItemConfig: input.OnConfigButton(); break;
    case CTitleMode::kItemQuit: ConfirmQuit(); break;
    default: break;
  }
  return true;
}

bool CGVXXCoreBasic::BeginMap() {
  CSystemParameter& sp = GetSystemParameter();
  sp.coreMode = kModeMap;
  afterImageSurface.Clear();
  const UDIBNode* layer = layerManager.CreateLayer(kBackgroundLayer, u"black", 0, 0, kLayerShown);
  const bool layerMade = layer != nullptr && layer->state != kLayerFailed;
  if (!layerMade || !mapMode.Open(afterImageSurface)) {
    sp.coreMode = kModeScript;
    return false;
  }
  StorePlayFlagsForDecision();
  windowManager.ShowAll(false);
  backSurface.Blt(-1, 0, 0, frameSurface, nullptr, 0);
  StartTransition(kCrossFade, kModeFadeInMs);
  return true;
}

bool CGVXXCoreBasic::StepMap() {
  const int32_t item = mapMode.GetHovered();
  if (IsScreenOpen(GetPlayFlags().current)) {
    OnSystemScreenResult(0);
    return true;
  }
  if (item < 0) return false;
  if (item < CMapMode::kFirstMenuItem) {
    if (mapMode.Decide()) {
      RestorePlayFlags();
      GetSystemParameter().coreMode = kModeScript;
    }
    return true;
  }
  switch (item - CMapMode::kFirstMenuItem) {
    case 0: {
      const bool saved = MakeThumbnail(true) && SaveSlot(kQuickSaveSlot);
      GetSystemSoundBank().Play(saved ? u"done" : u"cancel");
      break;
    }
    case 1: GetSystemSoundBank().Play(LoadSlot(kQuickSaveSlot) ? u"done" : u"cancel"); break;
    case 2: input.OnSaveButton(); break;
    case 3: input.OnLoadButton(); break;
    case 4: input.OnConfigButton(); break;
    case 5: input.OnStatusButton(); break;
    case 6: input.OnBackLogButton(); break;
    case 7: input.OnDressButton(); break;
    default: break;
  }
  return true;
}

bool CGVXXCoreBasic::ClosePlace() {
  if (GetSystemParameter().coreMode != kModeMap || !mapMode.IsPlaceOpen()) return false;
  mapMode.ClosePlace();
  return true;
}

bool CGVXXCoreBasic::EnterDecisionMode(int32_t mode) {
  bool opened = false;
  const char16_t* failure = nullptr;
  switch (mode) {
    case kModeTarget:
      opened = BeginTarget();
      failure = u"キャラクター選択画面のロードに失敗しました。\n";
      break;
    case kModeMap:
      opened = BeginMap();
      failure = u"マップ画面のロードに失敗しました。\n";
      break;
    case kModeCustomMap:
      opened = BeginCustomMap();
      failure = u"カスタムマップ画面のロードに失敗しました。\n";
      break;
    default: return false;
  }
  if (opened) return true;
  GetLog().ErrorBox(BoxOwner(), GetSystemParameter().title.c_str(), u"%s", failure);
  GetSystemParameter().coreMode = kModeScript;
  return false;
}

bool CGVXXCoreBasic::BeginTarget() {
  return BeginDecisionView([this] { return targetView.Open(); }, [this](UDIB& frame) { targetView.Draw(frame); });
}

bool CGVXXCoreBasic::StepTarget() {
  return StepDecisionView([this] { return targetView.Decide(); });
}

bool CGVXXCoreBasic::BeginCustomMap() { return false; }
bool CGVXXCoreBasic::StepCustomMap() { return false; }
void CGVXXCoreBasic::OnReplayInput(int32_t /*input*/) {}
bool CGVXXCoreBasic::ToggleViewerOption() { return false; }
bool CGVXXCoreBasic::MuseumScrollBack(double /*amount*/) { return false; }
bool CGVXXCoreBasic::MuseumScrollForward(double /*amount*/) { return false; }
