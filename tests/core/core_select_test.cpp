// The choice seen from the core: the play-state word kept across it (skip and auto stop while it
// is shown and come back after it, unless skip stops at choices), a confirm click that decides
// only with a choice under the cursor, and a choice that cannot be shown.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "resources/resource_manager.h"
#include "tools/samplegame/sample_game.h"

namespace {

class CoreSelectTest : public CoreTest {
 protected:
  void TearDown() override {
    GetSystemParameter().skipStopsAtChoice = 0;
    CoreTest::TearDown();
    ResetResourceManagerForTesting();
  }
  // The sample game's settings, with or without its choice window, and a script whose "boot"
  // registers two choices and stops at the choice command; each leads to a harmless loop.
  void StartChoice(bool withChoiceWindow) {
    SampleGame game;
    game.folder = dir.Path();
    ASSERT_TRUE(AddStartupAndSettings(game));
    if (withChoiceWindow) {
      ASSERT_TRUE(AddChoiceWindow(game));
    }
    ASSERT_TRUE(game.config.WriteTo(dir.Path() + "/gvxx.cfg"));
    GetConfiguration().Clear();
    GetConfiguration().SetMergeFlag(0);
    ASSERT_TRUE(GetConfiguration().Load(u"gvxx.cfg"));
    ResetResourceManagerForTesting();
    testing_support::ScriptBuilder b;
    b.Label(u"boot");
    b.OptionJump(0, u"a", u"右", 1);
    b.OptionJump(1, u"b", u"左", 2);
    b.Select(0);
    for (const char16_t* label : {u"a", u"b"}) {
      b.Label(label);
      b.Command(42);
      b.ToOffset(4, label);
    }
    b.Write();
    OpenWindow();
    core = std::make_unique<CGVXXCoreBasic>();
    ASSERT_TRUE(core->Init());
  }
  static CSystemParameter& Sp() { return GetSystemParameter(); }
  static uint32_t& Flags() { return GetPlayFlags().current; }
};

TEST_F(CoreSelectTest, SkipAndAutoStopDuringTheChoiceAndComeBackAsTheOptionSays) {
  struct Case {
    uint8_t skipStopsAtChoice;
    uint32_t before, after;
  } cases[] = {
      {0, kPlaySkip, kPlaySkip},
      {1, kPlaySkip | kPlayAuto, kPlayAuto},
      {1, kPlayAuto, kPlayAuto},
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.skipStopsAtChoice) << " " << c.before);
    StartChoice(true);
    Sp().skipStopsAtChoice = c.skipStopsAtChoice;
    Flags() |= c.before;
    core->Update();
    ASSERT_EQ(Sp().coreMode, kModeSelect);
    ASSERT_EQ(core->GetSelectWindow().Items().size(), 2u);
    EXPECT_EQ(Flags() & (kPlaySkip | kPlayAuto), 0u);

    // Nothing under the cursor: the confirm click does nothing.
    Sp().mouseX = 10;
    Sp().mouseY = 10;
    core->Update();
    EXPECT_FALSE(core->StepSelect());
    EXPECT_EQ(Sp().coreMode, kModeSelect);

    // The second item: 400 x 40 at (200, 246).
    Sp().mouseX = 400;
    Sp().mouseY = 260;
    core->Update();
    EXPECT_EQ(core->GetSelectWindow().GetHovered(), 1);
    EXPECT_TRUE(core->StepSelect());
    EXPECT_EQ(Sp().coreMode, kModeScript);
    EXPECT_EQ(Flags() & (kPlaySkip | kPlayAuto), c.after);
    EXPECT_EQ(Sp().mouseX, -1);
    EXPECT_TRUE(core->GetSelectWindow().Items().empty());
    core->Update();
    EXPECT_EQ(Sp().script.GetLabelName(), std::u16string(u"b"));
    core->Release();
    core.reset();
    Sp().script.Unload();
    GetMainWindow().Destroy();
    ResetPlayFlags();
  }
}

TEST_F(CoreSelectTest, AChoiceWithoutItsPicturesIsShownAndWaitsForTheDecision) {
  StartChoice(false);
  Flags() |= kPlayAuto;
  core->Update();
  EXPECT_EQ(Sp().coreMode, kModeSelect);
  EXPECT_EQ(Flags() & kPlayAuto, 0u);
  ASSERT_EQ(core->GetSelectWindow().Items().size(), 2u);
  // Nothing is decided for the player, and the script stays at its choice command.
  const int32_t at = Sp().script.GetProgramCounter();
  for (int frame = 0; frame < 3; ++frame) core->Update();
  EXPECT_FALSE(core->StepSelect());
  EXPECT_EQ(Sp().coreMode, kModeSelect);
  EXPECT_EQ(Sp().script.GetProgramCounter(), at);
  // The texts' rectangles are hit: the first choice is decided and auto comes back.
  int32_t x = 0, y = 0;
  ASSERT_TRUE(core->GetSelectWindow().PointToItem(0, x, y));
  Sp().mouseX = x;
  Sp().mouseY = y;
  core->Update();
  EXPECT_TRUE(core->StepSelect());
  EXPECT_EQ(Sp().coreMode, kModeScript);
  EXPECT_EQ(Flags() & kPlayAuto, kPlayAuto);
}

TEST_F(CoreSelectTest, HiddenWindowsHideTheChoiceAndTheConfirmClickOnlyShowsThem) {
  StartChoice(true);
  core->Update();
  ASSERT_EQ(Sp().coreMode, kModeSelect);
  const uint32_t item = core->GetFrameSurface().GetPixels32()[(599 - 250) * 800 + 201];
  core->HideWindows();
  ASSERT_TRUE(Flags() & kPlayWindowsHidden);
  EXPECT_NE(core->GetFrameSurface().GetPixels32()[(599 - 250) * 800 + 201], item);
  Sp().mouseX = 400;
  Sp().mouseY = 260;
  core->Update();
  EXPECT_TRUE(core->StepSelect());
  EXPECT_FALSE(Flags() & kPlayWindowsHidden);
  EXPECT_EQ(Sp().coreMode, kModeSelect) << "shown again, not decided";
  EXPECT_EQ(core->GetFrameSurface().GetPixels32()[(599 - 250) * 800 + 201], item);
}

}  // namespace
