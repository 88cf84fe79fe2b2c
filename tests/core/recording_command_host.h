// A command host for tests: every operation the script's commands ask of the core becomes one
// line of text, with the answers the test sets (a failed load, a missing window, ...).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/play_flags.h"
#include "core/script_commands.h"
#include "script/script.h"

namespace testing_support {

// Turns the operations that script commands ask of the core into lines of text in one list, so a
// test can compare operations, arguments and order with plain strings. Small helpers render names,
// window ids and numbers, and the recording host appends the result. Answers come from public
// fields that the test sets before it steps the script. The queries for the input count, the error
// setting and the box owner leave no line, so they never disturb an expected list.
inline std::string Narrow(const char16_t* s) {
  // A missing name stays distinct from an empty one, which gives an empty string: a BGM played
  // with an empty name reads "PlayBgm  0.5 loop", with two spaces.
  if (!s) return "(null)";
  std::string out;
  // One question mark stands for each UTF-16 unit outside ASCII, so two different Japanese names
  // of equal length look the same in a recorded line.
  for (; *s; ++s) out += *s < 0x80 ? static_cast<char>(*s) : '?';
  return out;
}

// Takes the lowest byte first, as the window names are stored: 0x6773656D gives 6D 65 73 67, which
// is "mesg".
inline std::string Id(uint32_t id) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>((id >> (8 * i)) & 0xFF);
  return out;
}

// The values go through a C variadic call, so strings must be passed as c_str() and each type must
// match its format. The buffer holds 255 characters and the terminator; a longer line is cut there
// without an error.
template <typename... T>
std::string Line(const char* format, T... values) {
  char buf[256];
  std::snprintf(buf, sizeof buf, format, values...);
  return buf;
}

class RecordingCommandHost : public IScriptCommandHost {
 public:
  std::vector<std::string> calls;
  // Returned for each new layer. The tests use -2 for a failed load and -1 for a removal, which is
  // not reported as a failure.
  int32_t layerState = 0;
  bool imageLoads = true;
  bool windowExists = true;
  bool systemResult = true;
  bool reportLoadErrors = false;
  // The quit question is asked again only once this count has changed, so a test raises it to act
  // as fresh input.
  uint32_t playerInputs = 0;
  bool beginSelectResult = true;

  int32_t CreateLayer(int32_t type, const char16_t* name, int32_t x, int32_t y, int32_t state) override {
    // The temporary string from Narrow lives until the end of the full expression, so its c_str()
    // is still valid while Line formats it.
    calls.push_back(Line("CreateLayer %d %s %d %d %d", type, Narrow(name).c_str(), x, y, state));
    return layerState;
  }
  bool SetLayerImage(int32_t index, const char16_t* name, int32_t type, int32_t x, int32_t y) override {
    calls.push_back(Line("SetLayerImage %d %s %d %d %d", index, Narrow(name).c_str(), type, x, y));
    return imageLoads;
  }
  bool ReplaceLayerImage(int32_t index, const char16_t* name) override {
    calls.push_back(Line("ReplaceLayerImage %d %s", index, Narrow(name).c_str()));
    return imageLoads;
  }
  void SwapLayers(int32_t a, int32_t b) override { calls.push_back(Line("SwapLayers %d %d", a, b)); }
  void SetLayerState(int32_t index, int32_t state) override {
    calls.push_back(Line("SetLayerState %d %d", index, state));
  }
  void StartAction(int32_t index, int32_t kind, int32_t a, int32_t b, int32_t c, int32_t count) override {
    calls.push_back(Line("StartAction %d %d %d %d %d %d", index, kind, a, b, c, count));
  }
  void StartAnimation(int32_t index, const char16_t* name, int32_t baseFrame) override {
    calls.push_back(Line("StartAnimation %d %s %d", index, Narrow(name).c_str(), baseFrame));
  }
  void SetLayerFrame(int32_t index, int32_t frame, int32_t frameCount) override {
    calls.push_back(Line("SetLayerFrame %d %d %d", index, frame, frameCount));
  }
  void StopAction(int32_t index) override { calls.push_back(Line("StopAction %d", index)); }
  void AddFilter(int32_t kind, int32_t p1, int32_t p2, int32_t state) override {
    calls.push_back(Line("AddFilter %d %d %d %d", kind, p1, p2, state));
  }
  bool SetWindowShown(uint32_t id, bool shown) override {
    calls.push_back(Line("SetWindowShown %s %d", Id(id).c_str(), shown ? 1 : 0));
    return windowExists;
  }
  void HideAllWindows() override { calls.push_back("HideAllWindows"); }
  void ResetLevelMeter() override { calls.push_back("ResetLevelMeter"); }
  void ComposeTransitionPictures() override { calls.push_back("ComposeTransitionPictures"); }
  void LoadRulePicture(const char16_t* name) override {
    calls.push_back(Line("LoadRulePicture %s", Narrow(name).c_str()));
  }
  void StartTransition(int32_t kind, double durationMs) override {
    // %g drops trailing zeros, so expected lines read 500 and not 500.000000.
    calls.push_back(Line("StartTransition %d %g", kind, durationMs));
  }
  void KeepSceneAndClearLayers() override { calls.push_back("KeepSceneAndClearLayers"); }
  void FillWorkSurface(uint32_t pixel) override { calls.push_back(Line("FillWorkSurface %08x", pixel)); }
  void PresentWorkSurface() override { calls.push_back("PresentWorkSurface"); }
  void PresentFrame() override { calls.push_back("PresentFrame"); }
  void PlayBgm(const char16_t* name, float fadeSeconds, bool loop) override {
    calls.push_back(Line("PlayBgm %s %g %s", Narrow(name).c_str(), fadeSeconds, loop ? "loop" : "once"));
  }
  void FadeOutBgm(float seconds) override { calls.push_back(Line("FadeOutBgm %g", seconds)); }
  void PlaySe(const char16_t* name, int32_t loopCount) override {
    calls.push_back(Line("PlaySe %s %d", Narrow(name).c_str(), loopCount));
  }
  void StopLoopSe(const char16_t* name) override { calls.push_back(Line("StopLoopSe %s", Narrow(name).c_str())); }
  void StopSeGroup(int kind) override { calls.push_back(Line("StopSeGroup %d", kind)); }
  void StopAllSe() override { calls.push_back("StopAllSe"); }
  uint32_t PlayVoice(int kind, const char16_t* name, bool keepBgv, bool hold) override {
    calls.push_back(Line("PlayVoice %d %s %d %d", kind, Narrow(name).c_str(), keepBgv ? 1 : 0, hold ? 1 : 0));
    // Answers with the real key function, so the message voices a test checks hold the same keys
    // as in play: ka001 gives the key of ka.
    return VoiceCharacterKey(name);
  }
  void StopVoiceKind(int kind, bool keep) override {
    calls.push_back(Line("StopVoiceKind %d %d", kind, keep ? 1 : 0));
  }
  void StopBgv(uint32_t key) override { calls.push_back(Line("StopBgv %08x", key)); }
  void StopAllVoices() override { calls.push_back("StopAllVoices"); }
  void FeedMonitorSound() override { calls.push_back("FeedMonitorSound"); }
  void ShowMessage(int flag, const MessageRecord& m) override {
    std::string line = Line("ShowMessage %d %d %d %d %d", flag, m.message, m.speaker, m.voiceCount, m.extra);
    // Voice indices follow the fixed fields, so a record with two voices ends in "2 -1 v40 v41".
    for (int32_t i = 0; i < m.voiceCount; ++i) line += Line(" v%d", m.Voice(i));
    calls.push_back(line);
  }
  bool AutoSave() override {
    calls.push_back("AutoSave");
    return true;
  }
  bool BeginSelect() override {
    calls.push_back("BeginSelect");
    return beginSelectResult;
  }
  bool SystemCommand(const char16_t* text, const uint8_t*) override {
    calls.push_back(Line("SystemCommand %s", Narrow(text).c_str()));
    return systemResult;
  }
  void StopSkip() override {
    calls.push_back("StopSkip");
    // Clears the flag besides recording the call, because the commands leave that to the host and
    // the wait tests read the flag word afterwards.
    GetPlayFlags().current &= ~kPlaySkip;
  }
  void StopAuto() override {
    calls.push_back("StopAuto");
    GetPlayFlags().current &= ~kPlayAuto;
  }
  void EndReplay() override { calls.push_back("EndReplay"); }
  void MarkCgSeen(const char16_t* name) override { calls.push_back(Line("MarkCgSeen %s", Narrow(name).c_str())); }
  void MarkSceneSeen(const char16_t* name) override {
    calls.push_back(Line("MarkSceneSeen %s", Narrow(name).c_str()));
  }
  void CloseWithoutAsking() override { calls.push_back("CloseWithoutAsking"); }
  void ConfirmQuit() override { calls.push_back("ConfirmQuit"); }
  uint32_t PlayerInputCount() override { return playerInputs; }
  bool ReportLoadErrors() override { return reportLoadErrors; }
  void* BoxOwner() override { return nullptr; }
};

}  // namespace testing_support
