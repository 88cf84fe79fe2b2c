// The extra modes (title, map, target, custom map, museum) as the script and the keys reach them:
// entering the title, the map and the museum with their transition, the card choice over the
// scene, acting on the item the player confirms, and the museum's scene replay and its return.
// The mode still to come (custom map) does nothing and answers false.
#include "core/gvxx_core_basic.h"
#include "diagnostics/log_file.h"
#include "settings/play_flags.h"
#include "settings/system_parameter.h"
#include "sound/bgm_player.h"
#include "sound/se_player.h"
#include "sound/system_sound_bank.h"
#include "sound/voice_player.h"

namespace {

// Opens the modes that take over from the script and carries out what the player confirms in them.
// Title, map and museum go through OpenFullScreenMode, which sets coreMode and has the mode draw
// its first picture, and then through FadeIntoMode; the card choice uses the decision-view helpers
// instead. The step functions act on the hovered item, and control goes back to the script by
// setting coreMode to kModeScript. A scene replay comes back through ReturnToMuseum, with the
// title as the fallback.
constexpr int32_t kBackgroundLayer = 1;
constexpr int32_t kCrossFade = 2;
constexpr double kModeFadeInMs = 500;
constexpr float kStartMusicFadeSeconds = 3.0f;
constexpr float kReplayMusicFadeSeconds = 1.0f;

}  // namespace

// Null outside the three full-screen modes, the card choice included, so the result has to be
// tested.
IExtraSystemMode* CGVXXCoreBasic::CurrentExtraMode() {
  switch (GetSystemParameter().coreMode) {
    case kModeTitle: return &titleMode;
    case kModeMap: return &mapMode;
    case kModeMuseum: return &museumMode;
    default: return nullptr;
  }
}

// The mode is set before `open` runs, so code called from there already sees the new one. On
// failure coreMode becomes kModeScript whatever it was before, and the button reset and the layer
// change stay.
bool CGVXXCoreBasic::OpenFullScreenMode(int32_t mode, bool resetButtons, const std::function<bool(UDIB&)>& open) {
  CSystemParameter& sp = GetSystemParameter();
  sp.coreMode = mode;
  if (resetButtons) buttons.ResetAll();
  afterImageSurface.Clear();
  // A black background, which first takes every layer away.
  const UDIBNode* layer = layerManager.CreateLayer(kBackgroundLayer, u"black", 0, 0, kLayerShown);
  const bool layerMade = layer != nullptr && layer->state != kLayerFailed;
  // The test stops at the first failure, so `open` is not called without its background.
  if (!layerMade || !open(afterImageSurface)) {
    sp.coreMode = kModeScript;
    return false;
  }
  return true;
}

// To be called after OpenFullScreenMode has succeeded, while frameSurface still holds the old
// picture; that picture is copied to backSurface as the start of the fade.
void CGVXXCoreBasic::FadeIntoMode() {
  windowManager.ShowAll(false);
  // From the picture on the screen to the mode's.
  backSurface.Blt(-1, 0, 0, frameSurface, nullptr, 0);
  StartTransition(kCrossFade, kModeFadeInMs);
}

bool CGVXXCoreBasic::BeginTitle() {
  if (!OpenFullScreenMode(kModeTitle, true, [this](UDIB& first) { return titleMode.Open(first); })) return false;
  // Skip and auto end only once the title has opened; a failed opening leaves them as they were.
  StopSkip();
  StopAuto();
  FadeIntoMode();
  return true;
}

bool CGVXXCoreBasic::StepTitle() {
  const int32_t item = titleMode.GetHovered();
  // An open system screen takes the input before the title does, as a confirm (0), whatever item
  // lies under the cursor.
  if (IsScreenOpen(GetPlayFlags().current)) {
    OnSystemScreenResult(0);
    return true;
  }
  // False tells the caller that the input hit nothing here.
  if (item < 0) return false;
  switch (item) {
    case CTitleMode::kItemStart: {
      CSystemParameter& sp = GetSystemParameter();
      GetSystemSoundBank().Play(u"done");
      sp.coreMode = kModeScript;
      // A new game starts from neutral view, wear and layer action values, not from those of the
      // play before.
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
  if (!OpenFullScreenMode(kModeMap, false, [this](UDIB& first) { return mapMode.Open(first); })) return false;
  // The flags are stored only after the map has opened, so a failed opening leaves nothing to
  // restore. StepMap puts them back when a decision is made.
  StorePlayFlagsForDecision();
  FadeIntoMode();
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
    // Without a decision the map stays open, yet the input counts as used.
    if (mapMode.Decide()) {
      RestorePlayFlags();
      GetSystemParameter().coreMode = kModeScript;
    }
    return true;
  }
  // Menu items count from 0 here: kFirstMenuItem + 2 is case 2, the save button.
  switch (item - CMapMode::kFirstMenuItem) {
    case 0: {
      // The thumbnail comes first because SaveSlot writes thumbnailBuffer into the file; if it
      // cannot be made, nothing is saved and the cancel sound plays.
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

// An unknown mode is refused without a message and leaves coreMode alone. RestoreLoadedGame calls
// this too and presents the frame itself when the answer is false.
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
  // After a load coreMode already holds the saved mode, so it has to be put back here for the
  // script to go on.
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

bool CGVXXCoreBasic::BeginMuseum() {
  if (!OpenFullScreenMode(kModeMuseum, true, [this](UDIB& first) { return museumMode.Open(first); })) return false;
  StopSkip();
  StopAuto();
  FadeIntoMode();
  return true;
}

// The parameter hides the member `input`, the dispatcher, throughout this function.
void CGVXXCoreBasic::OnReplayInput(int32_t input) {
  if (GetSystemParameter().coreMode != kModeMuseum) return;
  PlayFlags& flags = GetPlayFlags();
  if (screens.GetCurrent()) {
    OnSystemScreenResult(input == 0 ? 0 : 1);
    return;
  }
  if (input != 0) {
    // The cancel input hides a viewer's panel, and shows it again; the museum itself has no
    // use for it.
    if ((flags.current & kPlayReplay) == 0) return;
    if ((flags.current & kPlayWindowsHidden) != 0) {
      flags.current &= ~kPlayWindowsHidden;
      museumMode.Invalidate();
    } else {
      HideWindows();
    }
    return;
  }
  // True from Decide means leaving the museum for the title.
  if (museumMode.Decide()) ReturnToTitle();
}

void CGVXXCoreBasic::EndReplay() {
  // Only a replay in its scene pages is ended here; in other states the call does nothing.
  if ((GetPlayFlags().current & kPlayReplay) == 0 || museumMode.GetSubPhase() != CMuseumMode::kScenePages) return;
  ReturnToMuseum();
}

bool CGVXXCoreBasic::ReturnToMuseum() {
  CSystemParameter& sp = GetSystemParameter();
  if (sp.coreMode == kModeMuseum) return false;
  // The replay's sounds, waits, message page and play state end with it.
  ResetPlayState();
  waitDeadline = kNoWait;
  GetBgmPlayer().FadeOut(kReplayMusicFadeSeconds);
  GetSePlayer().StopAll();
  GetVoicePlayer().StopAll();
  // The play state is already reset by now, so if the museum cannot open there is no scene to go
  // back to and the title takes over.
  if (!OpenFullScreenMode(kModeMuseum, true, [this](UDIB& first) { return museumMode.ResumeAfterReplay(first); })) {
    ReturnToTitle();
    return false;
  }
  FadeIntoMode();
  return true;
}

bool CGVXXCoreBasic::ToggleViewerOption() {
  if (GetSystemParameter().coreMode != kModeMuseum) return false;
  museumMode.ToggleViewerOption();
  return true;
}

bool CGVXXCoreBasic::MuseumScrollBack(double amount) {
  if (GetSystemParameter().coreMode != kModeMuseum) return false;
  // The answer says that the museum was the current mode, not that anything moved.
  museumMode.ScrollBack(static_cast<float>(amount));
  return true;
}

bool CGVXXCoreBasic::MuseumScrollForward(double amount) {
  if (GetSystemParameter().coreMode != kModeMuseum) return false;
  museumMode.ScrollForward(static_cast<float>(amount));
  return true;
}
