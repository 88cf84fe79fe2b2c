// The save and load screens on a running core, reached by their buttons, the config screen's
// mode buttons and the script: saving into a slot, the question before an overwrite with its ok
// and cancel, loading, the slots of another build, and every road out of a screen leaving none
// behind.
#include <filesystem>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "platform/text/text.h"
#include "resources/resource_manager.h"
#include "support/bmp_builder.h"
#include "ui/screens/config.h"
#include "ui/screens/data_manager.h"

namespace {

using Box = testing_support::HitRect;

// An 800 x 600 hit table with the boxes, 255 elsewhere.
std::vector<uint8_t> HitTableBmp(const std::vector<Box>& boxes) { return testing_support::MakeHitTable(800, 600, boxes); }

// Three frames of 32 x 20: normal, hovered, disabled.
std::vector<uint8_t> ButtonBmp() {
  std::vector<uint32_t> px;
  for (int y = 59; y >= 0; --y)
    for (int x = 0; x < 32; ++x) px.push_back(y < 20 ? 0xFF204060u : (y < 40 ? 0xFF4080C0u : 0x80808080u));
  return testing_support::MakeBmp32(32, 60, px);
}

// The mode and navigation buttons of both screens, left to right along y = 550.
constexpr struct {
  const char* key;
  uint8_t id;
} kModes[] = {{"save mode", 112}, {"load mode", 113},   {"config mode", 114}, {"status mode", 115},
              {"back button", 125}, {"title button", 126}, {"exit button", 127}};
int ModeX(uint8_t id) {
  for (std::size_t i = 0; i < std::size(kModes); ++i)
    if (kModes[i].id == id) return 100 + 40 * static_cast<int>(i);
  return -1;
}

class CoreDataScreenTest : public CoreTest {
 protected:
  static constexpr int kSlotY = 100;
  static int SlotX(int position) { return 100 + 200 * position; }

  void SetUp() override {
    CoreTest::SetUp();
    dir.WriteFile("graphics/system/ds_button.bmp", ButtonBmp());
    dir.WriteFile("graphics/system/ds_mark.bmp", testing_support::MakeBmp32(8, 8, 0xFFFF0000u));
    dir.WriteFile("graphics/system/sv_base.bmp", testing_support::MakeBmp32(200, 100, 0xFF303030u));
    std::vector<Box> data = {{SlotX(0), kSlotY, 80, 60, 0}, {SlotX(1), kSlotY, 80, 60, 1},
                             {100, 500, 32, 20, 100},        {140, 500, 32, 20, 101}};
    std::vector<Box> config;
    for (const auto& m : kModes) {
      data.push_back({ModeX(m.id), 550, 32, 20, m.id});
      config.push_back({ModeX(m.id), 550, 32, 20, m.id});
    }
    dir.WriteFile("graphics/system/ds_hit.bmp", HitTableBmp(data));
    dir.WriteFile("graphics/system/cfg_hit.bmp", HitTableBmp(config));
    ResetResourceManagerForTesting();
  }
  void TearDown() override {
    CoreTest::TearDown();
    ResetResourceManagerForTesting();
  }

  std::string Layout() const {
    std::string s =
        "[main window]\r\nthumbnail ratio=0.1\r\n[system]\r\ndisable audio=1\r\n"
        "[system button]\r\n"
        "save=*FF0000FF, 4, 10, 20, mesg\r\nload=*00FF00FF, 4, 30, 20, mesg\r\n"
        "config=*0000FFFF, 4, 50, 20, mesg\r\n"
        "[data screen]\r\ndata slots=2\r\npage max=2\r\n"
        "slot0 pos=100, 100\r\nslot1 pos=300, 100\r\n"
        "page button0=ds_button, 3, 100, 500\r\npage button1=" +
        pageButton1 +
        "\r\n"
        "no data=ds_mark\r\nauto only=ds_mark\r\nselect frame=ds_mark\r\n"
        "save base=*000000FF\r\nload base=*000010FF\r\nhit table=ds_hit\r\n"
        "[slot viewer]\r\nbase=sv_base\r\nok=ds_button, 3, 20, 60\r\ncancel=ds_button, 3, 120, 60\r\n"
        "[config screen]\r\nconfig base=*00000080\r\nhit table=cfg_hit\r\n";
    std::string modes;
    for (const auto& m : kModes)
      modes += std::string(m.key) + "=ds_button, 3, " + std::to_string(ModeX(m.id)) + ", 550\r\n";
    return s + modes + "[data screen]\r\n" + modes;
  }

  void Start() {
    WriteConfig(Layout());
    testing_support::ScriptBuilder b;
    b.AddLocal(u"#l");
    b.Label(u"boot");
    b.Command(42);
    b.ToOffset(4, u"boot");
    b.Write();
    OpenWindow();
    core = std::make_unique<CGVXXCoreBasic>();
    ASSERT_TRUE(core->Init());
    GetMainWindow().active = 1;
    CSystemParameter& sp = GetSystemParameter();
    sp.coreMode = kModeClickWait;
    sp.lastSaveSlot = 0;
    sp.saveSortMode = 0;
  }

  static int32_t& Local() { return *GetSystemParameter().script.ReferVariable(u"#l"); }
  uint32_t OpenId() const { return OpenScreenId(GetPlayFlags().current); }
  ISystemScreen* Current() const { return core->GetScreens().GetCurrent(); }
  // Two frames: the config screen finds its first hover only on the frame after it opened.
  void Hover(int x, int y) {
    GetSystemParameter().mouseX = x;
    GetSystemParameter().mouseY = y;
    core->Update();
    core->Update();
  }
  // The confirm input over a point of the open screen.
  void ClickAt(int x, int y) {
    Hover(x, y);
    core->OnSystemScreenResult(0);
  }
  void ClickSlot(int position) { ClickAt(SlotX(position) + 10, kSlotY + 10); }
  void ClickMode(uint8_t id) { ClickAt(ModeX(id) + 5, 555); }
  void Press(InputAction action) { core->GetInput().Run({action}); }
  std::vector<uint8_t> Slot(int n) const {
    return dir.ReadFile(platform::text::ToUtf8(platform::text::Format(u"save/no%03d", n)));
  }
  bool SlotExists(int n) const { return dir.Exists(platform::text::ToUtf8(platform::text::Format(u"save/no%03d", n))); }
  USlotViewer& Viewer() { return dynamic_cast<UDataManager&>(*core->GetScreens().Find(kScreenSave)).Viewer(); }

  std::string pageButton1 = "ds_button, 3, 140, 500";
};

TEST_F(CoreDataScreenTest, SaveOverwriteThroughTheQuestionCancelAndLoad) {
  Start();
  Local() = 1;
  Press(InputAction::kSaveButton);
  ASSERT_EQ(OpenId(), static_cast<uint32_t>(kScreenSave));
  ASSERT_NE(dynamic_cast<UDataManager*>(Current()), nullptr);

  ClickSlot(1);  // empty: saved at once
  ASSERT_TRUE(SlotExists(1));
  EXPECT_EQ(GetSystemParameter().lastSaveSlot, 1);
  EXPECT_EQ(OpenId(), static_cast<uint32_t>(kScreenSave)) << "the screen shows the new slot";
  const std::vector<uint8_t> first = Slot(1);

  // Used now: the question comes first, and its cancel leaves the file as it was.
  Local() = 2;
  clock.clock.Advance(5000);
  ClickSlot(1);
  ASSERT_TRUE(Viewer().IsOpen());
  EXPECT_EQ(Slot(1), first);
  core->OnSystemScreenResult(1);
  EXPECT_FALSE(Viewer().IsOpen());
  EXPECT_EQ(OpenId(), static_cast<uint32_t>(kScreenSave)) << "the cancel closes only the question";
  EXPECT_EQ(Slot(1), first);

  ClickSlot(1);
  ASSERT_TRUE(Viewer().IsOpen());
  ClickAt(300 + 25, 250 + 65);  // the panel's ok
  EXPECT_FALSE(Viewer().IsOpen());
  EXPECT_NE(Slot(1), first);
  const std::vector<uint8_t> second = Slot(1);

  // Back to the game, then the load screen puts the saved game back and closes.
  core->OnSystemScreenResult(1);
  EXPECT_EQ(Current(), nullptr);
  Local() = 9;
  Press(InputAction::kLoadButton);
  ASSERT_EQ(OpenId(), static_cast<uint32_t>(kScreenLoad));
  ClickSlot(1);
  EXPECT_EQ(Local(), 2);
  EXPECT_EQ(Current(), nullptr);
  EXPECT_EQ(OpenId(), 0u);
  EXPECT_EQ(Slot(1), second);
  // No screen is left behind: the next one opens.
  Press(InputAction::kConfigButton);
  EXPECT_EQ(OpenId(), static_cast<uint32_t>(kScreenConfig));
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
}

TEST_F(CoreDataScreenTest, ASlotOfAnotherBuildIsOverwrittenOnlyAfterTheQuestion) {
  Start();
  std::vector<uint8_t> foreign(32, 'f');
  foreign.resize(700, 0x11);
  dir.WriteFile("save/no001", foreign);
  Press(InputAction::kSaveButton);
  ClickSlot(1);
  ASSERT_TRUE(Viewer().IsOpen());
  core->OnSystemScreenResult(1);
  EXPECT_EQ(Slot(1), foreign) << "byte for byte";

  // On the load screen it cannot be chosen.
  ClickMode(113);
  ASSERT_EQ(OpenId(), static_cast<uint32_t>(kScreenLoad));
  ClickSlot(1);
  EXPECT_EQ(OpenId(), static_cast<uint32_t>(kScreenLoad));
  EXPECT_EQ(Slot(1), foreign);
}

TEST_F(CoreDataScreenTest, ModeButtonsSwitchOnlyToScreensThatOpen) {
  Start();
  Press(InputAction::kConfigButton);
  ASSERT_EQ(OpenId(), static_cast<uint32_t>(kScreenConfig));
  ClickMode(115);  // no status button is declared: there is no status screen
  EXPECT_EQ(OpenId(), static_cast<uint32_t>(kScreenConfig));
  EXPECT_NE(dynamic_cast<UConfig*>(Current()), nullptr);
  ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.dialogs.boxes[0].text, u"要求された画面は実装されていません：80");

  ClickMode(112);
  EXPECT_EQ(OpenId(), static_cast<uint32_t>(kScreenSave));
  ClickMode(113);
  EXPECT_EQ(OpenId(), static_cast<uint32_t>(kScreenLoad));
  ClickMode(113);  // the load screen's own button is disabled
  EXPECT_EQ(OpenId(), static_cast<uint32_t>(kScreenLoad));
  ClickMode(114);
  EXPECT_EQ(OpenId(), static_cast<uint32_t>(kScreenConfig));
  ClickMode(125);
  EXPECT_EQ(Current(), nullptr);
  EXPECT_EQ(GetPlayFlags().current, 0u);
}

TEST_F(CoreDataScreenTest, AScreenThatCannotOpenLeavesThePlayerWhereHeWas) {
  pageButton1 = "no_such_picture, 3, 140, 500";
  Start();
  // From the config screen: the switch fails and the config screen stays, drawn again.
  Press(InputAction::kConfigButton);
  ClickMode(112);
  EXPECT_EQ(OpenId(), static_cast<uint32_t>(kScreenConfig));
  EXPECT_NE(dynamic_cast<UConfig*>(Current()), nullptr);
  EXPECT_TRUE(Logged(u"画面を開けませんでした : 16"));
  ClickMode(125);
  EXPECT_EQ(Current(), nullptr);

  // From play: nothing stays open, the windows come back, and the next screen opens.
  Press(InputAction::kSaveButton);
  EXPECT_EQ(Current(), nullptr);
  EXPECT_EQ(GetPlayFlags().current, 0u);
  Press(InputAction::kConfigButton);
  EXPECT_EQ(OpenId(), static_cast<uint32_t>(kScreenConfig));
  ClickMode(125);

  // Once the picture is there the screen opens.
  dir.WriteFile("graphics/system/no_such_picture.bmp", ButtonBmp());
  ResetResourceManagerForTesting();
  Press(InputAction::kSaveButton);
  EXPECT_EQ(OpenId(), static_cast<uint32_t>(kScreenSave));
}

TEST_F(CoreDataScreenTest, EveryRoadOutOfAScreenLetsTheNextOneOpen) {
  Start();
  Local() = 4;
  Press(InputAction::kSaveButton);
  ClickSlot(1);
  ClickMode(125);
  const struct {
    const char* name;
    InputAction open;
    uint8_t leave;  // the button that leaves, or 0 for the slot
  } roads[] = {
      {"title from the config screen", InputAction::kConfigButton, 126},
      {"title from the save screen", InputAction::kSaveButton, 126},
      {"title from the load screen", InputAction::kLoadButton, 126},
      {"load from the load screen", InputAction::kLoadButton, 0},
      {"back from the load screen", InputAction::kLoadButton, 125},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    dialogs.dialogs.answers = {platform::BoxAnswer::Yes};
    GetSystemParameter().coreMode = kModeClickWait;
    Press(road.open);
    ASSERT_NE(Current(), nullptr);
    if (road.leave)
      ClickMode(road.leave);
    else
      ClickSlot(1);
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(OpenId(), 0u);
    GetSystemParameter().coreMode = kModeClickWait;
    EXPECT_EQ(core->OpenSystemScreenFromPlay(kScreenConfig), 0);
    core->OnSystemScreenResult(1);
  }
}

TEST_F(CoreDataScreenTest, AtTheTitleTheLoadScreenOpensWithoutTheWayToSave) {
  Start();
  Local() = 6;
  Press(InputAction::kSaveButton);
  ClickSlot(1);
  ClickMode(125);
  // The title's load item runs the load button's handler.
  GetSystemParameter().coreMode = kModeTitle;
  Press(InputAction::kSaveButton);
  EXPECT_EQ(Current(), nullptr) << "nothing is saved at the title";
  Press(InputAction::kLoadButton);
  ASSERT_EQ(OpenId(), static_cast<uint32_t>(kScreenLoad));
  ClickMode(112);
  EXPECT_EQ(OpenId(), static_cast<uint32_t>(kScreenLoad)) << "save mode is disabled";
  Local() = 0;
  ClickSlot(1);
  EXPECT_EQ(Local(), 6);
  EXPECT_EQ(GetSystemParameter().coreMode, kModeClickWait);
  EXPECT_EQ(Current(), nullptr);
}

TEST_F(CoreDataScreenTest, TheScriptOpensTheSaveScreenOnTheLastSlotsPage) {
  Start();
  GetSystemParameter().coreMode = kModeScript;
  GetSystemParameter().lastSaveSlot = 3;  // two slots a page: page 1
  ASSERT_EQ(core->OpenSystemScreenFromScript(kScreenSave, 0), 0);
  auto* screen = dynamic_cast<UDataManager*>(Current());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->GetPage(), 1);
  ASSERT_EQ(screen->PageEntries().size(), 2u);
  EXPECT_EQ(screen->PageEntries()[0].slot, 2);
  EXPECT_TRUE(screen->IsOpenedByScript());
}

}  // namespace
