// The script's system sub-commands carried out by the core: the modes, the movies, sync groups,
// the layer-action level, random numbers, screens, the voice pan, the play flags, the level
// meter and the script's own log lines.
#include <cmath>
#include <string>

#include "core/gvxx_core_basic.h"
#include "core/stopwatch.h"
#include "core/sub_command.h"
#include "diagnostics/log_file.h"
#include "platform/random/random.h"
#include "platform/text/text.h"
#include "settings/configuration.h"
#include "settings/environment.h"
#include "settings/play_flags.h"
#include "settings/system_parameter.h"
#include "sound/voice_player.h"
#include "ui/windows/level_meter_window.h"

namespace {

// Through the log's box, so that the failure also reaches the log.
void ModeFailed(void* owner, const char16_t* text) {
  // The text goes in as an argument to "%s", so a percent sign in it is printed and not read as a
  // format.
  GetLog().ErrorBox(owner, GetSystemParameter().title.c_str(), u"%s", text);
}

// An open log comes first: without one neither setting is looked at. After that a non-zero value
// in either section is enough.
bool ScriptLogWanted() {
  if (!GetLog().IsOpen()) return false;
  CConfiguration& config = GetConfiguration();
  return GetConfigInt(config.FindSection(u"log"), u"output script log") != 0 ||
         GetConfigInt(config.FindSection(u"system"), u"output script log") != 0;
}

// floor(r / 32767 * n) with r the run-time generator's next value.
int32_t DrawRandom(int32_t n) {
  // Held as a double so that the division keeps its fraction; whole-number division would give 0
  // for every r below kRandMax. With n = 6, r = 16384 gives floor(3.00009) = 3.
  const double r = platform::Rand();
  return static_cast<int32_t>(std::floor(r / platform::kRandMax * n));
}

}  // namespace

// Only a null text returns false. A sub-command that fails reports it or passes over it, and still
// returns true.
bool CGVXXCoreBasic::SystemCommand(const char16_t* text, const uint8_t* /*operands*/) {
  if (!text) return false;
  CSystemParameter& sp = GetSystemParameter();
  PlayFlags& flags = GetPlayFlags();
  // Set before the kinds are told apart, because OpenSystemScreenFromScript refuses every mode but
  // Script.
  sp.coreMode = kModeScript;
  if (!IsStopwatchInitialised()) InitStopwatch();

  const SubCommand c = ParseSubCommand(text, ScriptLogWanted());
  using K = SubCommandKind;
  switch (c.kind) {
    case K::kNone:
      break;
    case K::kAutoSave:
      AutoSave();
      break;
    case K::kTarget:
      sp.coreMode = kModeTarget;
      AutoSave();
      EnterDecisionMode(kModeTarget);
      break;
    case K::kMap:
      sp.coreMode = kModeMap;
      AutoSave();
      EnterDecisionMode(kModeMap);
      break;
    case K::kCustomMap:
      sp.coreMode = kModeCustomMap;
      // Zero here means that the autosave is made; any other value goes straight to the decision.
      if (GetConfigInt(GetConfiguration().FindSection(u"custom map phase"), u"no auto save") == 0) AutoSave();
      EnterDecisionMode(kModeCustomMap);
      break;
    case K::kTitle:
      if (!BeginTitle()) {
        ModeFailed(BoxOwner(), u"タイトル画面のロードに失敗しました。\n");
        sp.coreMode = kModeScript;
      }
      break;
    case K::kMuseum:
      if (!BeginMuseum()) {
        ModeFailed(BoxOwner(), u"ミュージアム画面のロードに失敗しました。\n");
        sp.coreMode = kModeScript;
      }
      break;
    case K::kOpeningMovie:
      PlayMovie(u"op");
      break;
    case K::kStaffRollMovie:
      PlayMovie(u"staffroll");
      break;
    case K::kSync:
      // A group of 3 starts with the counter at 2 and the size at 3. The cast keeps only the low
      // eight bits of the size.
      syncCounter = c.number - 1;
      syncSize = static_cast<uint8_t>(c.number);
      break;
    case K::kForcedLayerAction:
      sp.layerActionType = 1;
      break;
    case K::kActionType:
      sp.layerActionType = c.number;
      break;
    case K::kIsAnimated: {
      int32_t* variable = sp.script.ReferVariable(c.variable.c_str());
      if (!variable) {
        GetLog().Print(kLogWarning, u"is animeted : 存在しない変数[%s]\n", c.variable.c_str());
        break;
      }
      // A bit number outside the word names no animation.
      const bool set = c.number >= 0 && c.number < 32 && ((sp.animationFlags >> c.number) & 1u) != 0;
      // While skipping, a set bit counts only from forcedAnimeLevel upwards. With that level at
      // 10, bit 12 still gives 1 and bit 5 gives 0; without skip both give 1.
      const bool skipping = (flags.current & kPlaySkip) != 0;
      *variable = set && (c.number >= sp.forcedAnimeLevel || !skipping) ? 1 : 0;
      break;
    }
    case K::kRandomBackground: {
      const std::size_t count = sp.backgroundNames.size();
      if (count == 0) {
        GetLog().Print(kLogWarning, u"random bg : 背景画像がありません。\n");
        break;
      }
      // Every name is as likely: floor(r × count / 32768), never count itself.
      const std::size_t index = static_cast<std::size_t>(platform::Rand()) * count / (platform::kRandMax + 1u);
      // With 3 names the highest r, 32767, gives 98301 / 32768 = 2, the last index.
      layerManager.CreateLayer(1, sp.backgroundNames[index].c_str(), 0, 0, 0);
      break;
    }
    case K::kRandom: {
      int32_t* variable = sp.script.ReferVariable(c.variable.c_str());
      if (!variable) {
        GetLog().Print(kLogWarning, u"random : 存在しない変数[%s]\n", c.variable.c_str());
        break;
      }
      *variable = DrawRandom(c.number);
      break;
    }
    case K::kOpen: {
      if (layerManager.IsActionRunning()) {
        GetLog().Print(kLogWarning, u"open : layer action中は実行できません\n");
        break;
      }
      const int32_t id = SubCommandScreenId(c.word);
      if (id == 0) {
        GetLog().Print(kLogWarning, u"open : 存在しない画面[%s]\n", c.rest.c_str());
        break;
      }
      // The result is dropped, so the script goes on even when no screen opened. The page counts
      // only for screens other than save and load, whose page PageOf takes from the last slot.
      OpenSystemScreenFromScript(id, c.number);
      break;
    }
    case K::kPanOff:
      GetVoicePlayer().ResetPan();
      voicePans.clear();
      break;
    case K::kPan: {
      // The pan is recorded even when panning is disabled; the setting and the startup option only
      // keep it from the voice player.
      voicePans[c.key] = c.pan;
      const bool disabled = GetConfigInt(GetConfiguration().FindSection(u"system"), u"disable pan") != 0 ||
                            (sp.startupOptions & kStartupIgnorePan) != 0;
      if (!disabled) GetVoicePlayer().SetPan(c.key, c.pan);
      break;
    }
    case K::kPanInvalid:
      GetLog().Print(kLogCritical, u"指定範囲外です\n");
      break;
    case K::kStoreFlags:
      // Copied before skip and auto are stopped, so the stored word has them as they stood.
      // StorePlayFlagsForDecision writes the same word, and a decision in between replaces it.
      flags.stored = flags.current;
      StopSkip();
      StopAuto();
      break;
    case K::kRestoreFlags:
      // The whole word is replaced, so a flag changed since the store is lost, the hidden-windows
      // bit included.
      flags.current = flags.stored;
      break;
    case K::kSetLevelMeter: {
      auto* meter = dynamic_cast<CLevelMeterWindow*>(windowManager.Find(kWindowLevelMeter));
      if (!meter) break;
      const int32_t* variable = sp.script.ReferVariable(c.variable.c_str());
      if (!variable) break;
      // The second value is twice the level, 50 giving 100. It is doubled as unsigned, where a
      // large value wraps instead of overflowing a signed one.
      meter->SetLevel(*variable, static_cast<uint32_t>(*variable) * 2u);
      break;
    }
    case K::kBeginCount:
      // Logged before the stopwatch starts, so that writing this line is not part of the measured
      // time.
      GetLog().Print(kLogCritical, u"begin count\n");
      BeginStopwatch();
      break;
    case K::kEndCount:
      GetLog().Print(kLogCritical, u"end count: %lf[ms]\n", GetElapsedMilliseconds());
      break;
    case K::kLog: {
      // A known variable is put in as its decimal value, an unknown one as nothing, without a
      // warning.
      const std::u16string line = ExpandSubCommandLog(c.rest, [&](const std::u16string& name) {
        const int32_t* variable = sp.script.ReferVariable(name.c_str());
        return variable ? platform::text::Format(u"%d", *variable) : std::u16string();
      });
      GetLog().Print(kLogCritical, u"%s\n", line.c_str());
      break;
    }
  }
  return true;
}
