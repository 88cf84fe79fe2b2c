// Fuzz target for the script's commands: loads the input as gvxx.dat and carries out its
// commands on a host that reads every name it is given, from "boot" and from "commands".
#include <cstddef>
#include <cstdint>

#include "core/play_flags.h"
#include "core/script_commands.h"
#include "platform/clock/manual/manual_clock.h"
#include "platform/dialogs/dialogs.h"
#include "script/script.h"

namespace {

// Answers No to every box at once, so a script that asks a question can't hold up the run waiting
// for a person.
class SilentDialogs final : public platform::IDialogs {
 public:
  platform::BoxAnswer MessageBox(void*, const std::u16string&, const std::u16string&, platform::BoxButtons,
                                 platform::BoxIcon) override {
    return platform::BoxAnswer::No;
  }
};

// Reads a string up to its terminator or 4096 units, whichever comes first; null is accepted and
// reads nothing. The volatile sink keeps the compiler from dropping the reads, so a bad pointer
// shows up here under a sanitizer.
void Touch(const char16_t* s) {
  volatile char16_t sink = 0;
  for (int i = 0; s && s[i] && i < 4096; ++i) sink = s[i];
  (void)sink;
}

// Reads what it is given and answers like a core whose pictures all load.
class TouchingHost final : public IScriptCommandHost {
 public:
  explicit TouchingHost(CScript& script) : script_(script) {}
  int32_t CreateLayer(int32_t, const char16_t* n, int32_t, int32_t, int32_t) override { return Touched(n, -2); }
  bool SetLayerImage(int32_t, const char16_t* n, int32_t, int32_t, int32_t) override { return Touched(n, 0); }
  bool ReplaceLayerImage(int32_t, const char16_t* n) override { return Touched(n, 1); }
  void SwapLayers(int32_t, int32_t) override {}
  void SetLayerState(int32_t, int32_t) override {}
  void StartAction(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
  void StartAnimation(int32_t, const char16_t* n, int32_t) override { Touch(n); }
  void SetLayerFrame(int32_t, int32_t, int32_t) override {}
  void StopAction(int32_t) override {}
  void AddFilter(int32_t, int32_t, int32_t, int32_t) override {}
  // The answer follows the low bit of the id, so the input can reach both outcomes: id 3 gives
  // true, id 4 gives false.
  bool SetWindowShown(uint32_t id, bool) override { return (id & 1) != 0; }
  void HideAllWindows() override {}
  void ResetLevelMeter() override {}
  void ComposeTransitionPictures() override {}
  void LoadRulePicture(const char16_t* n) override { Touch(n); }
  void StartTransition(int32_t, double) override {}
  void KeepSceneAndClearLayers() override {}
  void FillWorkSurface(uint32_t) override {}
  void PresentWorkSurface() override {}
  void PresentFrame() override {}
  void PlayBgm(const char16_t* n, float, bool) override { Touch(n); }
  void FadeOutBgm(float) override {}
  void PlaySe(const char16_t* n, int32_t) override { Touch(n); }
  void StopLoopSe(const char16_t* n) override { Touch(n); }
  void StopSeGroup(int) override {}
  void StopAllSe() override {}
  // The key is worked out from the name before Touched walks it, because arguments are evaluated
  // before the call.
  uint32_t PlayVoice(int, const char16_t* n, bool, bool) override { return Touched(n, VoiceCharacterKey(n)); }
  void StopVoiceKind(int, bool) override {}
  void StopBgv(uint32_t) override {}
  void StopAllVoices() override {}
  void FeedMonitorSound() override {}
  void ShowMessage(int, const MessageRecord& m) override {
    Touch(script_.GetMessageText(m.message));
    Touch(script_.GetSpeakerName(m.speaker));
    // The count comes from the message record, so the loop stops at 64 voices; a zero or negative
    // count reads none.
    for (int32_t v = 0; v < m.voiceCount && v < 64; ++v) Touch(script_.GetString(m.Voice(v)));
  }
  bool AutoSave() override { return true; }
  // Takes the first option on the spot, so a choice never waits for a player. With no options
  // nothing is chosen, yet the answer is still true.
  bool BeginSelect() override {
    if (script_.GetOptionCount() > 0) script_.DoOptionIndex(0);
    return true;
  }
  bool SystemCommand(const char16_t* text, const uint8_t*) override { return Touched(text, text != nullptr); }
  void StopSkip() override { GetPlayFlags().current &= ~kPlaySkip; }
  void StopAuto() override { GetPlayFlags().current &= ~kPlayAuto; }
  void EndReplay() override {}
  void MarkCgSeen(const char16_t* n) override { Touch(n); }
  void MarkSceneSeen(const char16_t* n) override { Touch(n); }
  void CloseWithoutAsking() override {}
  void ConfirmQuit() override {}
  uint32_t PlayerInputCount() override { return 0; }
  bool ReportLoadErrors() override { return true; }
  void* BoxOwner() override { return nullptr; }

 private:
  // Walks the name, then hands back the caller's result unchanged, so one helper serves the bool,
  // signed and unsigned overrides.
  template <typename T>
  T Touched(const char16_t* n, T result) {
    Touch(n);
    return result;
  }
  // Held by reference: the script must outlive the host, which is why the entry point declares it
  // first.
  CScript& script_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Static because the early return below leaves the pointer installed after this call ends.
  static SilentDialogs dialogs;
  platform::SetDialogs(&dialogs);
  platform::ScopedManualClock clock(1000);
  CScript script;
  if (!script.InitFromImage(data, size)) return 0;
  script.SetStepLimit(20000);
  TouchingHost host(script);
  int32_t currentBgm = -1, hoveredButton = -1, syncCounter = -1;
  std::vector<int32_t> loopingSe;
  std::map<uint32_t, int32_t> backgroundVoices;
  std::map<uint32_t, float> voicePans;
  std::vector<uint32_t> messageVoices;
  uint32_t waitDeadline = 0, autoWaitMs = 0;
  uint8_t syncSize = 0;
  bool sceneUnpresented = false;
  // The braces fill the state by position, so this order must match the declaration of
  // ScriptCommandState.
  ScriptCommandState state{currentBgm,   loopingSe,     backgroundVoices, voicePans, messageVoices, waitDeadline,
                           hoveredButton, syncCounter, syncSize,         autoWaitMs, sceneUnpresented};
  CScriptCommands commands(script, host, state);
  ResetPlayFlags();
  for (int pass = 0; pass < 2; ++pass) {
    // The second pass carries on with the state the first one left. A nonzero result from the jump
    // ends the run before any command of that pass.
    if (pass == 1 && script.LabelJump(u"commands") != 0) break;
    // At most 64 commands a pass, 128 an input. The flags are overwritten before each step, so
    // steps 3, 7 and so on up to 63 run with skip, and flags set by one command don't reach the
    // next.
    for (int i = 0; i < 64; ++i) {
      // Cleared before each step, so a deadline set by an earlier command isn't carried into this
      // one.
      waitDeadline = 0;
      // Skip on every fourth command: the silent paths run too.
      GetPlayFlags().current = (i & 3) == 3 ? kPlaySkip : 0;
      if (!commands.Step()) break;
    }
  }
  // Runs after both passes, so the reset meets whatever state the commands have built up.
  commands.ResetPlayState();
  ResetPlayFlags();
  platform::SetDialogs(nullptr);
  return 0;
}
