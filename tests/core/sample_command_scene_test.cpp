// The sample game's command scene, run through the commands on a recording host: every command
// reaches the core with the arguments the scene gives, and the scene ends at the title.
#include <gtest/gtest.h>

#include "core/play_flags.h"
#include "core/recording_command_host.h"
#include "core/script_commands.h"
#include "diagnostics/log_file.h"
#include "platform/clock/manual/manual_clock.h"
#include "platform/dialogs/recording/recording_dialogs.h"
#include "script/script.h"
#include "settings/system_parameter.h"
#include "support/temp_dir.h"
#include "tools/samplegame/sample_game.h"

using namespace testing_support;

// Steps the sample story from its commands label until the program counter reaches the title
// label, then compares the complete list of host calls in order. Local variables take the place of
// the core's play state and are bound into the command state, so the test and the commands read
// and write the same values. The clock is moved by hand between steps, which lets timed commands
// finish without real waiting.
TEST(SampleCommandScene, EveryCommandReachesTheCore) {
  TempDir dir;
  platform::ScopedManualClock clock(1000);
  platform::ScopedRecordingDialogs boxes;
  GetLog().Open(u"gvxx.log");
  ResetPlayFlags();
  SampleGame game;
  game.folder = dir.Path();
  ASSERT_TRUE(AddStory(game));
  CScript script;
  ASSERT_TRUE(script.Init());
  ASSERT_EQ(script.LabelJump(u"commands"), 0);

  RecordingCommandHost host;
  int32_t currentBgm = -1, hoveredButton = -1, syncCounter = -1;
  std::vector<int32_t> loopingSe;
  std::map<uint32_t, int32_t> backgroundVoices;
  std::map<uint32_t, float> voicePans;
  std::vector<uint32_t> messageVoices;
  uint32_t waitDeadline = 0, autoWaitMs = 0;
  uint8_t syncSize = 0;
  bool sceneUnpresented = false;
  ScriptCommandState state{currentBgm,   loopingSe,     backgroundVoices, voicePans, messageVoices, waitDeadline,
                           hoveredButton, syncCounter, syncSize,         autoWaitMs, sceneUnpresented};
  CScriptCommands commands(script, host, state);
  int steps = 0;
  const int32_t title = script.GetLabelOffset(script.FindLabel(u"title"));
  // The limit of 100 steps ends the loop if the script never reaches the title; the comparison of
  // the calls then shows how far it came.
  while (script.GetProgramCounter() != title && steps < 100) {
    // A step with a pending wait fetches nothing and answers false, which would fail the
    // assertion, so any wait set by the previous command is lifted first.
    waitDeadline = 0;
    ASSERT_TRUE(commands.Step());
    clock.clock.Advance(kFlashPhaseMs);  // a flash shows a phase a frame
    ++steps;
  }
  // The scene's message, by its text and its speaker.
  int32_t text = -1, speaker = -1;
  // Message and speaker numbers depend on the order in which the story was built, so they are
  // looked up by their text and not written as constants.
  for (int32_t i = 0; i < script.GetMessageCount(); ++i)
    if (std::u16string(script.GetMessageText(i)) == u"すべてのコマンドを実行しました。") text = i;
  for (int32_t i = 0; i < script.GetSpeakerCount(); ++i)
    if (std::u16string(script.GetSpeakerName(i)) == u"案内人") speaker = i;
  // The fixed parts are flag 1, no voices and -1 for the extra field.
  const std::string message = Line("ShowMessage 1 %d %d 0 -1", text, speaker);
  ASSERT_GE(text, 0);
  const std::vector<std::string> expected = {
      "CreateLayer 1 bg_room 0 0 0", "CreateLayer 2 ev_meeting 40 30 0", "CreateLayer 2 bg01 0 6 0", "SwapLayers 1 2",
      "ReplaceLayerImage 1 bg_street", "SetLayerState 2 0", "SetLayerState 2 1", "SetLayerFrame 1 0 1",
      "StartAction 1 4 0 0 0 0", "AddFilter 1 0 0 0", "MarkCgSeen ev_meeting", "SetWindowShown mesg 1",
      "ComposeTransitionPictures", "StartTransition 2 500", "LoadRulePicture white", "ComposeTransitionPictures",
      "StartTransition 3 500", "StopAction -1", "FillWorkSurface ffffffff", "PresentWorkSurface", "PresentFrame",
      "PlayBgm bgm01 1 loop", "PlaySe rain -1", "FeedMonitorSound", "StopLoopSe rain", "FeedMonitorSound",
      "PlayVoice 5 ka_bgv01 0 0", "FeedMonitorSound", "StopVoiceKind 5 0", "FeedMonitorSound", "PlaySe se01 0",
      "PlayVoice 4 ka0001 0 0", "FadeOutBgm 1", "MarkSceneSeen commands", message, "SetWindowShown mesg 0",
      "CreateLayer 1 black 0 0 0", "ComposeTransitionPictures", "StartTransition 0 0",
      // The end: back to the title.
      "FadeOutBgm 0", "StopAllSe", "StopAllVoices", "FeedMonitorSound", "KeepSceneAndClearLayers",
      "HideAllWindows", "ResetLevelMeter", "StartTransition 2 1"};
  EXPECT_EQ(host.calls, expected);
  EXPECT_EQ(GetSystemParameter().coreMode, 0);
  // The scene plays a background voice and a message voice, but only ka0001, the one of kind 4, is
  // kept for the message.
  EXPECT_EQ(messageVoices.size(), 1u);
  EXPECT_TRUE(boxes.dialogs.boxes.empty());
  GetLog().Close();
}
