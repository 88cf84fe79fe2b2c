// The script's commands run against a host that records what the core is asked to do: the
// arguments of every command id, missing names, the sound bookkeeping, waits, choices, flashes,
// transitions and the return to the title.
#include "core/script_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/play_flags.h"
#include "core/recording_command_host.h"
#include "diagnostics/log_file.h"
#include "platform/clock/manual/manual_clock.h"
#include "platform/dialogs/recording/recording_dialogs.h"
#include "script/script.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"
#include "support/script_builder.h"
#include "support/temp_dir.h"

using namespace testing_support;

namespace {

// A frame-slot argument: a number, or a text that becomes a general string index.
struct Arg {
  Arg(int32_t v) : value(v) {}  // NOLINT: the tables read best without a wrapper
  // The value stays 0 for a text; isText tells Command to put the string's index into the slot
  // instead.
  Arg(const char16_t* t) : text(t), isText(true) {}  // NOLINT
  int32_t value = 0;
  std::u16string text;
  bool isText = false;
};

// Holds one script machine with its builder, its host and the play state the commands change. A
// test calls Start, adds commands to the builder, calls Load to write and read the script, and
// then runs it with Step. Results are read from the host's calls, the members below and the
// process-wide parameters. A second script in the same test needs a new builder first, or its
// commands would be added to the old ones.
class ScriptCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetLog().Open(u"gvxx.log");
    GetLog().SetLevel(kLogDebug);
    ResetPlayFlags();
    CSystemParameter& params = GetSystemParameter();
    params.coreMode = 0;
    params.layerActionType = 0;
    // Eight zero bytes mean that choice kinds 1 to 7 have a byte to look up, while a kind such as
    // 9 lies beyond them.
    params.optionBytes.assign(8, 0);
    params.title = u"Test Game";
  }
  void TearDown() override {
    // The log is closed here because the temporary folder that holds it is removed with the
    // members, after TearDown has run.
    GetLog().Close();
    ResetPlayFlags();
    GetSystemParameter().optionBytes.clear();
  }

  std::u16string Log() const {
    auto bytes = dir.ReadFile("gvxx.log");
    std::u16string text;
    // The log is UTF-16 with the low byte first. The bound i + 1 also covers an empty file and
    // drops an odd last byte.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
      text += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    return text;
  }
  bool Logged(const std::u16string& part) const { return Log().find(part) != std::u16string::npos; }

  // Writes the arguments into S1.. and the command.
  void Command(int id, const std::vector<Arg>& args) {
    int32_t k = 1;
    // Slots count from 1. For {u"bg01", 2} the string's index goes to S1 and 2 goes to S2, and the
    // command reads them from there.
    for (const Arg& a : args) b.Move(1, Slot(k++), MoveImm(a.isText ? b.String(a.text) : a.value));
    b.Plain(id);
  }
  // boot: the body, then an endless run of Nops.
  void Load() {
    for (int i = 0; i < 4; ++i) b.Plain(ScriptOpcode::Nop);
    b.Write();
    // Table tests load many scripts into this one object, so the former script is dropped before
    // Init reads the file just written.
    script.Unload();
    ASSERT_TRUE(script.Init());
  }
  void Start() { b.Label(u"boot"); }
  int Mode() const { return GetSystemParameter().coreMode; }

  TempDir dir;
  platform::ScopedManualClock clock{1000};
  platform::ScopedRecordingDialogs boxes;
  ScriptBuilder b;
  CScript script;
  RecordingCommandHost host;

  int32_t currentBgm = -1;
  std::vector<int32_t> loopingSe;
  std::map<uint32_t, int32_t> backgroundVoices;
  std::map<uint32_t, float> voicePans;
  std::vector<uint32_t> messageVoices;
  // Zero means no wait and 0xFFFFFFFF means waiting until the layers are idle; other values are a
  // clock time in milliseconds.
  uint32_t waitDeadline = 0;
  // Starts at 5 so that a reset to -1 can be seen.
  int32_t hoveredButton = 5;
  int32_t syncCounter = -1;
  uint8_t syncSize = 0;
  uint32_t autoWaitMs = 0;
  bool sceneUnpresented = false;
  ScriptCommandState state{currentBgm, loopingSe,      backgroundVoices, voicePans, messageVoices, waitDeadline,
                           hoveredButton, syncCounter, syncSize,         autoWaitMs, sceneUnpresented};
  // Declared last because it works on the script, the host and the state above; members are built
  // in this order and destroyed in reverse.
  CScriptCommands commands{script, host, state};
};

using Calls = std::vector<std::string>;

// Loads and runs one command per case, then checks the host calls, the core mode and whether the
// scene is marked as changed but not yet presented. Window numbers 0 to 3 stand for mesg, game,
// info and lvmt. Another number is taken as the id itself: 0x6576696c, read from its low byte, is
// "live".
TEST_F(ScriptCommandsTest, EachCommandCallsTheCoreWithItsArguments) {
  struct Case {
    const char* what;
    int id;
    std::vector<Arg> args;
    Calls calls;
    bool scene;
  };
  // 999 and -5 name no string. Image commands still pass the null name to the host, while the seen
  // mark, effects and background voices make no such call. Music times are tenths of a second, so
  // 30 becomes 3 and 5 becomes 0.5, and a leading star plays the track once. The voice key
  // 0061006b holds the first two letters of ka_x, k in the low half.
  const Case cases[] = {
      {"image", 30, {u"bg01", 2}, {"CreateLayer 2 bg01 0 0 0"}, true},
      {"image of a missing name", 30, {999, 2}, {"CreateLayer 2 (null) 0 0 0"}, true},
      {"image at", 31, {u"ch", 3, 10, -20}, {"CreateLayer 3 ch 10 -20 0"}, true},
      {"swap", 32, {1, 2}, {"SwapLayers 1 2"}, true},
      {"replace", 33, {4, u"ev"}, {"ReplaceLayerImage 4 ev"}, true},
      {"replace with a missing name", 33, {4, -5}, {"ReplaceLayerImage 4 (null)"}, true},
      {"state", 34, {4, -1}, {"SetLayerState 4 -1"}, true},
      {"action 4", 35, {1, 4, 7, 7, 7, 7}, {"StartAction 1 4 0 0 0 0"}, true},
      {"animation with base", 35, {1, 6, u"walk,12"}, {"StartAnimation 1 walk 12"}, true},
      {"animation", 35, {1, 6, u"walk"}, {"StartAnimation 1 walk 0"}, true},
      {"animation of a missing name", 35, {1, 6, 999}, {"StartAnimation 1 (null) 0"}, true},
      {"frame", 35, {1, 7, 3, 8}, {"SetLayerFrame 1 3 8"}, true},
      {"action 1 with count", 35, {2, 1, 10, 20, 30, 5}, {"StartAction 2 1 10 20 30 5"}, true},
      {"action 2 with count", 35, {2, 2, 10, 20, 30, 5}, {"StartAction 2 2 10 20 30 5"}, true},
      {"action 3 without count", 35, {2, 3, 10, 20, 30, 5}, {"StartAction 2 3 10 20 30 0"}, true},
      {"filter", 36, {3, 128, 7}, {"AddFilter 3 128 7 0"}, true},
      {"cg", 37, {u"cg01"}, {"MarkCgSeen cg01"}, false},
      {"cg of a missing name", 37, {999}, {}, false},
      {"message window", 38, {0, 1}, {"SetWindowShown mesg 1"}, true},
      {"game menu", 38, {1, 0}, {"SetWindowShown game 0"}, true},
      {"information", 38, {2, 1}, {"SetWindowShown info 1"}, true},
      {"level meter", 38, {3, 0}, {"SetWindowShown lvmt 0"}, true},
      {"window by id", 38, {0x6576696c, 7}, {"SetWindowShown live 1"}, true},
      {"stop action", 41, {-1}, {"StopAction -1"}, true},
      {"nop", 42, {}, {}, false},
      {"flash", 43, {0x1FF, 0, 0x80, 2}, {"FillWorkSurface ffff0080", "PresentWorkSurface"}, false},
      {"flash none", 43, {1, 2, 3, 0}, {}, false},
      {"flash negative", 43, {1, 2, 3, -4}, {}, false},
      {"bgm", 44, {30, u"bgm01"}, {"PlayBgm bgm01 3 loop"}, false},
      {"bgm once", 44, {0, u"*jingle"}, {"PlayBgm jingle 0 once"}, false},
      {"bgm of a missing name", 44, {5, 999}, {"PlayBgm  0.5 loop"}, false},
      {"stop bgm", 45, {10}, {"FadeOutBgm 1"}, false},
      {"loop se", 46, {u"rain"}, {"PlaySe rain -1", "FeedMonitorSound"}, false},
      {"loop se of a missing name", 46, {999}, {"FeedMonitorSound"}, false},
      {"stop all loops", 47, {-1}, {"StopSeGroup 3", "FeedMonitorSound"}, false},
      {"stop a loop never started", 47, {u"rain"}, {"StopLoopSe rain", "FeedMonitorSound"}, false},
      {"bgv", 48, {u"ka_bgv01"}, {"PlayVoice 5 ka_bgv01 0 0", "FeedMonitorSound"}, false},
      {"bgv of a missing name", 48, {999}, {"FeedMonitorSound"}, false},
      {"bgv of an empty name", 48, {u""}, {"FeedMonitorSound"}, false},
      {"stop all bgv", 49, {-1}, {"StopVoiceKind 5 0", "FeedMonitorSound"}, false},
      {"stop a bgv", 49, {u"ka_x"}, {"StopBgv 0061006b", "FeedMonitorSound"}, false},
      {"stop a bgv of a missing name", 49, {999}, {"FeedMonitorSound"}, false},
      {"se", 50, {u"hit", 2}, {"PlaySe hit 2"}, false},
      {"se of a missing name", 50, {999, 2}, {}, false},
      {"system", 55, {u"sync 3"}, {"SystemCommand sync 3"}, false},
      {"image ex", 57, {2, u"ev02", 2, 5, 6}, {"SetLayerImage 2 ev02 2 5 6"}, true},
      {"image ex of a missing name", 57, {2, 999, 2, 5, 6}, {"SetLayerImage 2 (null) 2 5 6"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    b = ScriptBuilder();
    Start();
    Command(c.id, c.args);
    Load();
    host.calls.clear();
    sceneUnpresented = false;
    // Mode 1 is set beforehand so that a command that returns to script mode can be told from one
    // that leaves the mode alone.
    GetSystemParameter().coreMode = 1;
    CScriptCommands fresh{script, host, state};  // a flash goes on over the frames after it
    EXPECT_TRUE(fresh.Step());
    EXPECT_EQ(host.calls, c.calls);
    EXPECT_EQ(sceneUnpresented, c.scene);
    // In this table the window command and ids 44 to 50 put the core back into script mode; the
    // others leave it at 1.
    const bool toScript = c.id == 38 || (c.id >= 44 && c.id <= 50);
    EXPECT_EQ(Mode(), toScript ? 0 : 1);
  }
}

TEST_F(ScriptCommandsTest, UnknownIdsOnlyReturnToScriptMode) {
  for (int id : {3, 9, 28, 51, 56, 58, 61, 63, 200, -7}) {
    SCOPED_TRACE(id);
    GetSystemParameter().coreMode = 4;
    // The arguments are null, so an unknown id must be turned away before any of them is read.
    EXPECT_TRUE(commands.Run(id, nullptr));
    EXPECT_EQ(Mode(), 0);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(sceneUnpresented);
  }
}

TEST_F(ScriptCommandsTest, StepFetchesNothingWhileWaitingAndStopsOnScriptErrors) {
  Start();
  Command(30, {u"bg", 1});
  b.Plain(63);
  Load();
  // The clock stands at 1000, so this deadline is still ahead. Step must answer false without
  // fetching, which leaves the image command for the step after the wait is lifted.
  waitDeadline = 1234;
  EXPECT_FALSE(commands.Step());
  EXPECT_TRUE(host.calls.empty());
  waitDeadline = 0;
  EXPECT_TRUE(commands.Step());
  EXPECT_EQ(host.calls.size(), 1u);
  // The script cannot go on past opcode 63, so Step answers false and the host hears nothing more.
  EXPECT_FALSE(commands.Step());
  EXPECT_EQ(host.calls.size(), 1u);
}

TEST_F(ScriptCommandsTest, SystemCommandResultIsTheStepResult) {
  Start();
  Command(55, {999});
  Command(55, {u"title"});
  Load();
  host.systemResult = false;
  // A false answer from the host does not hold the script back: the command has been consumed, and
  // the next step runs the second one.
  EXPECT_FALSE(commands.Step());
  host.systemResult = true;
  EXPECT_TRUE(commands.Step());
  EXPECT_EQ(host.calls, (Calls{"SystemCommand (null)", "SystemCommand title"}));
}

TEST_F(ScriptCommandsTest, MessageRecordsAndSyncGroups) {
  Start();
  b.MessageRecord(0, 7);
  b.MessageRecord(1, 8, 2);
  b.MessageRecord(2, 9, 3, {40, 41});
  b.MessageRecord(3, 10, 4, {42}, 77);
  b.MessageRecord(4, 11, 5, {43}, 78);
  Load();
  // Outside a group every message types; a group of three types at its last one.
  const int32_t counters[] = {-1, 2, 1, 0, -1};
  // Mode 2 types the message, while mode 0 lets the script fetch the next one at once. In a group
  // of three the counter runs 2, 1, 0, so only the third message types, and it also sets the
  // counter back to -1.
  const int modes[] = {2, 0, 0, 2, 2};
  const int32_t after[] = {-1, 1, 0, -1, -1};
  for (int i = 0; i < 5; ++i) {
    syncCounter = counters[i];
    EXPECT_TRUE(commands.Step());
    EXPECT_EQ(Mode(), modes[i]) << i;
    EXPECT_EQ(syncCounter, after[i]) << i;
  }
  EXPECT_EQ(host.calls, (Calls{"ShowMessage 1 7 -1 0 -1", "ShowMessage 1 8 2 0 -1", "ShowMessage 1 9 3 2 -1 v40 v41",
                               "ShowMessage 1 10 4 1 77 v42", "ShowMessage 1 11 5 1 78 v43"}));
}

TEST_F(ScriptCommandsTest, SoundBookkeeping) {
  Start();
  Command(44, {0, u"bgm01"});
  Command(46, {u"rain"});
  Command(46, {u"rain"});
  Command(46, {u"wind"});
  Command(47, {u"rain"});
  Command(47, {u"never"});
  Command(48, {u"ka_bgv01"});
  Command(48, {u"ka_bgv02"});
  Command(48, {u"mi_bgv01"});
  Command(49, {u"mi_other"});
  Command(45, {0});
  Load();
  // Asking the builder for a text it already holds gives the same index, so these match what the
  // commands stored.
  const int32_t bgm = b.String(u"bgm01"), wind = b.String(u"wind"), kaSecond = b.String(u"ka_bgv02");
  commands.Step();
  EXPECT_EQ(currentBgm, bgm);
  // Rain, rain and wind: the repeated start adds no second entry, so the list has two.
  for (int i = 0; i < 3; ++i) commands.Step();
  EXPECT_EQ(loopingSe, (std::vector<int32_t>{b.String(u"rain"), wind}));
  commands.Step();
  // Stopping rain removes its entry. Stopping an effect that was never started still reaches the
  // host but leaves the list as it was.
  commands.Step();
  EXPECT_EQ(loopingSe, (std::vector<int32_t>{wind}));
  for (int i = 0; i < 3; ++i) commands.Step();
  // Background voices are kept one per character, keyed by the first two letters. ka_bgv02
  // therefore replaces ka_bgv01, and mi_bgv01 makes the second entry.
  EXPECT_EQ(backgroundVoices.size(), 2u);
  EXPECT_EQ(backgroundVoices[VoiceCharacterKey(u"ka")], kaSecond);
  // Only the character counts when stopping, so mi_other ends the entry that mi_bgv01 made.
  commands.Step();
  EXPECT_EQ(backgroundVoices.size(), 1u);
  EXPECT_EQ(backgroundVoices.count(VoiceCharacterKey(u"mi")), 0u);
  commands.Step();
  EXPECT_EQ(currentBgm, -1);
  // One track for the loop started twice; the stop reaches the looping effect by its name.
  Calls loops;
  for (const auto& c : host.calls)
    if (c.rfind("PlaySe", 0) == 0 || c.rfind("StopLoopSe", 0) == 0) loops.push_back(c);
  EXPECT_EQ(loops, (Calls{"PlaySe rain -1", "PlaySe wind -1", "StopLoopSe rain", "StopLoopSe never"}));
  EXPECT_TRUE(Logged(u"BGM : bgm01\n"));
}

TEST_F(ScriptCommandsTest, SkipSilencesEffectsAndVoices) {
  Start();
  Command(50, {u"hit", 0});
  b.Voices({u"ka001", u"mi002"});
  b.Voices({u"ka003"});
  Load();
  // An old key is put in so that the test can see that skipped voices neither clear the list nor
  // add to it.
  messageVoices = {0x1234};
  GetPlayFlags().current = kPlaySkip;
  // These two steps consume the effect and the first voice command, so after skip is turned off
  // only ka003 is left to play.
  commands.Step();
  commands.Step();
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(messageVoices, (std::vector<uint32_t>{0x1234}));
  GetPlayFlags().current = 0;
  commands.Step();
  EXPECT_EQ(host.calls, (Calls{"PlayVoice 4 ka003 0 0"}));
  EXPECT_EQ(messageVoices, (std::vector<uint32_t>{0x1234, VoiceCharacterKey(u"ka")}));
}

TEST_F(ScriptCommandsTest, VoicesWithoutANameAreRefused) {
  Start();
  // The voice command is written by hand as a count of four and four string indices, so that it
  // can hold 999, which names nothing, and an empty string. Both are passed over without stopping
  // the voices after them.
  b.Plain(62);
  b.I32(4);
  b.I32(b.String(u"ka001"));
  b.I32(999);
  b.I32(b.String(u""));
  b.I32(b.String(u"m"));
  Load();
  commands.Step();
  EXPECT_EQ(host.calls, (Calls{"PlayVoice 4 ka001 0 0", "PlayVoice 4 m 0 0"}));
  // A name of one letter gives a key of that letter alone, with the upper half zero.
  EXPECT_EQ(messageVoices, (std::vector<uint32_t>{VoiceCharacterKey(u"ka"), u'm'}));
}

TEST_F(ScriptCommandsTest, Waits) {
  struct Case {
    int32_t kind, tenths;
    bool stops;
    uint32_t deadline;
  };
  // The deadline is the clock's 1000 plus 100 ms for each tenth, so 5 gives 1500. Ten tenths back
  // would land on 0, which means no wait, so 1 is stored instead. Kind 2 waits for idle whatever
  // its time. Skip and auto end for kind 1 and for kind 2 with time 0, but not for kind 2 with 7.
  const Case cases[] = {
      {1, 5, true, 1500},  {2, 0, true, 0xFFFFFFFFu}, {2, 7, false, 0xFFFFFFFFu},
      {0, 3, false, 1300}, {0, -10, false, 1u}, {3, 0, false, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.tenths);
    b = ScriptBuilder();
    Start();
    Command(53, {c.kind, c.tenths});
    Load();
    host.calls.clear();
    // Both flags are set, so the comparison with 0 below holds only if the wait ended both of
    // them.
    GetPlayFlags().current = kPlaySkip | kPlayAuto;
    hoveredButton = 3;
    waitDeadline = 0;
    EXPECT_TRUE(commands.Step());
    EXPECT_EQ(GetPlayFlags().current == 0, c.stops);
    EXPECT_EQ(hoveredButton, -1);
    EXPECT_EQ(waitDeadline, c.deadline);
    EXPECT_EQ(Mode(), 4);
  }
}

TEST_F(ScriptCommandsTest, WaitDeadlineWrapsAndAvoidsItsMarks) {
  Start();
  Command(53, {0, 1});
  Load();
  clock.clock.Advance(0xFFFFFFFFu - 1000 - 100);  // now + 100 ms would be "until idle"
  commands.Step();
  // The plain sum is 0xFFFFFFFF, the mark for waiting until idle, so the deadline is moved one
  // millisecond earlier to remain a time.
  EXPECT_EQ(waitDeadline, 0xFFFFFFFEu);
}

TEST_F(ScriptCommandsTest, TransitionsComposeThenStart) {
  struct Case {
    int id;
    std::vector<Arg> args;
    uint32_t flags;
    Calls calls;
  };
  // Skip turns the kind into 0 but keeps the duration, and the unknown kind 7 also becomes 0. A
  // negative time is passed on as it is, so -3 tenths arrive as -300 ms. The rule picture is
  // loaded before the pictures are composed, even when its name is missing.
  const Case cases[] = {
      {39, {2, 5}, 0, {"ComposeTransitionPictures", "StartTransition 2 500"}},
      {39, {2, 5}, kPlaySkip, {"ComposeTransitionPictures", "StartTransition 0 500"}},
      {39, {7, -3}, 0, {"ComposeTransitionPictures", "StartTransition 0 -300"}},
      {40, {3, 10, u"rule01"}, 0, {"LoadRulePicture rule01", "ComposeTransitionPictures", "StartTransition 3 1000"}},
      {40, {3, 10, 999}, 0, {"LoadRulePicture (null)", "ComposeTransitionPictures", "StartTransition 3 1000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.calls.back());
    b = ScriptBuilder();
    Start();
    Command(c.id, c.args);
    Load();
    host.calls.clear();
    GetPlayFlags().current = c.flags;
    // The action type, the mode and the unpresented mark all start with other values, so their
    // resets can be seen.
    GetSystemParameter().layerActionType = 3;
    GetSystemParameter().coreMode = 2;
    sceneUnpresented = true;
    EXPECT_TRUE(commands.Step());
    EXPECT_EQ(host.calls, c.calls);
    EXPECT_EQ(GetSystemParameter().layerActionType, 0);
    EXPECT_EQ(Mode(), 0);
    EXPECT_FALSE(sceneUnpresented);
  }
}

TEST_F(ScriptCommandsTest, FlashesOfAnyCountRunWithTheFramesAndThenTheScriptGoesOn) {
  Start();
  Command(43, {255, 255, 255, 12});
  Command(37, {u"cg01"});
  Load();
  const uint32_t before = platform::TimeMs();
  ASSERT_TRUE(commands.Step());
  EXPECT_EQ(platform::TimeMs(), before);  // nothing sleeps
  EXPECT_EQ(host.calls, (Calls{"FillWorkSurface ffffffff", "PresentWorkSurface"}));
  // Frames within a phase show nothing new; every 50 ms the picture changes, 12 times each.
  for (int phase = 1; phase < 24; ++phase) {
    // The first 25 ms stay inside the phase and must add no call; the second 25 complete its 50 ms
    // and bring the next picture.
    clock.clock.Advance(25);
    ASSERT_TRUE(commands.Step());
    clock.clock.Advance(25);
    ASSERT_TRUE(commands.Step());
  }
  // The colour is filled in once. Twelve flashes are 24 phases that alternate the work surface and
  // the frame; the first phase came with the first step, and the loop adds the other 23.
  Calls expected = {"FillWorkSurface ffffffff"};
  for (int flash = 0; flash < 12; ++flash) expected.insert(expected.end(), {"PresentWorkSurface", "PresentFrame"});
  EXPECT_EQ(host.calls, expected);
  clock.clock.Advance(50);
  ASSERT_TRUE(commands.Step());  // the last phase ends
  ASSERT_TRUE(commands.Step());
  expected.push_back("MarkCgSeen cg01");
  EXPECT_EQ(host.calls, expected);
}

TEST_F(ScriptCommandsTest, MissingWindowIsLoggedWithPrintableLetters) {
  Start();
  // From the low byte the id reads 20, 61, 62, 01: a space, a, b and a control character. The last
  // is logged as a space, which gives " ab ".
  Command(38, {0x01626120, 1});
  Load();
  host.windowExists = false;
  GetSystemParameter().coreMode = 4;
  commands.Step();
  // With no window found nothing on screen changed, so the scene is not marked, yet the core still
  // returns to script mode.
  EXPECT_FALSE(sceneUnpresented);
  EXPECT_EQ(Mode(), 0);
  EXPECT_TRUE(Logged(u"指定されたIDのウィンドウが見つかりません。:  ab \n"));
}

TEST_F(ScriptCommandsTest, FailedImagesAreReportedOnlyWhenAsked) {
  struct Case {
    int id;
    std::vector<Arg> args;
    const char16_t* text;
  };
  const Case cases[] = {
      {30, {u"bg01", 1}, u"画像の読み込みに失敗しました : bg01\n"},
      {31, {999, 2, 0, 0}, u"画像の読み込みに失敗しました : \n"},
      {33, {1, u"ev01"}, u"画像の差し替えに失敗しました : ev01\n"},
      {57, {1, u"ev02", 2, 0, 0}, u"画像の読み込みに失敗しました : ev02\n"},
  };
  host.layerState = -2;
  host.imageLoads = false;
  // Each case runs with the setting off and on. The failure itself is the same, and only the
  // setting decides whether a box appears; a missing name leaves the end of the text empty.
  for (bool report : {false, true}) {
    for (const Case& c : cases) {
      b = ScriptBuilder();
      Start();
      Command(c.id, c.args);
      Load();
      boxes.dialogs.boxes.clear();
      host.reportLoadErrors = report;
      commands.Step();
      ASSERT_EQ(boxes.dialogs.boxes.size(), report ? 1u : 0u) << c.id;
      if (report) {
        EXPECT_EQ(boxes.dialogs.boxes[0].text, c.text);
        EXPECT_EQ(boxes.dialogs.boxes[0].caption, u"Test Game");
      }
    }
  }
  // A layer that loaded, or no layer at all (a removal), is not a failure.
  for (int32_t st : {0, -1}) {
    b = ScriptBuilder();
    Start();
    Command(30, {u"bg01", 0});
    Load();
    boxes.dialogs.boxes.clear();
    host.layerState = st;
    commands.Step();
    EXPECT_TRUE(boxes.dialogs.boxes.empty());
  }
}

TEST_F(ScriptCommandsTest, ChoicesAnswerThemselvesThroughTheOptionBytes) {
  struct Case {
    const char* what;
    int32_t kind;
    uint8_t optionByte;  // option byte 3
    const char16_t* configured;
    bool automatic;
  };
  const Case cases[] = {
      {"kind 0 never", 0, 1, nullptr, false},
      {"kind 3 with its byte", 3, 1, nullptr, true},
      {"kind 3 without its byte", 3, 0, nullptr, false},
      {"kind beyond the bytes", 9, 1, nullptr, false},
      {"kind -2 takes the setting", -2, 1, u"3", true},
      {"kind -2 without the setting", -2, 1, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GetConfiguration().Clear();
    // A choice of kind -2 takes its kind from this setting, so "3" leads to option byte 3, just as
    // a direct kind 3 does.
    if (c.configured) GetConfiguration().GetOrCreateSection(u"select window")->Set(u"option2 auto type", c.configured);
    GetSystemParameter().optionBytes.assign(8, 0);
    GetSystemParameter().optionBytes[3] = c.optionByte;
    b = ScriptBuilder();
    b.AddGlobal(u"@v");
    b.AddRegister(1000, 0x102, 0);
    Start();
    // Two choices of the kind, types 0 and 1; type 1 jumps to "picked" (or stores 20).
    for (int32_t type = 0; type < 2; ++type) {
      b.Move(1, Slot(1), MoveImm(c.kind));
      b.Move(1, Slot(2), MoveImm(type));
      // Kind -2 is tested with options that store a value, 10 for type 0 and 20 for type 1; the
      // other kinds jump to a label. When the choice answers itself it takes type 1, hence 20 or
      // "picked".
      if (c.kind == -2)
        b.Option(0, 10 * (type + 1), 0);
      else
        b.Option(0, b.LabelIndex(type ? u"picked" : u"other"), 0);
    }
    b.Select(0);
    b.Label(u"other");
    b.Plain(ScriptOpcode::Nop);
    b.Label(u"picked");
    b.Plain(ScriptOpcode::Nop);
    Load();
    host.calls.clear();
    ASSERT_TRUE(commands.Step());
    if (c.automatic) {
      EXPECT_TRUE(host.calls.empty());
      EXPECT_EQ(Mode(), 0);
      // An automatic answer must also clear the options, or they would still be there for the next
      // choice.
      EXPECT_EQ(script.GetOptionCount(), 0);
      if (c.kind == -2) {
        ASSERT_NE(script.ReferVariable(u"@v"), nullptr);
        EXPECT_EQ(*script.ReferVariable(u"@v"), 20);
      } else {
        // The answer only moves the program counter; the label name changes once a fetch passes
        // the label.
        script.Fetch(nullptr);
        EXPECT_EQ(Narrow(script.GetLabelName()), "picked");
      }
    } else {
      // The autosave comes before the choice opens, and mode 3 then waits for the player.
      EXPECT_EQ(host.calls, (Calls{"AutoSave", "BeginSelect"}));
      EXPECT_EQ(Mode(), 3);
    }
  }
  GetConfiguration().Clear();
}

TEST_F(ScriptCommandsTest, SceneMarksAndReplayEnd) {
  Start();
  b.WithOperand(54, b.LabelIndex(u"boot"));
  // 999 names no label, so the host is told "none". The operand -1 marks no scene and ends the
  // replay instead.
  b.WithOperand(54, 999);
  b.WithOperand(54, -1);
  Load();
  for (int i = 0; i < 3; ++i) commands.Step();
  EXPECT_EQ(host.calls, (Calls{"MarkSceneSeen boot", "MarkSceneSeen none", "EndReplay"}));
}

TEST_F(ScriptCommandsTest, QuitQuestionStaysOnItsCommandAndAsksAgainOnlyAfterInput) {
  Start();
  b.Plain(2);
  b.Plain(1);
  Load();
  EXPECT_TRUE(commands.Step());
  // After "No" the machine stays on the question; without new input it is not asked again.
  for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(commands.Step());
  // Four steps have run on the same command and only the first asked, because the input count
  // stayed 0.
  EXPECT_EQ(host.calls, (Calls{"ConfirmQuit"}));
  // Raising the count allows exactly one more question; the second of the next two steps is quiet
  // again.
  host.playerInputs = 1;
  EXPECT_TRUE(commands.Step());
  EXPECT_TRUE(commands.Step());
  EXPECT_EQ(host.calls, (Calls{"ConfirmQuit", "ConfirmQuit"}));
}

TEST_F(ScriptCommandsTest, StepLimitEndsTheFrameAndTheNextFrameGoesOn) {
  Start();
  for (int i = 0; i < 1500; ++i) b.Plain(ScriptOpcode::ClearStack);
  Command(37, {u"cg01"});
  Load();
  // The 1500 instructions exceed this limit, so the first step uses up 1000 of them and still
  // answers true. The second runs the remaining 500 and reaches the command.
  script.SetStepLimit(1000);
  EXPECT_TRUE(commands.Step());  // the frame ends without a command, and nothing closes
  EXPECT_TRUE(host.calls.empty());
  EXPECT_TRUE(commands.Step());
  EXPECT_EQ(host.calls, (Calls{"MarkCgSeen cg01"}));
}

TEST_F(ScriptCommandsTest, EndReturnsToTheTitle) {
  Start();
  Command(44, {0, u"bgm"});
  Command(46, {u"rain"});
  Command(48, {u"ka01"});
  b.Plain(0);
  b.Label(u"title");
  b.Plain(ScriptOpcode::Nop);
  Load();
  for (int i = 0; i < 3; ++i) commands.Step();
  // These three steps fill the music, effect and voice records through commands. No command here
  // sets a pan, so one is put in directly to show that it is cleared too.
  voicePans[1] = 1.0f;
  GetPlayFlags().current = kPlayAuto | kPlayWindowsHidden;
  GetPlayFlags().stored = kPlaySkip;
  GetSystemParameter().coreMode = 2;
  // Clears the calls of the setup steps, so the list compared below holds just the return to the
  // title.
  host.calls.clear();
  EXPECT_TRUE(commands.Step());
  EXPECT_EQ(host.calls, (Calls{"FadeOutBgm 0", "StopAllSe", "StopAllVoices", "FeedMonitorSound",
                               "KeepSceneAndClearLayers", "HideAllWindows", "ResetLevelMeter", "StartTransition 2 1"}));
  EXPECT_EQ(currentBgm, -1);
  EXPECT_TRUE(loopingSe.empty());
  EXPECT_TRUE(backgroundVoices.empty());
  EXPECT_TRUE(voicePans.empty());
  EXPECT_EQ(GetPlayFlags().current, 0u);
  EXPECT_EQ(GetPlayFlags().stored, 0u);
  EXPECT_EQ(hoveredButton, -1);
  EXPECT_EQ(Mode(), 0);
  // The return ends at the title label itself, so the next step goes on from there.
  EXPECT_EQ(script.GetProgramCounter(), script.GetLabelOffset(script.FindLabel(u"title")));
  EXPECT_TRUE(boxes.dialogs.boxes.empty());
}

TEST_F(ScriptCommandsTest, ReturnToTitleWithoutATitleLabelStaysAtBoot) {
  Start();
  b.Plain(ScriptOpcode::Nop);
  b.Plain(0);
  Load();
  // Runs the leading Nop, so the program has left boot before the end command sends it back.
  commands.Step();
  // The missing title label is shown in one box by the label jump, but the step still succeeds and
  // the script begins again at boot.
  EXPECT_TRUE(commands.Step());
  ASSERT_EQ(boxes.dialogs.boxes.size(), 1u);
  EXPECT_EQ(boxes.dialogs.boxes[0].caption, u"CScript::LabelJump");
  EXPECT_EQ(boxes.dialogs.boxes[0].text, u"指定されたlabelは登録されていません : title\n");
  EXPECT_EQ(script.GetProgramCounter(), script.GetLabelOffset(script.FindLabel(u"boot")));
}

TEST_F(ScriptCommandsTest, ResetPlayStateTouchesNoPlayer) {
  currentBgm = 3;
  loopingSe = {1};
  backgroundVoices[2] = 4;
  voicePans[2] = -1.0f;
  autoWaitMs = 500;
  syncSize = 3;
  syncCounter = 1;
  GetPlayFlags().current = kPlaySkip;
  GetPlayFlags().stored = kPlayAuto;
  // Called directly, without a script. It clears the records of what is playing but asks the host
  // to stop no sound, so a caller that wants silence must stop the players itself, as the return
  // to the title does.
  commands.ResetPlayState();
  EXPECT_EQ(host.calls, (Calls{"FeedMonitorSound", "ResetLevelMeter"}));
  EXPECT_EQ(currentBgm, -1);
  EXPECT_TRUE(loopingSe.empty() && backgroundVoices.empty() && voicePans.empty());
  EXPECT_EQ(autoWaitMs, 0u);
  EXPECT_EQ(syncSize, 0);
  EXPECT_EQ(syncCounter, -1);
  EXPECT_EQ(GetPlayFlags().current | GetPlayFlags().stored, 0u);
  EXPECT_EQ(hoveredButton, -1);
}

}  // namespace
