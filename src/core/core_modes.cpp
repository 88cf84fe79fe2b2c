// The extra modes (title, map, target, custom map, museum) as the script and the keys reach them:
// entering the title with its transition, and acting on the item the player confirms. The modes
// still to come do nothing and answer false.
#include "core/gvxx_core_basic.h"
#include "core/play_flags.h"
#include "settings/system_parameter.h"
#include "sound/bgm_player.h"
#include "sound/se_player.h"
#include "sound/system_sound_bank.h"
#include "sound/voice_player.h"

namespace {

constexpr int32_t kBackgroundLayer = 1;
constexpr int32_t kCrossFade = 2;
constexpr double kTitleFadeInMs = 500;
constexpr float kStartMusicFadeSeconds = 3.0f;

}  // namespace

IExtraSystemMode* CGVXXCoreBasic::CurrentExtraMode() {
  switch (GetSystemParameter().coreMode) {
    case kModeTitle: return &titleMode;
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
  StartTransition(kCrossFade, kTitleFadeInMs);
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

bool CGVXXCoreBasic::BeginTarget() { return false; }
bool CGVXXCoreBasic::BeginMap() { return false; }
bool CGVXXCoreBasic::BeginCustomMap() { return false; }
bool CGVXXCoreBasic::StepTarget() { return false; }
bool CGVXXCoreBasic::StepMap() { return false; }
bool CGVXXCoreBasic::StepCustomMap() { return false; }
void CGVXXCoreBasic::OnReplayInput(int32_t /*input*/) {}
bool CGVXXCoreBasic::ClosePlace() { return false; }
bool CGVXXCoreBasic::ToggleViewerOption() { return false; }
bool CGVXXCoreBasic::MuseumScrollBack(double /*amount*/) { return false; }
bool CGVXXCoreBasic::MuseumScrollForward(double /*amount*/) { return false; }
