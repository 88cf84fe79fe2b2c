// The meaning of the script's commands: CScriptCommands carries out the command that
// CScript::Fetch returned, through the core's operations gathered in IScriptCommandHost.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

class CScript;
struct MessageRecord;

// What the commands ask of the core around them: the scene, the windows, the surfaces, the
// players and the core's own modes. The core implements it over its members; tests record it.
// A picture name is null where the script's string table has no such index: the layer
// operations and the picture loading report or refuse it themselves.
class IScriptCommandHost {
 public:
  virtual ~IScriptCommandHost() = default;

  // --- layers ---
  // The state of the layer made (-2 when its picture failed to load), or 0 when none came back.
  virtual int32_t CreateLayer(int32_t type, const char16_t* name, int32_t x, int32_t y, int32_t state) = 0;
  virtual bool SetLayerImage(int32_t index, const char16_t* name, int32_t type, int32_t x, int32_t y) = 0;
  virtual bool ReplaceLayerImage(int32_t index, const char16_t* name) = 0;
  virtual void SwapLayers(int32_t a, int32_t b) = 0;
  virtual void SetLayerState(int32_t index, int32_t state) = 0;
  virtual void StartAction(int32_t index, int32_t kind, int32_t a, int32_t b, int32_t c, int32_t count) = 0;
  virtual void StartAnimation(int32_t index, const char16_t* name, int32_t baseFrame) = 0;
  virtual void SetLayerFrame(int32_t index, int32_t frame, int32_t frameCount) = 0;
  virtual void StopAction(int32_t index) = 0;
  virtual void AddFilter(int32_t kind, int32_t p1, int32_t p2, int32_t state) = 0;

  // --- windows ---
  // False when no window has that id.
  virtual bool SetWindowShown(uint32_t id, bool shown) = 0;
  virtual void HideAllWindows() = 0;
  virtual void ResetLevelMeter() = 0;

  // --- surfaces and transitions ---
  // The after-image gets the layers (and the window bodies and buttons unless the windows are
  // hidden), the back surface the picture shown now, and the monitor its scene line.
  virtual void ComposeTransitionPictures() = 0;
  // The rule picture of the rule wipes, into the work surface.
  virtual void LoadRulePicture(const char16_t* name) = 0;
  virtual void StartTransition(int32_t kind, double durationMs) = 0;
  // Return to the title: after-image and back surface cleared, the layers drawn into the back
  // surface, then the layers removed.
  virtual void KeepSceneAndClearLayers() = 0;
  // The work surface becomes a game-size surface of the pixel value.
  virtual void FillWorkSurface(uint32_t pixel) = 0;
  virtual void PresentWorkSurface() = 0;
  virtual void PresentFrame() = 0;

  // --- sound ---
  virtual void PlayBgm(const char16_t* name, float fadeSeconds, bool loop) = 0;
  virtual void FadeOutBgm(float seconds) = 0;
  virtual void PlaySe(const char16_t* name, int32_t loopCount) = 0;
  // Stops the looping effect of that name (never a one-shot effect of the same name).
  virtual void StopLoopSe(const char16_t* name) = 0;
  virtual void StopSeGroup(int kind) = 0;
  virtual void StopAllSe() = 0;
  // The character key of the voice started, 0 when none was.
  virtual uint32_t PlayVoice(int kind, const char16_t* name, bool keepBgv, bool hold) = 0;
  virtual void StopVoiceKind(int kind, bool keep) = 0;
  virtual void StopBgv(uint32_t key) = 0;
  virtual void StopAllVoices() = 0;
  virtual void FeedMonitorSound() = 0;

  // --- the core's modes ---
  virtual void ShowMessage(int flag, const MessageRecord& message) = 0;
  virtual bool AutoSave() = 0;
  virtual bool BeginSelect() = 0;
  virtual bool SystemCommand(const char16_t* text, const uint8_t* operands) = 0;
  virtual void StopSkip() = 0;
  virtual void StopAuto() = 0;
  virtual void EndReplay() = 0;
  virtual void MarkCgSeen(const char16_t* name) = 0;
  virtual void MarkSceneSeen(const char16_t* name) = 0;
  virtual void CloseWithoutAsking() = 0;
  virtual void ConfirmQuit() = 0;
  // How many player inputs (keys, clicks, the wheel) have been taken so far.
  virtual uint32_t PlayerInputCount() = 0;
  virtual bool ReportLoadErrors() = 0;
  // Owner of the core's message boxes (the main window).
  virtual void* BoxOwner() = 0;
};

// The core's members that the commands read and write.
struct ScriptCommandState {
  int32_t& currentBgm;
  std::vector<int32_t>& loopingSe;
  std::map<uint32_t, int32_t>& backgroundVoices;
  std::map<uint32_t, float>& voicePans;
  std::vector<uint32_t>& messageVoices;
  uint32_t& waitDeadline;
  int32_t& hoveredButton;
  int32_t& syncCounter;
  uint8_t& syncSize;
  uint32_t& autoWaitMs;
  bool& sceneUnpresented;
};

// Sound kinds the commands name (VolumeKind): one-shot and looping effects, voices.
constexpr int kSoundKindSe = 2;
constexpr int kSoundKindLoopSe = 3;
constexpr int kSoundKindVoice = 4;
constexpr int kSoundKindBgv = 5;

// A flash shows the flash colour for this long, then the frame for as long.
constexpr uint32_t kFlashPhaseMs = 50;

// The voice character key: the first two code units of the name, the first in the low half.
// 0 for a null or empty name (no character).
uint32_t VoiceCharacterKey(const char16_t* name);

class CScriptCommands {
 public:
  CScriptCommands(CScript& script, IScriptCommandHost& host, ScriptCommandState& state)
      : script_(script), host_(host), state_(state) {}

  // Fetches and carries out one command. False when nothing could run: a wait is pending or the
  // script machine failed (or a system sub-command said so).
  bool Step();
  // Carries out the command `id` whose inline operands start at `operands`.
  bool Run(int id, const uint8_t* operands);

  bool ReturnToTitle();
  void ResetPlayState();

 private:
  int32_t Arg(int k) const;
  // The general string of slot Sk; null when the index names none.
  const char16_t* StringArg(int k) const;

  void Message(const uint8_t* operands);
  void Image(int32_t x, int32_t y);
  void ReplaceImage();
  void ImageEx();
  void ImageAction();
  void Window();
  void Transition(bool rule);
  void Flash();
  void PlayBgm();
  void StopBgm();
  void PlayLoopSe();
  void StopLoopSe();
  void PlayBgv();
  void StopBgv();
  void PlaySe();
  void Select();
  void Wait();
  void Scene(const uint8_t* operands);
  void PlayVoices(const uint8_t* operands);
  void ClearSoundBook();
  void ReportImageFailure(const char16_t* format, const char16_t* name);

  CScript& script_;
  IScriptCommandHost& host_;
  ScriptCommandState& state_;
  // The running flash: its phases (two per flash), when it started and the phase on screen. The
  // frames show it while the script waits, so that no count blocks the frame loop.
  int64_t flashPhases_ = 0;
  uint32_t flashStart_ = 0;
  int64_t flashShown_ = -1;
  void StepFlash();
  // Where the quit question was last asked, and the player input count then.
  int32_t quitAskedAt_ = -1;
  uint32_t quitAskedInputs_ = 0;
};
