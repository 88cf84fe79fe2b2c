// The core's side of the script's commands: what each command asks of the scene, the windows,
// the surfaces and the players, carried out over the core's members.
#include "app/main_window.h"
#include "core/gvxx_core_basic.h"

#include "core/debug_monitor.h"
#include "core/play_flags.h"
#include "diagnostics/log_file.h"
#include "graphics/image_loader.h"
#include "settings/system_parameter.h"
#include "sound/bgm_player.h"
#include "sound/se_player.h"
#include "sound/voice_player.h"

// Carries out script commands by passing them to the layer manager, the window manager, the sound
// players or the system parameters, with little logic of its own. The exceptions work on the
// shared surfaces: transitions draw into the after-image and back surfaces, while rule pictures
// and fills replace the work surface, so the order of those commands matters. Failure is reported
// as a plain value: creating a layer gives 0 when the manager returns no node, and looking up an
// unknown window gives false.
int32_t CGVXXCoreBasic::CreateLayer(int32_t type, const char16_t* name, int32_t x, int32_t y, int32_t state) {
  UDIBNode* node = layerManager.CreateLayer(type, name, x, y, state);
  return node ? node->state : 0;
}

bool CGVXXCoreBasic::SetLayerImage(int32_t index, const char16_t* name, int32_t type, int32_t x, int32_t y) {
  return layerManager.SetLayerImage(index, name, type, x, y) != nullptr;
}

bool CGVXXCoreBasic::ReplaceLayerImage(int32_t index, const char16_t* name) {
  return layerManager.ReplaceLayerImage(index, name);
}

void CGVXXCoreBasic::SwapLayers(int32_t a, int32_t b) { layerManager.SwapLayers(a, b); }

void CGVXXCoreBasic::SetLayerState(int32_t index, int32_t state) { layerManager.SetLayerState(index, state); }

void CGVXXCoreBasic::StartAction(int32_t index, int32_t kind, int32_t a, int32_t b, int32_t c, int32_t count) {
  layerManager.StartAction(index, kind, a, b, c, count);
}

void CGVXXCoreBasic::StartAnimation(int32_t index, const char16_t* name, int32_t baseFrame) {
  layerManager.StartAnimation(index, name, baseFrame);
}

void CGVXXCoreBasic::SetLayerFrame(int32_t index, int32_t frame, int32_t frameCount) {
  layerManager.SetLayerFrame(index, frame, frameCount);
}

void CGVXXCoreBasic::StopAction(int32_t index) { layerManager.StopAction(index); }

void CGVXXCoreBasic::AddFilter(int32_t kind, int32_t p1, int32_t p2, int32_t state) {
  layerManager.AddFilter(kind, p1, p2, state);
}

bool CGVXXCoreBasic::SetWindowShown(uint32_t id, bool shown) {
  IWindowWithSystemButtons* window = windowManager.Find(id);
  if (!window) return false;
  window->SetShown(shown);
  return true;
}

void CGVXXCoreBasic::HideAllWindows() { windowManager.ShowAll(false); }

void CGVXXCoreBasic::ResetLevelMeter() {
  // The cast yields null both for a missing window and for one of another type, so a script
  // without a level meter can issue this command with no effect.
  if (auto* meter = dynamic_cast<CLevelMeterWindow*>(windowManager.FindByName("lvmt"))) meter->ResetLevel();
}

void CGVXXCoreBasic::ComposeTransitionPictures() {
  // The after-image receives the scene as the layers now stand, windows on top unless they are
  // hidden. The back surface receives a copy of the current frame, which this function does not
  // redraw, so the two can hold different pictures.
  afterImageSurface.Clear();
  UDIBNode::DrawList(layerManager.GetFirstNode(), afterImageSurface, 0, 0);
  if ((GetPlayFlags().current & kPlayWindowsHidden) == 0) {
    windowManager.DrawAll(afterImageSurface, 0, 0);
    windowManager.DrawButtonsAll(afterImageSurface, 0, 0);
  }
  backSurface.Blt(kBlendCopy, 0, 0, frameSurface, nullptr, 0);
  if (GetFeedMonitor() && GetDebugMonitor()) AppendCgRoomLine(layerManager);
}

// The rule is read beside the work surface, which also holds the save thumbnails, the flash and
// the screens' backgrounds: only a game-size 32-bit picture is a rule and replaces it. Any other
// leaves the work surface as it is, and the wipe that needed the rule ends at once.
void CGVXXCoreBasic::LoadRulePicture(const char16_t* name) {
  // Loading goes into a local picture first, so a failed or unsuitable load cannot disturb the
  // work surface.
  UDIB rule;
  const bool loaded = LoadImageByName(name, rule);
  // The load result is tested first, so format and size are examined only for a picture that was
  // loaded. The member is set on success too, which clears a refusal left by an earlier rule.
  ruleRefused = !loaded || !rule.Is32Bit() || rule.Width() != frameSurface.Width() ||
                rule.Height() != frameSurface.Height();
  if (ruleRefused) {
    GetLog().Print(kLogWarning, u"LoadRulePicture : ルール画像として使えません : %s\n", name != nullptr ? name : u"");
    return;
  }
  workSurface = rule;
}

void CGVXXCoreBasic::KeepSceneAndClearLayers() {
  afterImageSurface.Clear();
  backSurface.Clear();
  // The layers have to be drawn before they are cleared below, as this picture is what remains of
  // the scene. Windows are not drawn into it, and the after-image stays blank.
  UDIBNode::DrawList(layerManager.GetFirstNode(), backSurface, 0, 0);
  layerManager.Clear();
}

void CGVXXCoreBasic::FillWorkSurface(uint32_t pixel) {
  // The surface is remade at the current game size, so a rule picture loaded before this call is
  // lost.
  workSurface.Create(GetMainWindow().gameWidth, GetMainWindow().gameHeight, pixel);
}

// Passing a surface shows that one; the null in PresentFrame is the same argument the window's
// paint message uses.
void CGVXXCoreBasic::PresentWorkSurface() { Present(&workSurface); }

void CGVXXCoreBasic::PresentFrame() { Present(nullptr); }

void CGVXXCoreBasic::PlayBgm(const char16_t* name, float fadeSeconds, bool loop) {
  GetBgmPlayer().Play(name, fadeSeconds, loop);
}

void CGVXXCoreBasic::FadeOutBgm(float seconds) { GetBgmPlayer().FadeOut(seconds); }

void CGVXXCoreBasic::PlaySe(const char16_t* name, int32_t loopCount) { GetSePlayer().Play(name, loopCount); }

void CGVXXCoreBasic::StopLoopSe(const char16_t* name) { GetSePlayer().Stop(name); }

void CGVXXCoreBasic::StopSeGroup(int kind) { GetSePlayer().StopGroup(kind); }

void CGVXXCoreBasic::StopAllSe() { GetSePlayer().StopAll(); }

uint32_t CGVXXCoreBasic::PlayVoice(int kind, const char16_t* name, bool keepBgv, bool hold) {
  return GetVoicePlayer().Play(kind, name, keepBgv, hold);
}

void CGVXXCoreBasic::StopVoiceKind(int kind, bool keep) { GetVoicePlayer().StopKind(kind, keep); }

void CGVXXCoreBasic::StopBgv(uint32_t key) { GetVoicePlayer().StopBgv(key); }

void CGVXXCoreBasic::StopAllVoices() { GetVoicePlayer().StopAll(); }

// Seen marks for pictures and scenes go to the system parameters, not to the core's own members.
void CGVXXCoreBasic::MarkCgSeen(const char16_t* name) { GetSystemParameter().gallery.MarkSeen(name); }

void CGVXXCoreBasic::MarkSceneSeen(const char16_t* name) { GetSystemParameter().sceneList.MarkSeen(name); }

void* CGVXXCoreBasic::BoxOwner() { return GetMainWindow().NativeHandle(); }
