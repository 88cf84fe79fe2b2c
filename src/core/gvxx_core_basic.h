// CGVXXCoreBasic, the engine core: the one object that owns the frame. It builds the scene's
// layer manager, the four screen-size surfaces, the windows, buttons and screens, runs one pass
// of the game per frame and composes and presents what changed.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/core_input.h"
#include "core/gvxx_core.h"
#include "core/script_commands.h"
#include "graphics/dib.h"
#include "modes/map_mode.h"
#include "modes/target.h"
#include "modes/museum_mode.h"
#include "modes/title_mode.h"
#include "scene/gvxx_object_manager_basic.h"
#include "ui/screens/system_screen.h"
#include "ui/windows/choice_window.h"
#include "ui/windows/system_button.h"
#include "ui/windows/window_manager.h"

class CEffect;
class CMovie;
class ConfigSection;

// The core's frame mode, kept in CSystemParameter::coreMode and saved with a slot.
enum CoreMode : int32_t {
  kModeScript = 0,
  kModeClickWait = 1,
  kModeMessage = 2,
  kModeSelect = 3,
  kModeWait = 4,
  kModeIdle = 5,
  kModeTitle = 6,
  kModeMap = 7,
  kModeMuseum = 8,
  kModeTarget = 9,
  kModeCustomMap = 10,
};

// waitDeadline values with a meaning of their own; a deadline computed from the clock is kept
// off both (NextDeadline).
constexpr uint32_t kNoWait = 0;
constexpr uint32_t kWaitUntilIdle = 0xFFFFFFFFu;

// now + delay, moved off 0 and all ones, which mean "no deadline" and "until idle".
uint32_t NextDeadline(uint32_t now, uint32_t delay);

// The seed of the run-time random generator from the time t in seconds: with k = t mod 32,
// (t << k) | (t >> (31 - k)) (not quite a rotation: one bit is dropped).
uint32_t RandomSeedFromTime(uint32_t t);

namespace platform {
struct LocalTime;
}
// The snapshot's file name: ssYYMMDD_hhmmss_NNN.bmp from the local time and the counter.
std::u16string SnapshotFileName(const platform::LocalTime& t, int counter);

// The core carries out the script's commands (CScriptCommands) through the operations of
// IScriptCommandHost and the player's keys (CInputDispatcher) through those of IInputHost,
// both of which it implements over its members.
class CGVXXCoreBasic : public IGVXXCore, protected IScriptCommandHost, protected IInputHost {
 public:
  CGVXXCoreBasic();
  ~CGVXXCoreBasic() override;
  CGVXXCoreBasic(const CGVXXCoreBasic&) = delete;
  CGVXXCoreBasic& operator=(const CGVXXCoreBasic&) = delete;

  bool Init() override;
  void Release() override;
  void Update() override;
  uint32_t NextFrameDelay() override;
  // What the next pass has to do by time; only a click wait with no screen open rests between
  // its timed steps, every other state steps on every frame.
  void AddFrameDue(platform::FrameDue& due);
  void Present(UDIB* surface) override;
  // Hands a surface to the main window's present operation (an 8-bit one without pixels).
  void PresentToWindow(const UDIB& surface);
  void PushButton(int key) override;
  void OnMouseMove(int dx, int dy) override;
  void ConfirmQuit() override;
  uint32_t PlayerInputCount() override { return playerInputs; }
  // The end of a scene replay (the script's scene command with a negative label, Backspace in a
  // click wait): back to the museum when the replay was started there.
  void EndReplay() override;
  // The script's end returns to the title; the play state can be reset as a whole. A screen
  // still open (the config screen's title button) ends with either, so that screens open again.
  virtual bool ReturnToTitle();
  virtual void ResetPlayState();
  // The developer monitor's feeds (core_monitor.cpp); each does nothing without the monitor.
  void ShowDebugMonitor() override;
  void FeedMonitorMessages() override;
  bool SaveCommon() override;
  bool LoadCommon() override;
  bool SaveSlot(int slot) override;
  bool LoadSlot(int slot) override;
  // The slots of the auto save and the quick save; the player's slots count from 1.
  static constexpr int kAutoSaveSlot = 0;
  static constexpr int kQuickSaveSlot = -1;
  // Slot -1, saved with a thumbnail of the scene and its windows.
  virtual bool QuickSave();
  virtual bool QuickLoad();

  virtual bool StepScript();
  virtual bool RedrawAll(UDIB& destination, UDIB& back);
  virtual bool RedrawRect(UDIB& destination, UDIB& back, int32_t left, int32_t top, int32_t right,
                          int32_t bottom);
  bool IsTransitionRunning() const override { return transitionDuration > 0; }
  void StartTransition(int32_t kind, double durationMs) override;
  virtual void StepTransition();
  void EndTransition() override;
  void StopMovie() override;
  // Plays the movie resource of that name over everything (nothing while skip is on or a movie
  // plays).
  virtual void PlayMovie(const char16_t* name);
  // Messages, waits, skip and auto (core_messages.cpp).
  // Shows the whole text at once and begins the click wait.
  void CompleteMessage() override;
  // The message is complete: skip goes on at once, auto after the message's time, otherwise
  // the click (or the auto-ex countdown) ends the wait.
  virtual void BeginClickWait();
  // Ends any wait and returns to the script.
  void EndWait() override;
  void StopSkip() override;
  void StopAuto() override;
  // The handlers of the buttons "skip", "auto", "voice" and "auto ex", also reached by keys.
  void OnSkipButton() override;
  void OnAutoButton() override;
  void OnVoiceButton() override;
  void OnAutoExButton() override;
  // The built-in buttons and the "sub menu%d" buttons of section "system button".
  virtual void RegisterSystemButtons(const ConfigSection* section);
  // The close request that closes the main window without the quit question.
  void CloseWithoutAsking() override;

  // Save files are written only while the save folder could be made at start-up.
  bool SavesEnabled() const { return savesEnabled; }

  // Read by the tests and the frame benchmark.
  UDIB& GetFrameSurface() { return frameSurface; }
  UDIB& GetBackSurface() { return backSurface; }
  CGVXXObjectManagerBasic& GetLayerManager() { return layerManager; }
  UWindowManager& GetWindowManager() { return windowManager; }
  CSystemButtonSet& GetButtons() { return buttons; }
  CSystemScreenSwitcher& GetScreens() { return screens; }
  uint32_t GetWaitDeadline() const { return waitDeadline; }
  void SetWaitDeadline(uint32_t deadline) override { waitDeadline = deadline; }
  uint32_t GetCursorHideDeadline() const { return cursorHideDeadline; }
  bool IsSceneUnpresented() const { return sceneUnpresented; }
  void SetSceneUnpresented(bool unpresented) { sceneUnpresented = unpresented; }
  std::vector<uint32_t>& MessageVoices() { return messageVoices; }
  void SetAutoEx(uint32_t remaining, uint32_t lastTime) {
    autoExRemaining = remaining;
    autoExLastTime = lastTime;
  }
  uint32_t GetAutoExRemaining() const { return autoExRemaining; }
  int32_t GetHoveredButton() const { return hoveredButton; }
  const std::vector<uint8_t>& GetThumbnailBuffer() const { return thumbnailBuffer; }
  CEffect* GetTransition() const { return transition.get(); }

  // Input (core_input_host.cpp): the system-button handlers the registry and the keys run.
  CInputDispatcher& GetInput() { return input; }
  void FireSystemButton() { input.FireSystemButton(); }
  void HideWindows() { input.HideWindows(); }
  void ShowWindows() { input.ShowWindows(); }
  void TraceSubMenu(int32_t id) { input.TraceSubMenu(id); }
  // System screens seen from the core (core_screens.cpp).
  // True when the screen opened (OpenSystemScreenFromPlay gave 0).
  bool OpenSystemScreen(int32_t id) override;
  // 0 opened, 1 a screen is open already, -1 refused (no screen bits, a mode without screens, or
  // no screen under the id). From the buttons and keys; from the script's "open" sub-command.
  virtual int32_t OpenSystemScreenFromPlay(int32_t id);
  virtual int32_t OpenSystemScreenFromScript(int32_t id, int32_t page);
  // 0 confirm, 1 cancel: the open screen acts, then the core carries out its ScreenActionId.
  void OnSystemScreenResult(int32_t result) override;
  // The back action: the screen closes and the game is drawn again with its windows.
  void CloseSystemScreen();
  // The save thumbnail of the present scene, false when no thumbnail size is set (core_save.cpp);
  // the snapshot (core_snapshot.cpp).
  bool MakeThumbnail(bool withWindows) override;
  bool SaveSnapshot() override { return SaveSnapshot(nullptr); }
  // Writes the surface (null: the frame) to the snapshot folder as a 24-bit picture.
  bool SaveSnapshot(const UDIB* surface);
  // The choice window and the extra modes (core_modes.cpp).
  bool StepSelect() override;
  // Entering the extra modes from the script; false when the mode could not open.
  virtual bool BeginTarget();
  virtual bool BeginMap();
  virtual bool BeginCustomMap();
  virtual bool BeginTitle();
  // The museum, entered by the script's "museum" sub-command; left for the title.
  virtual bool BeginMuseum();
  // From a scene replay to the scene page it was started from.
  virtual bool ReturnToMuseum();
  bool StepTarget() override;
  bool StepTitle() override;
  bool StepMap() override;
  bool StepCustomMap() override;
  void OnReplayInput(int32_t input) override;
  bool ClosePlace() override;
  bool ToggleViewerOption() override;
  bool MuseumScrollBack(double amount) override;
  bool MuseumScrollForward(double amount) override;
  bool SelectPointToItem(int32_t which) override;
  USelect& GetSelectWindow() { return selectWindow; }
  CTitleMode& GetTitleMode() { return titleMode; }
  CMapMode& GetMapMode() { return mapMode; }
  UTarget& GetTargetView() { return targetView; }
  CMuseumMode& GetMuseumMode() { return museumMode; }

 protected:
  // The full-screen movie object, presenting through the main window; null when it cannot be
  // made.
  virtual std::unique_ptr<CMovie> NewMovie();

  // IInputHost (core_input_host.cpp).
  bool& InputThisFrame() override { return inputThisFrame; }
  int32_t& HoveredButton() override { return hoveredButton; }
  uint32_t& CursorHideDeadline() override { return cursorHideDeadline; }
  CSystemButtonSet& Buttons() override { return buttons; }
  UWindowManager& Windows() override { return windowManager; }
  ISystemScreen* OpenScreen() override { return screens.GetOpen(); }
  bool IsMoviePlaying() override { return movie != nullptr; }
  bool AreLayersIdle() override { return !layerManager.IsActionRunning(); }
  bool IsMessageRead() override { return messageRead; }
  bool IsMainWindowActive() override;
  bool RefreshBustups() override { return layerManager.RefreshBustups(); }
  bool ShowLayersOfType(int32_t type, bool shown) override { return layerManager.ShowLayersOfType(type, shown); }
  void RedrawScene() override { RedrawAll(frameSurface, backSurface); }
  void DrawLayersOnlyIntoFrame() override;
  void RebuildFrameWithWindows() override;
  void FeedMonitorState() override;
  void FeedMonitorThumbnail() override;

  bool InitSteps();
  // One pass of the mode's work (step 10 of the update).
  void UpdateMode();
  void UpdateWaitingMode(int32_t mode);
  void StepScene(bool& redraw);
  void PresentIfChanged(bool redraw);
  void DeleteScreens();
  // Skip or auto on from its button: the script runs on, the message's sounds stop and the
  // button shows its on state.
  void StartSkipOrAuto(int32_t buttonId, uint32_t flag);
  // A slot just read becomes the game on screen: scene, sounds, message page and mode.
  void RestoreLoadedGame();
  // The choice window and the extra modes (core_select.cpp). Before a decision: the word is
  // stored, skip and auto stop; after it (or when the view cannot open) the word comes back.
  void StorePlayFlagsForDecision();
  // The choice window or the card choice opens (after the word is stored) and is drawn over the
  // frame; when it cannot, the word comes back and the script goes on.
  bool BeginDecisionView(const std::function<bool()>& open, const std::function<void(UDIB&)>& draw);
  // The confirm click in the choice window or the card choice: the open screen, hidden windows
  // and a system button come first, then the view decides; a decision returns to the script.
  bool StepDecisionView(const std::function<bool()>& decide);
  // Begins the target, the map or the custom map; when it cannot open, says so in a message box
  // and goes back to the script.
  bool EnterDecisionMode(int32_t mode);
  void RestorePlayFlags();
  // The view of the current mode (the choice window in Select) over the frame.
  void DrawModeView(UDIB& destination);
  // The extra mode that runs in the current CoreMode (the title in Title), or null.
  IExtraSystemMode* CurrentExtraMode();
  // The mode that draws its own picture behind a system screen and after it (the title and the
  // map), or null.
  IExtraSystemMode* BackdropMode();
  // Opens a full-screen mode over a black background (open draws its first picture into the
  // after-image surface); false, back in script mode, when it cannot open. FadeIntoMode then
  // hides the windows and fades from the frame into that picture.
  bool OpenFullScreenMode(int32_t mode, bool resetButtons, const std::function<bool(UDIB&)>& open);
  void FadeIntoMode();

  // IScriptCommandHost (core_command_host.cpp).
  int32_t CreateLayer(int32_t type, const char16_t* name, int32_t x, int32_t y, int32_t state) override;
  bool SetLayerImage(int32_t index, const char16_t* name, int32_t type, int32_t x, int32_t y) override;
  bool ReplaceLayerImage(int32_t index, const char16_t* name) override;
  void SwapLayers(int32_t a, int32_t b) override;
  void SetLayerState(int32_t index, int32_t state) override;
  void StartAction(int32_t index, int32_t kind, int32_t a, int32_t b, int32_t c, int32_t count) override;
  void StartAnimation(int32_t index, const char16_t* name, int32_t baseFrame) override;
  void SetLayerFrame(int32_t index, int32_t frame, int32_t frameCount) override;
  void StopAction(int32_t index) override;
  void AddFilter(int32_t kind, int32_t p1, int32_t p2, int32_t state) override;
  bool SetWindowShown(uint32_t id, bool shown) override;
  void HideAllWindows() override;
  void ResetLevelMeter() override;
  void ComposeTransitionPictures() override;
  void LoadRulePicture(const char16_t* name) override;
  void KeepSceneAndClearLayers() override;
  void FillWorkSurface(uint32_t pixel) override;
  void PresentWorkSurface() override;
  void PresentFrame() override;
  void PlayBgm(const char16_t* name, float fadeSeconds, bool loop) override;
  void FadeOutBgm(float seconds) override;
  void PlaySe(const char16_t* name, int32_t loopCount) override;
  void StopLoopSe(const char16_t* name) override;
  void StopSeGroup(int kind) override;
  void StopAllSe() override;
  uint32_t PlayVoice(int kind, const char16_t* name, bool keepBgv, bool hold) override;
  void StopVoiceKind(int kind, bool keep) override;
  void StopBgv(uint32_t key) override;
  void StopAllVoices() override;
  void FeedMonitorSound() override;
  void ShowMessage(int flag, const MessageRecord& message) override;
  bool AutoSave() override;
  bool BeginSelect() override;
  bool SystemCommand(const char16_t* text, const uint8_t* operands) override;
  void MarkCgSeen(const char16_t* name) override;
  void MarkSceneSeen(const char16_t* name) override;
  bool ReportLoadErrors() override { return GetReportLoadErrors(); }
  void* BoxOwner() override;

  CGVXXObjectManagerBasic layerManager;
  UDIB frameSurface;
  UDIB afterImageSurface;
  UDIB backSurface;
  UDIB workSurface;
  // The last rule transition's picture could not be used: its wipe ends at once.
  bool ruleRefused = false;
  std::unique_ptr<CEffect> transition;
  std::unique_ptr<CMovie> movie;
  CMessageWindow* messageWindow = nullptr;
  UWindowManager windowManager;
  USelect selectWindow;
  UTarget targetView;
  // The extra modes, made with the core and kept for its whole life.
  CTitleMode titleMode;
  CMapMode mapMode;
  CMuseumMode museumMode;
  std::vector<uint8_t> thumbnailBuffer;
  CSystemButtonSet buttons;
  int32_t hoveredButton = -1;
  CSystemScreenSwitcher screens;
  int32_t transitionType = 0;
  double transitionDuration = 0;
  uint32_t transitionStart = 0;
  int32_t transitionProgress = 0;
  bool messageRead = false;
  bool sceneUnpresented = false;
  int32_t currentBgm = -1;
  std::vector<int32_t> loopingSe;
  std::map<uint32_t, int32_t> backgroundVoices;
  std::map<uint32_t, float> voicePans;
  std::vector<uint32_t> messageVoices;
  uint32_t autoWaitMs = 0;
  uint32_t waitDeadline = kNoWait;
  uint32_t cursorHideDeadline = 0;
  uint32_t autoExRemaining = 0;
  uint32_t autoExLastTime = 0;
  int32_t syncCounter = -1;
  uint8_t syncSize = 0;
  bool inputThisFrame = false;
  uint32_t playerInputs = 0;
  bool savesEnabled = true;
  // save\common.dat is there but was not read whole: SaveCommon keeps a copy before writing.
  bool keepCommonCopy = false;
  bool KeepCommonCopy(const std::u16string& path);
  // After every member it refers to.
  ScriptCommandState commandState{currentBgm,   loopingSe,   backgroundVoices, voicePans,
                                  messageVoices, waitDeadline, hoveredButton,   syncCounter,
                                  syncSize,      autoWaitMs,   sceneUnpresented};
  CScriptCommands commands;
  CInputDispatcher input{*this};
};
