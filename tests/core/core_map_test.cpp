// The map on the engine core: the "map" sub-command opens it over a black background with its
// auto save, the cursor lights a place and the confirm decides it into the result variable and
// returns to the script, "next time" ends it too, and a slot saved while the map was shown opens
// the map again when it is loaded, so that the script goes on after its decision.
#include <string>

#include "core_fixture.h"
#include "resources/resource_manager.h"
#include "support/bmp_builder.h"
#include "support/map_info_builder.h"

namespace {

// Drives one real core through the map by hand: the fixture writes configuration, pictures and a
// looping script, then starts the core, and the tests open the map, place the cursor, advance a
// fake clock and confirm. Everything is read back through the process-wide system parameters, so
// mode, cursor and script variables are shared state that Start must set up first. A decision
// counts once the mode is back to script and #res holds the outcome.
class MapCore : public CGVXXCoreBasic {
 public:
  using CGVXXCoreBasic::SystemCommand;
};

class CoreMapTest : public CoreTest {
 protected:
  // Picks the source of the places: with withFile the map takes its places, icons and events from
  // map.dat, otherwise from the result0 and plase0 lines. Both forms share the pictures and the
  // script, and map.dat is written either way but named only in the first.
  void Start(bool withFile) {
    std::string config =
        "[map phase]\r\nbase=mp_base\r\nbase over=mp_over\r\nbase on=mp_over\r\nhit table=mp_hit\r\n"
        "next time=mp_next, 2, 700, 500\r\n";
    config += withFile ? "outsource=map.dat\r\n" : "result0=#res\r\nplase0 base pos=0, 0\r\n";
    WriteConfig(config);
    Picture("mp_base", testing_support::MakeBmp32(800, 600, 0xFF101010));
    Picture("mp_over", testing_support::MakeBmp32(800, 600, 0xFF808080));
    // Later rectangles lie over earlier ones: the full 0xFF area comes first, then the two places.
    // (210, 110) therefore reads 1, (110, 110) reads 0, and a point outside both reads 0xFF.
    Picture("mp_hit", testing_support::MakeHitTable(800, 600, {{0, 0, 800, 600, 0xFF}, {100, 100, 50, 50, 0}, {200, 100, 50, 50, 1}}));
    Picture("mp_next", testing_support::MakeBmp32(20, 40, 0xFF00C000));
    Picture("mp_next_hit", testing_support::MakeHitTable(20, 20, {{0, 0, 20, 20, 1}}));
    Picture("plase_1", testing_support::MakeBmp32(1, 1, 0xFFFFFFFF));
    Picture("mp_icon", testing_support::MakeBmp32(10, 20, 0xFF0000C0));
    testing_support::MapInfo info;
    info.timeZoneVariable = "#b";
    info.timeZones = {0};
    info.icons = {"mp_icon"};
    info.places = {{100, 100, {{5, 5}}}};
    info.events = {{"#a", "#b", {{0, {testing_support::MapCode(1, 1)}}, {10, {0}}}}};
    info.results = {"#res"};
    dir.WriteFile("map.dat", testing_support::BuildMapInfo(info));
    // Comes after the files are written and before Init, so that the core's lookups start from
    // this test's folder and not from an earlier one.
    ResetResourceManagerForTesting();
    testing_support::ScriptBuilder b;
    for (const char16_t* name : {u"#res", u"#a", u"#b"}) b.AddLocal(name);
    b.Label(u"boot");
    b.Command(42);
    // Jumps back to boot, so the script can run for as many frames as a test needs without
    // reaching its end.
    b.ToOffset(4, u"boot");
    b.Write();
    OpenWindow();
    core = std::make_unique<MapCore>();
    ASSERT_TRUE(core->Init());
    GetMainWindow().active = 1;
  }
  // The base releases the core first; the resource manager is reset only when nothing uses it any
  // more.
  void TearDown() override {
    CoreTest::TearDown();
    ResetResourceManagerForTesting();
  }
  void Picture(const std::string& name, const std::vector<uint8_t>& bmp) { dir.WriteFile("graphics/system/" + name + ".bmp", bmp); }
  MapCore& Core() { return static_cast<MapCore&>(*core); }
  static int Mode() { return GetSystemParameter().coreMode; }
  // Gives a reference, so tests can set a variable as well as read it. The name has to be one of
  // those Start adds to the script.
  static int32_t& Var(const char16_t* name) { return *GetSystemParameter().script.ReferVariable(name); }
  void Frame() {
    clock.clock.Advance(20);
    core->Update();
  }
  // The cursor at (x, y) once the fade into the map has ended.
  void Hover(int x, int y) {
    GetSystemParameter().mouseX = x;
    GetSystemParameter().mouseY = y;
    // The bound of 40 frames, 800 ms on the fake clock, turns a fade that never ends into a failed
    // check instead of a hang.
    for (int i = 0; i < 40 && core->IsTransitionRunning(); ++i) Frame();
    Frame();
  }
};

TEST_F(CoreMapTest, TheMapOpensLightsAPlaceAndItsDecisionReturnsToTheScript) {
  Start(false);
  // A value that is neither -1 nor a place index, so the -1 below proves that opening the map
  // resets the result.
  Var(u"#res") = 5;
  ASSERT_TRUE(Core().SystemCommand(u"map", nullptr));
  ASSERT_EQ(Mode(), kModeMap);
  EXPECT_TRUE(dir.Exists("save/no000"));
  EXPECT_EQ(Var(u"#res"), -1);
  Hover(210, 110);
  EXPECT_EQ(core->GetMapMode().GetHovered(), 1);
  EXPECT_TRUE(core->StepMap());
  EXPECT_EQ(Mode(), kModeScript);
  EXPECT_EQ(Var(u"#res"), 1);
}

TEST_F(CoreMapTest, AnEventIsPickedFromItsOpenedPlaceAndNextTimeEndsTheMapAsWell) {
  Start(true);
  ASSERT_TRUE(Core().SystemCommand(u"map", nullptr));
  ASSERT_EQ(Mode(), kModeMap);
  // (110, 110) is in place 0. With events loaded, confirming a place only opens it, so the mode
  // stays on the map and #res is not decided yet.
  Hover(110, 110);
  EXPECT_TRUE(core->StepMap());
  EXPECT_EQ(Mode(), kModeMap);
  ASSERT_TRUE(core->GetMapMode().IsPlaceOpen());
  EXPECT_TRUE(core->ClosePlace());
  EXPECT_FALSE(core->GetMapMode().IsPlaceOpen());
  // Still place 0, which spans 100 to 149 both ways, so this confirm opens it again after the
  // close.
  Hover(120, 110);
  core->StepMap();
  Hover(107, 107);  // the icon at (100, 100) + (5, 5), 10 x 10
  EXPECT_EQ(core->GetMapMode().GetHovered(), 0);
  EXPECT_TRUE(core->StepMap());
  EXPECT_EQ(Mode(), kModeScript);
  // The result is not the hovered index here: the icon is 0, yet its event gives 1.
  EXPECT_EQ(Var(u"#res"), 1);

  // Opens the map a second time on the same core, with 1 left in #res, so the final -1 cannot come
  // from a fresh variable.
  ASSERT_TRUE(Core().SystemCommand(u"map", nullptr));
  Hover(705, 505);
  EXPECT_EQ(core->GetMapMode().GetHovered(), CMapMode::kNextTime);
  EXPECT_TRUE(core->StepMap());
  EXPECT_EQ(Mode(), kModeScript);
  EXPECT_EQ(Var(u"#res"), -1);
}

TEST_F(CoreMapTest, ASlotSavedOnTheMapOpensItAgainAndTheScriptGoesOnAfterTheDecision) {
  Start(false);
  ASSERT_TRUE(Core().SystemCommand(u"map", nullptr));
  ASSERT_EQ(Mode(), kModeMap);
  Hover(210, 110);
  ASSERT_TRUE(core->StepMap());
  ASSERT_EQ(Mode(), kModeScript);

  // Slot 0 is the auto save written as the map opened, before the first decision. Choosing place 0
  // this time, after place 1 before, shows that the final 0 comes from the reloaded map.
  ASSERT_TRUE(core->LoadSlot(0));
  EXPECT_EQ(Mode(), kModeMap);
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
  Hover(110, 110);
  EXPECT_EQ(core->GetMapMode().GetHovered(), 0);
  EXPECT_TRUE(core->StepMap());
  EXPECT_EQ(Mode(), kModeScript);
  EXPECT_EQ(Var(u"#res"), 0);
}

TEST_F(CoreMapTest, ASlotSavedInAViewThatCannotOpenGoesBackToTheScriptWithItsBox) {
  Start(false);
  const std::pair<int32_t, const char16_t*> cases[] = {
      {kModeTarget, u"キャラクター選択画面のロードに失敗しました。\n"},
      {kModeCustomMap, u"カスタムマップ画面のロードに失敗しました。\n"}};
  for (const auto& [mode, message] : cases) {
    dialogs.dialogs.boxes.clear();
    // Only the mode number is forced; the view itself is never opened. The slot stores this mode,
    // and the switch back to script before loading means the box can only come from what the slot
    // holds.
    GetSystemParameter().coreMode = mode;
    ASSERT_TRUE(core->SaveSlot(3));
    GetSystemParameter().coreMode = kModeScript;
    ASSERT_TRUE(core->LoadSlot(3));
    EXPECT_EQ(Mode(), kModeScript);
    ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.dialogs.boxes[0].text, message);
  }
}

}  // namespace
