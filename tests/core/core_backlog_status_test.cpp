// The backlog and the status screen on a running core: every road that opens them (the wheel and
// the page keys, their buttons, F6, the script's "open", a switch from the config screen), their
// scrolling and voice replay from the core's input, and their closing, after which another screen
// opens again.
#include <string>
#include <vector>

#include "core/system_button_registry.h"
#include "core_fixture.h"
#include "ui/screens/backlog.h"
#include "ui/screens/screen_sound.h"
#include "ui/screens/status.h"

namespace {

class VoiceRecorder final : public IScreenSound {
 public:
  void PlaySystemSound(const char16_t*) override {}
  float GetVolume(int) override { return 1.0f; }
  void SetVolume(int, float) override {}
  uint32_t EnabledCharacters() override { return ~0u; }
  void ToggleCharacter(int) override {}
  float GetCharacterVolume(uint32_t, int) override { return 1.0f; }
  void SetCharacterVolume(uint32_t, int, float) override {}
  void PlayVoiceList(int count, const char16_t* const* names) override {
    std::vector<std::u16string> list;
    for (int i = 0; i < count; ++i) list.push_back(names[i] ? names[i] : u"");
    lists.push_back(list);
  }
  std::vector<std::vector<std::u16string>> lists;
};

// The script's own commands, reachable from the test.
class ScriptableCore : public CGVXXCoreBasic {
 public:
  using CGVXXCoreBasic::SystemCommand;
};

class CoreBackLogStatusTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    SetScreenSound(&voices);
    WriteConfig(
        "[system button]\r\n"
        "log=*FF0000FF, 4, 10, 20, mesg\r\n"
        "status=*00FF00FF, 4, 30, 20, mesg\r\n"
        "config=*0000FFFF, 4, 50, 20, mesg\r\n"
        "[status screen]\r\n"
        "item0=*FF0000FF, 1, 0, 0, #flag\r\n");
    // Six messages, the fourth with a voice, then a loop.
    testing_support::ScriptBuilder b;
    b.AddLocal(u"#flag");
    b.Label(u"boot");
    for (int i = 0; i < 6; ++i) {
      offsets.push_back(b.Offset());
      if (i == 3)
        b.Message(u"voiced", u"ka", {u"ka0001"});
      else
        b.Message(u"line" + std::u16string(1, static_cast<char16_t>(u'0' + i)));
    }
    b.Place(u"loop");
    b.Command(42);
    b.ToOffset(4, u"loop");
    b.Write();
    OpenWindow();
    core = std::make_unique<ScriptableCore>();
    ASSERT_TRUE(core->Init());
    for (uint32_t at : offsets) GetSystemParameter().script.PushHistory(static_cast<int32_t>(at));
    GetMainWindow().active = 1;
    CSystemParameter& sp = GetSystemParameter();
    sp.coreMode = kModeClickWait;
    savedStep = sp.backlogScrollStep;
    sp.backlogScrollStep = 1;
  }
  void TearDown() override {
    GetSystemParameter().backlogScrollStep = savedStep;
    SetScreenSound(nullptr);
    CoreTest::TearDown();
  }
  ScriptableCore& Core() { return static_cast<ScriptableCore&>(*core); }
  // One frame, then the key: the core takes one key a frame.
  void Key(int key) {
    core->Update();
    core->PushButton(key);
  }
  // The cursor on (x, y) of the game, as a mouse move leaves it.
  static void MoveTo(int x, int y) {
    GetSystemParameter().mouseX = x;
    GetSystemParameter().mouseY = y;
  }
  // The open screen's control chosen by the confirm input in the next frame.
  void Choose(int32_t id) {
    core->Update();
    core->GetScreens().GetCurrent()->SetSelectedId(id);
    core->PushButton(65);
  }
  uint32_t OpenId() const { return OpenScreenId(GetPlayFlags().current); }
  UBackLog* BackLog() { return dynamic_cast<UBackLog*>(core->GetScreens().Find(kScreenBackLog)); }
  UStatus* Status() { return dynamic_cast<UStatus*>(core->GetScreens().Find(kScreenStatus)); }
  // Closed by the cancel input, with the windows back; then the config screen opens and closes.
  void CloseAndOpenAnother() {
    Key(66);
    EXPECT_EQ(OpenId(), 0u);
    EXPECT_EQ(core->GetScreens().GetCurrent(), nullptr);
    EXPECT_FALSE(GetPlayFlags().current & kPlayWindowsHidden);
    Key(116);  // F5
    EXPECT_EQ(OpenId(), static_cast<uint32_t>(kScreenConfig));
    Key(66);
    EXPECT_EQ(OpenId(), 0u);
  }

  VoiceRecorder voices;
  std::vector<uint32_t> offsets;
  int8_t savedStep = 1;
};

TEST_F(CoreBackLogStatusTest, TheCoreMakesBothScreensBecauseTheirButtonsExist) {
  ASSERT_NE(BackLog(), nullptr);
  ASSERT_NE(Status(), nullptr);
}

TEST_F(CoreBackLogStatusTest, TheWheelOpensTheBacklogThePageKeysScrollItAndCancelClosesIt) {
  Key(60);
  ASSERT_EQ(OpenId(), static_cast<uint32_t>(kScreenBackLog));
  UBackLog& log = *BackLog();
  EXPECT_EQ(log.FirstShown(), 2) << "the newest four of six";
  Key(60);
  EXPECT_EQ(log.FirstShown(), 1);
  GetSystemParameter().backlogScrollStep = 2;
  Key(60);
  EXPECT_EQ(log.FirstShown(), 0);
  Key(62);
  EXPECT_EQ(log.FirstShown(), 2);
  EXPECT_EQ(GetSystemParameter().coreMode, kModeClickWait) << "page down scrolls and does not read on";
  CloseAndOpenAnother();
}

TEST_F(CoreBackLogStatusTest, AClickOnAVoicedMessageReplaysItsVoices) {
  Key(60);
  ASSERT_EQ(OpenId(), static_cast<uint32_t>(kScreenBackLog));
  // Entry 3 is the second row of entries 2 to 5; rows are 150 pixels high.
  MoveTo(400, 150 + 20);
  core->Update();
  EXPECT_EQ(BackLog()->GetSelectedId(), UBackLog::kRowFirst + 1);
  core->PushButton(65);
  const std::vector<std::vector<std::u16string>> expected = {{u"ka0001"}};
  EXPECT_EQ(voices.lists, expected);
  EXPECT_EQ(OpenId(), static_cast<uint32_t>(kScreenBackLog)) << "the replay leaves the screen open";
  // A row without voices: the click does nothing.
  MoveTo(400, 20);
  Key(65);
  EXPECT_EQ(voices.lists.size(), 1u);
  CloseAndOpenAnother();
}

TEST_F(CoreBackLogStatusTest, TheLogButtonAndTheScriptOpenTheBacklog) {
  core->GetInput().Run({InputAction::kBackLogButton});
  EXPECT_EQ(OpenId(), static_cast<uint32_t>(kScreenBackLog));
  CloseAndOpenAnother();

  GetSystemParameter().coreMode = kModeScript;
  GetPlayFlags().current |= kPlayAuto;
  Core().SystemCommand(u"open backlog", nullptr);
  EXPECT_EQ(OpenId(), static_cast<uint32_t>(kScreenBackLog));
  EXPECT_TRUE(GetPlayFlags().current & kPlayAuto) << "opened by the script, auto runs on";
  EXPECT_TRUE(BackLog()->IsOpenedByScript());
  Key(66);
  EXPECT_EQ(OpenId(), 0u);
}

TEST_F(CoreBackLogStatusTest, F6TheStatusButtonAndTheScriptOpenTheStatusScreen) {
  int32_t& flag = *GetSystemParameter().script.ReferVariable(u"#flag");
  flag = 1;
  Key(117);  // F6
  ASSERT_EQ(OpenId(), static_cast<uint32_t>(kScreenStatus));
  EXPECT_EQ(Status()->ItemValues(), std::vector<int32_t>{1});
  CloseAndOpenAnother();

  flag = 0;
  core->GetInput().Run({InputAction::kStatusButton});
  ASSERT_EQ(OpenId(), static_cast<uint32_t>(kScreenStatus));
  EXPECT_EQ(Status()->ItemValues(), std::vector<int32_t>{0}) << "evaluated again at each opening";
  CloseAndOpenAnother();

  GetSystemParameter().coreMode = kModeScript;
  Core().SystemCommand(u"open status", nullptr);
  EXPECT_EQ(OpenId(), static_cast<uint32_t>(kScreenStatus));
  Key(66);
  EXPECT_EQ(OpenId(), 0u);
}

TEST_F(CoreBackLogStatusTest, TheConfigAndStatusScreensSwitchToEachOther) {
  Key(116);
  ASSERT_EQ(OpenId(), static_cast<uint32_t>(kScreenConfig));
  ISystemScreen* config = core->GetScreens().GetCurrent();
  Choose(kActionToStatus);
  ASSERT_EQ(OpenId(), static_cast<uint32_t>(kScreenStatus));
  EXPECT_EQ(core->GetScreens().GetCurrent(), Status());
  Choose(kActionToConfig);
  EXPECT_EQ(OpenId(), static_cast<uint32_t>(kScreenConfig));
  EXPECT_EQ(core->GetScreens().GetCurrent(), config);
  Choose(kActionToStatus);
  Choose(kActionBack);
  EXPECT_EQ(OpenId(), 0u);
  // The backlog still opens afterwards.
  Key(60);
  EXPECT_EQ(OpenId(), static_cast<uint32_t>(kScreenBackLog));
  Key(66);
  EXPECT_EQ(OpenId(), 0u);
}

}  // namespace
