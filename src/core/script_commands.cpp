// The script's commands, one per frame: argument reading from the frame slots, the sound
// bookkeeping that save slots keep, and the two resets of the play state.
#include "core/script_commands.h"

#include <algorithm>
#include <string>

#include "core/play_flags.h"
#include "diagnostics/log_file.h"
#include "platform/clock/clock.h"
#include "script/script.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"
#include "ui/windows/window_manager.h"

namespace {

// CoreMode values the commands switch to.
constexpr int kRunScript = 0;
constexpr int kRunMessage = 2;
constexpr int kRunSelect = 3;
constexpr int kRunWait = 4;

// waitDeadline: 0 is "no wait" and all ones "until the layers and the voices are idle".
constexpr uint32_t kNoDeadline = 0;
constexpr uint32_t kUntilIdle = 0xFFFFFFFFu;

constexpr std::size_t kAnimationNameMax = 260;

void SetMode(int mode) { GetSystemParameter().coreMode = mode; }

bool Skipping() { return (GetPlayFlags().current & kPlaySkip) != 0; }

const char16_t* Shown(const char16_t* name) { return name ? name : u""; }

}  // namespace

uint32_t VoiceCharacterKey(const char16_t* name) {
  if (!name || name[0] == 0) return 0;
  // "ab01" gives 0x00620061. In a one-letter name the second unit is the terminator, so "a" gives
  // 0x61.
  return static_cast<uint32_t>(name[0]) | (static_cast<uint32_t>(name[1]) << 16);
}

int32_t CScriptCommands::Arg(int k) const { return script_.GetFrameSlot(k); }

const char16_t* CScriptCommands::StringArg(int k) const { return script_.GetString(Arg(k)); }

// A pending wait blocks everything, a running flash comes next, and a new command is fetched once
// both are over. The call that finishes a flash still returns true without fetching, so the next
// command runs one call later.
bool CScriptCommands::Step() {
  if (state_.waitDeadline != kNoDeadline) return false;
  if (flashPhases_ > 0) {
    StepFlash();
    return true;
  }
  const uint8_t* operands = nullptr;
  const int id = script_.Fetch(&operands);
  // A long run of the machine's own instructions ends the frame and goes on in the next one.
  if (id == kFetchStepLimit) return true;
  // The step limit was taken out above and counts as progress; another negative id is a failure
  // and runs nothing.
  if (id < 0) return false;
  return Run(id, operands);
}

bool CScriptCommands::Run(int id, const uint8_t* operands) {
  bool scene = false;
  switch (id) {
    case ScriptOpcode::End:
      return ReturnToTitle();
    case ScriptOpcode::Quit:
      host_.CloseWithoutAsking();
      return true;
    case ScriptOpcode::QuitConfirm: {
      // The machine stays on this command until the game closes. Once the player has said no,
      // the question comes back only after a new player input, not on every frame.
      const int32_t at = script_.GetProgramCounter();
      // Asked at one place with the input count at 7, the question stays away while the count is
      // 7; a new input or another place in the script brings it back.
      if (at != quitAskedAt_ || host_.PlayerInputCount() != quitAskedInputs_) {
        quitAskedAt_ = at;
        quitAskedInputs_ = host_.PlayerInputCount();
        host_.ConfirmQuit();
      }
      SetMode(kRunScript);
      return true;
    }
    case ScriptOpcode::Message:
      Message(operands);
      return true;
    case ScriptOpcode::Image:
      Image(0, 0);
      scene = true;
      break;
    case ScriptOpcode::ImageAt:
      Image(Arg(3), Arg(4));
      scene = true;
      break;
    case ScriptOpcode::SwapLayers:
      host_.SwapLayers(Arg(1), Arg(2));
      scene = true;
      break;
    case ScriptOpcode::ReplaceImage:
      ReplaceImage();
      scene = true;
      break;
    case ScriptOpcode::LayerState:
      host_.SetLayerState(Arg(1), Arg(2));
      scene = true;
      break;
    case ScriptOpcode::ImageAction:
      ImageAction();
      scene = true;
      break;
    case ScriptOpcode::Filter:
      host_.AddFilter(Arg(1), Arg(2), Arg(3), 0);
      scene = true;
      break;
    case ScriptOpcode::RegisterCG:
      if (const char16_t* name = StringArg(1)) host_.MarkCgSeen(name);
      break;
    case ScriptOpcode::Window:
      Window();
      return true;
    case ScriptOpcode::Transition:
      Transition(false);
      return true;
    case ScriptOpcode::RuleTransition:
      Transition(true);
      return true;
    case ScriptOpcode::StopAction:
      host_.StopAction(Arg(1));
      scene = true;
      break;
    case ScriptOpcode::Nop:
      break;
    case ScriptOpcode::Flash:
      Flash();
      break;
    case ScriptOpcode::PlayBgm:
      PlayBgm();
      break;
    case ScriptOpcode::StopBgm:
      StopBgm();
      break;
    case ScriptOpcode::PlayLoopSe:
      PlayLoopSe();
      break;
    case ScriptOpcode::StopLoopSe:
      StopLoopSe();
      break;
    case ScriptOpcode::PlayBgv:
      PlayBgv();
      break;
    case ScriptOpcode::StopBgv:
      StopBgv();
      break;
    case ScriptOpcode::PlaySe:
      PlaySe();
      break;
    case ScriptOpcode::Select:
      Select();
      return true;
    case ScriptOpcode::Wait:
      Wait();
      return true;
    case ScriptOpcode::Scene:
      Scene(operands);
      break;
    case ScriptOpcode::System:
      return host_.SystemCommand(StringArg(1), operands);
    case ScriptOpcode::ImageEx:
      ImageEx();
      scene = true;
      break;
    case ScriptOpcode::PlayVoices:
      PlayVoices(operands);
      break;
    default:
      // The machine's own operations never come back as commands; any other id does nothing.
      SetMode(kRunScript);
      break;
  }
  if (scene) state_.sceneUnpresented = true;
  return true;
}

void CScriptCommands::Message(const uint8_t* operands) {
  // The machine has checked that the whole instruction lies inside the code.
  MessageRecord record;
  // The first byte tells how many 4-byte fields follow the message index: speaker, voice count,
  // extra, in that order. A field that is left out is not written to the record.
  const unsigned a = operands[0];
  record.message = ReadScriptI32(operands + 1);
  if (a >= 1) record.speaker = ReadScriptI32(operands + 5);
  if (a >= 2) {
    record.voiceCount = ReadScriptI32(operands + 9);
    // The voice indexes start after the fields: with a = 2 at offset 13, behind the count at 9;
    // with a = 3 at 17, behind the extra field at 13. The record points into the script code,
    // without a copy.
    record.voices = operands + 5 + 4 * a;
  }
  if (a >= 3) record.extra = ReadScriptI32(operands + 13);
  host_.ShowMessage(1, record);
  // A count above 0 keeps the script running, so the next message follows without a click. From 2,
  // two messages pass this way, the third finds 0 and enters message mode, and the count comes to
  // rest at -1, where later messages enter that mode too.
  SetMode(state_.syncCounter > 0 ? kRunScript : kRunMessage);
  if (state_.syncCounter >= 0) --state_.syncCounter;
}

void CScriptCommands::ReportImageFailure(const char16_t* format, const char16_t* name) {
  if (!host_.ReportLoadErrors()) return;
  GetLog().ErrorBox(host_.BoxOwner(), GetSystemParameter().title.c_str(), format, Shown(name));
}

void CScriptCommands::Image(int32_t x, int32_t y) {
  const char16_t* name = StringArg(1);
  const int32_t type = Arg(2);
  // A name the string table does not have reaches the layers as null, which they report.
  if (host_.CreateLayer(type, name, x, y, 0) == -2)
    ReportImageFailure(u"画像の読み込みに失敗しました : %s\n", name);
}

void CScriptCommands::ReplaceImage() {
  const int32_t index = Arg(1);
  const char16_t* name = StringArg(2);
  if (!host_.ReplaceLayerImage(index, name)) ReportImageFailure(u"画像の差し替えに失敗しました : %s\n", name);
}

void CScriptCommands::ImageEx() {
  const int32_t index = Arg(1);
  const char16_t* name = StringArg(2);
  if (!host_.SetLayerImage(index, name, Arg(3), Arg(4), Arg(5)))
    ReportImageFailure(u"画像の読み込みに失敗しました : %s\n", name);
}

void CScriptCommands::ImageAction() {
  const int32_t index = Arg(1);
  const int32_t kind = Arg(2);
  switch (kind) {
    case 4:
      host_.StartAction(index, 4, 0, 0, 0, 0);
      return;
    case 6: {
      // "name" or "name,base frame".
      const char16_t* text = StringArg(3);
      if (!text) {
        host_.StartAnimation(index, nullptr, 0);
        return;
      }
      std::u16string_view all(text);
      const std::size_t comma = all.find(u',');
      // For "walk,12" the name is "walk" and the base frame 12. Without a comma the position is
      // npos, so the length falls to the limit and the base stays 0; a longer name is cut at 260
      // units.
      std::u16string name(all.substr(0, std::min(comma, kAnimationNameMax)));
      int32_t base = 0;
      if (comma != std::u16string_view::npos) base = StrToL32(text + comma + 1, nullptr, 10);
      host_.StartAnimation(index, name.c_str(), base);
      return;
    }
    case 7:
      host_.SetLayerFrame(index, Arg(3), Arg(4));
      return;
    default: {
      const int32_t a = Arg(3), b = Arg(4), c = Arg(5);
      const int32_t count = (kind == 1 || kind == 2) ? Arg(6) : 0;
      host_.StartAction(index, kind, a, b, c, count);
      return;
    }
  }
}

void CScriptCommands::Window() {
  static constexpr WindowId kNumbered[] = {kWindowMessage, kWindowGameMenu, kWindowInformation,
                                           kWindowLevelMeter};
  const int32_t which = Arg(1);
  const bool shown = Arg(2) != 0;
  // 0 to 3 pick from the table. Another number is taken as the window id itself: four characters
  // packed into 32 bits, the first in the low byte.
  const WindowId id = (which >= 0 && which <= 3) ? kNumbered[which] : static_cast<WindowId>(which);
  if (host_.SetWindowShown(id, shown)) {
    state_.sceneUnpresented = true;
  } else {
    unsigned letters[4];
    for (int i = 0; i < 4; ++i) {
      const unsigned byte = (id >> (8 * i)) & 0xFF;
      // Bytes outside printable ASCII become spaces, so a stray number puts no control characters
      // into the log.
      letters[i] = (byte >= 0x20 && byte < 0x7F) ? byte : u' ';
    }
    GetLog().Print(kLogCritical, u"指定されたIDのウィンドウが見つかりません。: %C%C%C%C\n", letters[0], letters[1],
                   letters[2], letters[3]);
  }
  SetMode(kRunScript);
}

void CScriptCommands::Transition(bool rule) {
  int32_t kind = Arg(1);
  const int32_t tenths = Arg(2);
  if (rule) host_.LoadRulePicture(StringArg(3));
  const double durationMs = static_cast<float>(tenths) * 100.0f;
  // While skipping, and for a duration below 0 (which would never run out), the new scene is
  // shown at once.
  if (Skipping() || tenths < 0) kind = 0;
  // The pictures are composed before the start because the transition runs between them: the one
  // shown now and the one made from the new layers.
  host_.ComposeTransitionPictures();
  host_.StartTransition(kind, durationMs);
  GetSystemParameter().layerActionType = 0;
  SetMode(kRunScript);
  // The transition now brings the new scene to the screen, so the mark left by the scene commands
  // before it is taken back.
  state_.sceneUnpresented = false;
}

void CScriptCommands::Flash() {
  const int32_t count = Arg(4);
  if (count <= 0) return;
  // Opaque, 8 bits a channel: 255, 128, 0 gives 0xFFFF8000. The masks keep a value such as 256
  // from spilling into the next channel; it counts as 0.
  const uint32_t pixel = 0xFF000000u | ((static_cast<uint32_t>(Arg(1)) & 0xFF) << 16) |
                         ((static_cast<uint32_t>(Arg(2)) & 0xFF) << 8) | (static_cast<uint32_t>(Arg(3)) & 0xFF);
  host_.FillWorkSurface(pixel);
  // Three flashes make 6 phases, 300 ms in all. Widening before doubling keeps a large count from
  // overflowing.
  flashPhases_ = 2 * static_cast<int64_t>(count);
  flashStart_ = platform::GetClock().Milliseconds();
  flashShown_ = -1;
  StepFlash();
}

// Even phases show the flash colour, odd ones the frame; a slow frame skips the phases it missed
// and the run always ends on the frame.
void CScriptCommands::StepFlash() {
  const int64_t phase = (platform::GetClock().Milliseconds() - flashStart_) / kFlashPhaseMs;
  if (phase >= flashPhases_) {
    // With a single flash and a slow frame at 130 ms, the phase is 2 while phase 0 is still on
    // screen, so the frame is presented here. After an odd phase it is there already.
    if (flashShown_ % 2 == 0) host_.PresentFrame();
    flashPhases_ = 0;
    return;
  }
  if (phase == flashShown_) return;
  if (phase % 2 == 0) {
    host_.PresentWorkSurface();
  } else {
    host_.PresentFrame();
  }
  flashShown_ = phase;
}

void CScriptCommands::PlayBgm() {
  const float fade = static_cast<float>(Arg(1)) * 0.1f;
  const int32_t index = Arg(2);
  const char16_t* name = Shown(script_.GetString(index));
  GetLog().Print(kLogWarning, u"BGM : %s\n", name);
  state_.currentBgm = index;
  // A leading star means play once: it is dropped from the name and looping is turned off.
  // currentBgm keeps the string index, so the star is found again when the name is looked up
  // later.
  const bool once = name[0] == u'*';
  host_.PlayBgm(once ? name + 1 : name, fade, !once);
  SetMode(kRunScript);
}

void CScriptCommands::StopBgm() {
  state_.currentBgm = -1;
  host_.FadeOutBgm(static_cast<float>(Arg(1)) * 0.1f);
  SetMode(kRunScript);
}

void CScriptCommands::PlayLoopSe() {
  const int32_t index = Arg(1);
  const char16_t* name = script_.GetString(index);
  auto& loops = state_.loopingSe;
  // An index already in the list is left alone, so a script that repeats the command does not
  // start a second copy of the loop.
  if (name && std::find(loops.begin(), loops.end(), index) == loops.end()) {
    loops.push_back(index);
    host_.PlaySe(name, -1);
  }
  host_.FeedMonitorSound();
  SetMode(kRunScript);
}

void CScriptCommands::StopLoopSe() {
  const int32_t index = Arg(1);
  auto& loops = state_.loopingSe;
  if (index < 0) {
    loops.clear();
    host_.StopSeGroup(kSoundKindLoopSe);
  } else {
    auto at = std::find(loops.begin(), loops.end(), index);
    if (at != loops.end()) loops.erase(at);
    if (const char16_t* name = script_.GetString(index)) host_.StopLoopSe(name);
  }
  host_.FeedMonitorSound();
  SetMode(kRunScript);
}

void CScriptCommands::PlayBgv() {
  const int32_t index = Arg(1);
  const char16_t* name = script_.GetString(index);
  // A voice needs a name: its first two characters name the character.
  if (const uint32_t key = VoiceCharacterKey(name)) {
    // One entry per character: a second background voice of the same character replaces the index
    // kept for the first.
    state_.backgroundVoices[key] = index;
    host_.PlayVoice(kSoundKindBgv, name, false, false);
  }
  host_.FeedMonitorSound();
  SetMode(kRunScript);
}

void CScriptCommands::StopBgv() {
  const int32_t index = Arg(1);
  if (index < 0) {
    state_.backgroundVoices.clear();
    host_.StopVoiceKind(kSoundKindBgv, false);
  } else if (const uint32_t key = VoiceCharacterKey(script_.GetString(index))) {
    // The key is the first two characters, so "ab02" also removes the entry that "ab01" made.
    state_.backgroundVoices.erase(key);
    host_.StopBgv(key);
  }
  host_.FeedMonitorSound();
  SetMode(kRunScript);
}

void CScriptCommands::PlaySe() {
  if (!Skipping()) {
    const char16_t* name = StringArg(1);
    const int32_t loops = Arg(2);
    if (name) host_.PlaySe(name, loops);
  }
  SetMode(kRunScript);
}

void CScriptCommands::Select() {
  CSystemParameter& params = GetSystemParameter();
  int32_t kind = script_.GetOptionKind();
  if (kind == -2) kind = GetConfigInt(GetConfiguration().FindSection(u"select window"), u"option2 auto type");
  // The range tests stand before the read: above 0 rules out a negative value turned huge by the
  // cast, and below the size keeps the index inside. A zero entry, like a kind out of range,
  // leaves the choice to the player.
  if (kind > 0 && static_cast<std::size_t>(kind) < params.optionBytes.size() && params.optionBytes[kind] != 0) {
    script_.DoOptionType(params.optionBytes[kind]);
    SetMode(kRunScript);
    return;
  }
  SetMode(kRunSelect);
  host_.AutoSave();
  host_.BeginSelect();
}

void CScriptCommands::Wait() {
  const int32_t kind = Arg(1);
  const int32_t tenths = Arg(2);
  // Kind 1, and kind 2 without a duration, end skip and auto; other waits leave them running. For
  // kind 2 the duration has no further use, since that wait lasts until everything is idle.
  if (kind == 1 || (kind == 2 && tenths == 0)) {
    host_.StopSkip();
    host_.StopAuto();
  }
  state_.hoveredButton = -1;
  if (kind == 2) {
    state_.waitDeadline = kUntilIdle;
  } else {
    // Wrapping like the millisecond clock; kept off the two values that mean something else.
    uint32_t deadline = platform::TimeMs() + static_cast<uint32_t>(static_cast<int64_t>(tenths) * 100);
    // A sum that wraps to exactly 0 would read as no wait in Step, and all ones as the idle wait;
    // moving it by 1 ms keeps it a timed wait.
    if (deadline == kNoDeadline) deadline = 1;
    if (deadline == kUntilIdle) deadline = kUntilIdle - 1;
    state_.waitDeadline = deadline;
  }
  SetMode(kRunWait);
}

void CScriptCommands::Scene(const uint8_t* operands) {
  const int32_t label = ReadScriptI32(operands);
  if (label < 0)
    host_.EndReplay();
  else
    host_.MarkSceneSeen(script_.GetLabelNameAt(label));
}

void CScriptCommands::PlayVoices(const uint8_t* operands) {
  if (Skipping()) return;
  // The machine has checked that the n indexes lie inside the code.
  const uint32_t count = static_cast<uint32_t>(ReadScriptI32(operands));
  for (uint32_t i = 0; i < count; ++i) {
    // The count takes the first 4 bytes, so index i sits at 4 + 4 * i: the third one at 12.
    const char16_t* name = script_.GetString(ReadScriptI32(operands + 4 + 4 * i));
    if (!VoiceCharacterKey(name)) continue;
    // A voice that did not start gives key 0 and is not added.
    if (const uint32_t key = host_.PlayVoice(kSoundKindVoice, name, false, false))
      state_.messageVoices.push_back(key);
  }
}

// Clears the records, not the players: ReturnToTitle stops the sounds itself before it calls this.
// The monitor is fed last, so that it gets the emptied lists.
void CScriptCommands::ClearSoundBook() {
  state_.currentBgm = -1;
  state_.loopingSe.clear();
  state_.backgroundVoices.clear();
  state_.voicePans.clear();
  host_.FeedMonitorSound();
}

bool CScriptCommands::ReturnToTitle() {
  host_.FadeOutBgm(0.0f);
  host_.StopAllSe();
  host_.StopAllVoices();
  ClearSoundBook();
  // The last picture is kept before the layers go, so that the transition started at the end has
  // something to leave from.
  host_.KeepSceneAndClearLayers();
  host_.HideAllWindows();
  host_.ResetLevelMeter();
  PlayFlags& flags = GetPlayFlags();
  flags.current = 0;
  flags.stored = 0;
  state_.hoveredButton = -1;
  SetMode(kRunScript);
  script_.Reset();
  script_.LabelJump(u"title");
  host_.StartTransition(2, 1.0);
  return true;
}

// Resets values and leaves the players, the layers and the script position alone, unlike
// ReturnToTitle. It also clears the sync and auto wait values, which ReturnToTitle does not touch.
void CScriptCommands::ResetPlayState() {
  state_.autoWaitMs = 0;
  ClearSoundBook();
  state_.syncSize = 0;
  state_.syncCounter = -1;
  host_.ResetLevelMeter();
  PlayFlags& flags = GetPlayFlags();
  flags.current = 0;
  flags.stored = 0;
  state_.hoveredButton = -1;
}
