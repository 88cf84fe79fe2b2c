// The museum's standing-picture viewer on the core's layer manager: the picture names its options
// build, the view, level, wear and variant options and what they store, the stacking order, the
// visibility buttons, the placement, the hit ids under the cursor, the cells a drawing offers,
// the list-driven characters of bu.lst, the switch to the dress screen through the core, and
// layouts and lists whose counts or sizes do not fit.
#include <string>
#include <vector>

#include "modes/bu_view_window.h"
#include "platform/keystate/scripted/scripted_key_state.h"
#include "museum_viewer_fixture.h"
#include "scene/bustup_object.h"
#include "ui/screens/system_screen.h"

namespace {

constexpr uint32_t kPanel = 0xFF303030, kBody = 0xFF806040;
constexpr uint32_t kCell[] = {0xFF000040, 0xFF000080, 0xFF0000C0};

std::string Layout(const std::string& extra = {}) {
  std::string s =
      "[bu viewer]\r\ndefault order=1, 2, 3\r\nbase=bv_panel\r\nbase pos=0, 500\r\ntrans icon=bv_mode, 2, 700, 10\r\n"
      "order up=bv_up, 2, 700, 40\r\norder down=bv_down, 2, 700, 70\r\npos pointer=bv_ptr, 2, 195, 480\r\n"
      "on/off button=bv_onoff, 4, 25, 0\r\nswitch image=bv_cell, 3, 0, 0\r\nbutton mode=dress\r\n"
      "pos region=0, 200, 400, 100\r\nview signature=fumd\r\nngng level=6\r\n"
      "ch1 wear=1\r\nch2 wear=1\r\nch3 wear=4, 0, 1\r\nch1 face pose1=1\r\nch2 face pose1=1\r\n"
      "ch3 face pose1=7, 8\r\nch3 face pose2=7, 8\r\nch3 under wear=2\r\nch1 under wear=1\r\nch2 under wear=1\r\n"
      "character icon0=bv_icon, 3, 600, 10\r\ncharacter icon1=bv_icon, 3, 600, 40\r\n"
      "character icon2=bv_icon, 3, 600, 70\r\n";
  for (int i = 0; i < 7; ++i)
    s += "setting" + std::to_string(i) + " pos=10, " + std::to_string(2 + 12 * i) + "\r\nsetting" + std::to_string(i) +
         " space=12, 0\r\n";
  // A layout without pose letters says so in a comment.
  if (extra.find("pose signature") == std::string::npos) s += "pose signature=abc\r\n";
  return s + extra;
}

class CoreBuViewerTest : public MuseumViewerTest {
 protected:
  void TearDown() override {
    CSystemParameter& sp = GetSystemParameter();
    sp.wearOverride = 0;
    sp.freeSightView = 0;
    sp.bustupList.entries.clear();
    sp.wearTable.clear();
    MuseumViewerTest::TearDown();
  }
  // The layout with "setting%d repeat x" 8 for every grid unless the extra settings say more.
  void Start(const std::string& extra = {}, const std::string& repeat = "8", bool exitButton = true) {
    Picture("bv_panel", testing_support::MakeBmp32(800, 100, kPanel));
    for (const char* control : {"bv_mode", "bv_up", "bv_down", "bv_exit", "bv_icon"})
      Strip(control, 20, 20, {0xFF101080, 0xFF1010F0, 0xFF10F010});
    Strip("bv_ptr", 10, 10, {0xFF505050, 0xFFA0A0A0});
    Strip("bv_onoff", 10, 10, {0xFF400000, 0xFF800000, 0xFFC00000, 0xFFF00000});
    Strip("bv_cell", 10, 10, {kCell[0], kCell[1], kCell[2]});
    Picture("bg01", testing_support::MakeBmp32(800, 600, 0xFF102030));
    Picture("bg02", testing_support::MakeBmp32(800, 600, 0xFF203010));
    for (const char* body : {"bu03f5041a", "bu03f5041b", "bu03f5042a", "bu03f3041a", "bu03f0041a",
                             "bu03f0042a", "bu03f0041b", "bu01f5011a", "bu02f5011a"})
      Picture(body, testing_support::MakeBmp32(100, 200, kBody));
    std::string settings = Layout(extra);
    for (int i = 0; i < 7; ++i) settings += "setting" + std::to_string(i) + " repeat x=" + repeat + "\r\n";
    if (exitButton) settings += "exit button=bv_exit, 2, 760, 10\r\n";
    StartViewerCore(settings);
    // Three characters of wears 0 to 4, wear 0 the nude one, as "bustup setting" makes them.
    std::vector<WearEntry> wears(5);
    wears[0].seen = wears[0].nude = 1;
    GetSystemParameter().wearTable.assign(3, wears);
  }
  int32_t Act(int32_t id) {
    viewer.choice = id;
    return viewer.ApplyChoice();
  }
  static int32_t Option(int s, int o) { return CBUViewWindow::kOptionBase * (s + 1) + o; }
  void Frame() { viewer.UpdateFrame(frame); }
  const UDIBNode* LayerOf(std::size_t position) const { return Layers().GetNode(viewer.LayerOf(position)); }
  static WearEntry& WearOf(int character, int wear) {
    return GetSystemParameter().wearTable[static_cast<std::size_t>(character - 1)][static_cast<std::size_t>(wear)];
  }

  CBUViewWindow viewer;
};

TEST_F(CoreBuViewerTest, TheOptionsBuildThePictureName) {
  Start();
  ASSERT_TRUE(viewer.Open(2, 4));
  EXPECT_EQ(viewer.Character(), 3);
  EXPECT_EQ(viewer.Current(), 2);
  EXPECT_EQ(viewer.PictureName(), u"bu03f0041a07");
  const UDIBNode* layer = LayerOf(2);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->type, kLayerBustup);
  EXPECT_EQ(viewer.RowOf(2).flags, 0);
  // Layer 0 is the first background; the character's layer is placed centred.
  EXPECT_EQ(Layers().GetNode(0)->name, u"bg01");
  EXPECT_EQ(layer->object->GetX(), 400 - 50);

  EXPECT_EQ(Act(Option(CBUViewWindow::kPose, 1)), 0);
  EXPECT_EQ(Act(Option(CBUViewWindow::kLevel, 2)), 0);
  EXPECT_EQ(Act(Option(CBUViewWindow::kFace, 0)), 0);
  EXPECT_EQ(viewer.PictureName(), u"bu03f2041b07");
  EXPECT_EQ(Act(Option(CBUViewWindow::kFace, 1)), 0);
  EXPECT_EQ(Act(Option(CBUViewWindow::kUnderWear, 1)), 0);
  EXPECT_EQ(viewer.PictureName(), u"bu03f2042b08");
  EXPECT_EQ(*GetSystemParameter().script.ReferRegister(102), 2);
  // An option that is not there is handed back.
  EXPECT_EQ(Act(Option(CBUViewWindow::kFace, 9)), Option(CBUViewWindow::kFace, 9));
  EXPECT_EQ(Act(CBUViewWindow::kExit), -1);
}

TEST_F(CoreBuViewerTest, TheViewOptionSetsTheZoomViewAndTheLevelOptionStoresItsDigit) {
  Start("ngng convert table=0, 1, 3, 3, 4, 5\r\n");
  struct ViewCase {
    int32_t option, view;
  };
  ASSERT_TRUE(viewer.Open(2, 4));
  for (const ViewCase& c : {ViewCase{2, 1}, ViewCase{0, 0}, ViewCase{3, 2}, ViewCase{1, 0}}) {
    Act(Option(CBUViewWindow::kView, c.option));
    EXPECT_EQ(GetSystemParameter().freeSightView, c.view) << c.option;
  }
  // One character: the common override takes the digit + 1.
  EXPECT_EQ(GetSystemParameter().wearOverride, 1);
  Act(Option(CBUViewWindow::kLevel, 2));
  EXPECT_EQ(GetSystemParameter().wearOverride, 4);
  // All characters: the wear table of the edited character takes it.
  ASSERT_TRUE(viewer.Open(-1, 0));
  EXPECT_EQ(GetSystemParameter().wearOverride, 0);
  Act(CBUViewWindow::kIconBase + 2);
  ASSERT_EQ(viewer.Current(), 2);
  Act(Option(CBUViewWindow::kWear, 2));  // wear 1
  Act(Option(CBUViewWindow::kLevel, 3));
  EXPECT_EQ(WearOf(3, 1).level, 3);
  Act(Option(CBUViewWindow::kWear, 1));  // wear 0, a nude wear: wear 0's byte takes digit + 1
  Act(Option(CBUViewWindow::kLevel, 4));
  EXPECT_EQ(WearOf(3, 0).level, 5);
  EXPECT_EQ(WearOf(3, 1).level, 3);
}

TEST_F(CoreBuViewerTest, AllCharactersOpenHiddenAndTheOrderButtonsSwapRowsAndLayers) {
  Start();
  ASSERT_TRUE(viewer.Open(-1, 0));
  EXPECT_EQ(viewer.Current(), -1);
  EXPECT_EQ(viewer.Character(), 0);
  ASSERT_EQ(Layers().CountLayers(), 4);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(viewer.RowOf(k).flags, CBUViewWindow::kRowHidden);
    EXPECT_EQ(LayerOf(k)->name, u"reserved");
  }
  Act(CBUViewWindow::kIconBase + 0);
  ASSERT_EQ(viewer.Current(), 0);
  EXPECT_EQ(viewer.RowOf(0).flags, 0);
  EXPECT_EQ(LayerOf(0)->type, kLayerBustup);
  const UDIBNode* shown = LayerOf(0);
  Act(CBUViewWindow::kOrderUp);  // already on top
  EXPECT_EQ(viewer.Current(), 0);
  Act(CBUViewWindow::kOrderDown);
  EXPECT_EQ(viewer.Current(), 1);
  EXPECT_EQ(viewer.RowOf(1).character, 1);
  EXPECT_EQ(viewer.RowOf(0).character, 2);
  EXPECT_EQ(LayerOf(1), shown);
  Act(CBUViewWindow::kOrderDown);
  Act(CBUViewWindow::kOrderDown);  // already at the bottom
  EXPECT_EQ(viewer.Current(), 2);
  EXPECT_EQ(LayerOf(2), shown);
  // The icons stay with the positions.
  EXPECT_EQ(viewer.Order()[2].iconY, 70);
  // A new Open starts from the first order.
  ASSERT_TRUE(viewer.Open(-1, 0));
  EXPECT_EQ(viewer.RowOf(0).character, 1);
}

TEST_F(CoreBuViewerTest, TheVisibilityButtonHidesAShownCharacterAndShowsItAgain) {
  Start();
  ASSERT_TRUE(viewer.Open(2, 4));
  Act(CBUViewWindow::kVisibilityBase + 2);
  EXPECT_EQ(viewer.Current(), -1);
  EXPECT_EQ(viewer.RowOf(2).flags, CBUViewWindow::kRowHidden);
  EXPECT_EQ(LayerOf(2)->name, u"reserved");
  EXPECT_EQ(viewer.Active(CBUViewWindow::kPose), nullptr);
  Act(CBUViewWindow::kVisibilityBase + 2);
  EXPECT_EQ(viewer.Current(), 2);
  EXPECT_EQ(viewer.RowOf(2).flags, 0);
  EXPECT_EQ(LayerOf(2)->type, kLayerBustup);
  EXPECT_EQ(viewer.RowOf(2).icon.frame, 2u);
}

TEST_F(CoreBuViewerTest, TheCursorFindsEachControl) {
  Start();
  ASSERT_TRUE(viewer.Open(2, 4));
  struct Case {
    int x, y;
    int32_t id;
  };
  const std::vector<Case> cases = {
      {705, 15, CBUViewWindow::kModeIcon},  {705, 45, CBUViewWindow::kOrderUp},
      {705, 75, CBUViewWindow::kOrderDown}, {765, 15, CBUViewWindow::kExit},
      {100, 250, CBUViewWindow::kPlace},    {630, 15, CBUViewWindow::kVisibilityBase},
      {605, 15, CBUViewWindow::kIconBase},  {605, 75, 0},  // the edited character's icon
      {15, 507, Option(0, 0)},              {29, 519, Option(1, 1)},
      {15, 579, Option(6, 0)},              {27, 579, Option(6, 1)},
      {500, 550, 0},                        {500, 100, 0},
  };
  for (const Case& c : cases) {
    Cursor(c.x, c.y);
    Frame();
    EXPECT_EQ(viewer.choice, c.id) << c.x << ", " << c.y;
  }
  Cursor(705, 15);
  Frame();
  EXPECT_EQ(viewer.ApplyChoice(), 0);
}

TEST_F(CoreBuViewerTest, WithoutAnExitPictureNothingUnderTheCursorIsMinusOne) {
  Start({}, "8", false);
  ASSERT_TRUE(viewer.Open(2, 4));
  Cursor(500, 100);
  Frame();
  EXPECT_EQ(viewer.choice, -1);
  EXPECT_EQ(viewer.ApplyChoice(), 0);
  Cursor(500, 550);
  Frame();
  EXPECT_EQ(viewer.choice, 0);
}

TEST_F(CoreBuViewerTest, PlacingMovesTheEditedCharacterAcrossTheRegion) {
  Start();
  ASSERT_TRUE(viewer.Open(2, 4));
  struct Case {
    int cursorX;
    float position;
    int32_t layerX;
  };
  // Region 0..399: half 200; the layer's centre at (p) × 400.
  for (const Case& c : {Case{300, 0.5f, 600 - 50}, Case{0, -1.0f, -50}, Case{-30, -1.0f, -50}, Case{900, 0.995f, 798 - 50}}) {
    Cursor(c.cursorX, 250);
    Act(CBUViewWindow::kPlace);
    EXPECT_FLOAT_EQ(viewer.RowOf(2).position, c.position) << c.cursorX;
    EXPECT_EQ(LayerOf(2)->object->GetX(), c.layerX) << c.cursorX;
  }
  // The frame draws the pointer at the place.
  Frame();
  EXPECT_TRUE(Near(At(195 + 199, 485), 0xFF505050));
  // Both buttons held drag the character from anywhere, in the frame they are pressed.
  platform::ScriptedKeyState keys;
  platform::SetKeyState(&keys);
  keys.held = {platform::vk::kLButton, platform::vk::kRButton};
  Cursor(100, 50);
  Frame();
  platform::SetKeyState(nullptr);
  EXPECT_EQ(viewer.choice, CBUViewWindow::kPlace);
  EXPECT_FLOAT_EQ(viewer.RowOf(2).position, -0.5f);
  EXPECT_EQ(LayerOf(2)->object->GetX(), 200 - 50);
  EXPECT_TRUE(Near(At(195 - 100, 485), 0xFFA0A0A0));
}

TEST_F(CoreBuViewerTest, ARegionNarrowerThanTwoPixelsPlacesNothing) {
  Start("pos region=10, 200, 1, 100\r\n");
  ASSERT_TRUE(viewer.Open(2, 4));
  Cursor(10, 250);
  Act(CBUViewWindow::kPlace);
  EXPECT_EQ(viewer.RowOf(2).position, 0.0f);
  EXPECT_EQ(LayerOf(2)->object->GetX(), 350);
}

TEST_F(CoreBuViewerTest, TheDrawingOffersOnlyTheOptionsThatHavePictures) {
  Start();
  ASSERT_TRUE(viewer.Open(2, 4));
  Cursor(500, 100);
  Frame();
  EXPECT_TRUE(Near(At(5, 300), 0xFF102030));  // the background
  EXPECT_TRUE(Near(At(500, 550), kPanel));
  // Poses a and b have a picture at level 5, c has none.
  EXPECT_TRUE(Near(At(15, 507), kCell[1]));
  EXPECT_TRUE(Near(At(27, 507), kCell[0]));
  EXPECT_TRUE(Near(At(39, 507), kCell[2]));
  const CBUViewWindow::OptionSetting& pose = *viewer.Active(CBUViewWindow::kPose);
  EXPECT_EQ(pose.cells[2].width, 0);
  EXPECT_GT(pose.cells[1].width, 0);
  // Levels: 0, 3 and 5 exist for wear 4, variant 1, pose a.
  const CBUViewWindow::OptionSetting& level = *viewer.Active(CBUViewWindow::kLevel);
  for (int o = 0; o < 6; ++o) {
    const bool there = o == 0 || o == 3 || o == 5;
    EXPECT_EQ(level.cells[static_cast<std::size_t>(o)].width > 0, there) << o;
  }
  // Wears: 4 was unlocked by showing it, 1 is locked (grey, not offered).
  const CBUViewWindow::OptionSetting& wear = *viewer.Active(CBUViewWindow::kWear);
  EXPECT_GT(wear.cells[0].width, 0);
  EXPECT_EQ(wear.cells[2].width, 0);
  // Variant 2 exists in pose a; in pose b only variant 1: the cell comes back and goes again.
  const CBUViewWindow::OptionSetting& variant = *viewer.Active(CBUViewWindow::kUnderWear);
  EXPECT_GT(variant.cells[1].width, 0);
  Act(Option(CBUViewWindow::kPose, 1));
  Frame();
  EXPECT_EQ(variant.cells[1].width, 0);
  Act(Option(CBUViewWindow::kPose, 0));
  Frame();
  EXPECT_GT(variant.cells[1].width, 0);
}

TEST_F(CoreBuViewerTest, ANudeWearOffersOnlyTheFullLevelAndTheFirstVariant) {
  Start();
  ASSERT_TRUE(viewer.Open(2, 0));
  Cursor(500, 100);
  Frame();
  const CBUViewWindow::OptionSetting& level = *viewer.Active(CBUViewWindow::kLevel);
  for (int o = 0; o < 6; ++o) EXPECT_EQ(level.cells[static_cast<std::size_t>(o)].width > 0, o == 5) << o;
  EXPECT_EQ(level.current, 5);
  const CBUViewWindow::OptionSetting& variant = *viewer.Active(CBUViewWindow::kUnderWear);
  EXPECT_GT(variant.cells[0].width, 0);
  EXPECT_EQ(variant.cells[1].width, 0);
}

TEST_F(CoreBuViewerTest, ChoosingAWearFindsAVariantFallsBackOnThePosesAndStoresTheLevel) {
  Start();
  ASSERT_TRUE(viewer.Open(-1, 0));
  Act(CBUViewWindow::kIconBase + 2);
  WearOf(3, 4).level = 3;
  // Pose b has variant 1 at level 5: kept, and level 3 has no picture there, so level 5.
  Act(Option(CBUViewWindow::kPose, 1));
  Act(Option(CBUViewWindow::kWear, 0));
  EXPECT_EQ(viewer.PictureName(), u"bu03f5041b07");
  EXPECT_EQ(WearOf(3, 4).level, 5);
  // Wear 1 has no picture in any pose: the pose falls back to c with variant 1.
  Act(Option(CBUViewWindow::kWear, 2));
  EXPECT_EQ(viewer.Active(CBUViewWindow::kPose)->current, 2);
  EXPECT_EQ(viewer.Active(CBUViewWindow::kUnderWear)->current, 0);
}

TEST_F(CoreBuViewerTest, WithBustupListGroupsEachGroupIsACharacterNamedByTheList) {
  GetSystemParameter().bustupList.entries = {
      {{u"bu01f5011a", u"bu01f5011a"}, {u"bu02f5011a"}},
      {{u"bu02f5011a"}},
  };
  Start();
  ASSERT_TRUE(viewer.Open(0, 0));
  ASSERT_EQ(viewer.RowCount(), 2u);
  EXPECT_EQ(viewer.Current(), 0);
  EXPECT_EQ(viewer.Character(), 1);
  EXPECT_EQ(viewer.PictureName(), u"bu01f5011a");
  EXPECT_EQ(LayerOf(0)->type, kLayerImage);
  EXPECT_EQ(LayerOf(0)->name, u"bu01f5011a");
  EXPECT_TRUE(viewer.Active(CBUViewWindow::kPose)->cells.empty());
  EXPECT_EQ(viewer.Active(CBUViewWindow::kFace)->cells.size(), 2u);
  Act(Option(CBUViewWindow::kWear, 1));
  EXPECT_EQ(viewer.Active(CBUViewWindow::kFace)->cells.size(), 1u);
  EXPECT_EQ(LayerOf(0)->name, u"bu02f5011a");
}

TEST_F(CoreBuViewerTest, TheModeIconOpensTheDressScreenThroughTheCore) {
  Start("[system button]\r\ndress=*FF0000FF, 4, 10, 20, mesg\r\n");
  GetSystemParameter().coreMode = kModeMuseum;
  ASSERT_TRUE(viewer.Open(2, 4));
  EXPECT_EQ(Act(CBUViewWindow::kModeIcon), 0);
  EXPECT_EQ(OpenScreenId(GetPlayFlags().current), static_cast<uint32_t>(kScreenDress));
  EXPECT_NE(core->GetScreens().GetCurrent(), nullptr);
  EXPECT_EQ(viewer.choice, CBUViewWindow::kRedraw);
}

TEST_F(CoreBuViewerTest, ARepeatOfZeroLeavesAGridWithoutOptions) {
  Start({}, "0");
  ASSERT_TRUE(viewer.Open(-1, 0));
  EXPECT_TRUE(viewer.Active(CBUViewWindow::kBackground)->cells.empty());
  Act(CBUViewWindow::kIconBase + 2);
  for (int s = 0; s < 7; ++s) EXPECT_TRUE(viewer.Active(s)->cells.empty()) << s;
  EXPECT_EQ(Act(Option(CBUViewWindow::kFace, 0)), Option(CBUViewWindow::kFace, 0));
}

TEST_F(CoreBuViewerTest, OrderValuesAndCountsThatDoNotFitTheNamesAreLeftOut) {
  std::string order = "default order=0, 3, 100, -2, 1";
  for (int i = 0; i < 30; ++i) order += ", 2";
  Start(order + "\r\nngng level=99\r\n; no pose signature\r\n");
  ASSERT_TRUE(viewer.Open(-1, 0));
  ASSERT_EQ(viewer.RowCount(), 20u);
  EXPECT_EQ(viewer.RowOf(0).character, 3);
  EXPECT_EQ(viewer.RowOf(1).character, 1);
  EXPECT_EQ(viewer.LevelTable().size(), 10u);
  // Without pose letters no name can be built: the character stays hidden, no half name is shown.
  Act(CBUViewWindow::kIconBase + 0);
  EXPECT_EQ(viewer.PictureName(), u"");
  EXPECT_EQ(viewer.RowOf(0).flags, CBUViewWindow::kRowHidden);
  EXPECT_EQ(LayerOf(0)->name, u"reserved");
}

TEST_F(CoreBuViewerTest, OpeningFailsWithoutALayerManagerOrForACharacterNotInTheOrder) {
  Start();
  EXPECT_FALSE(viewer.Open(7, 0));
  CGVXXObjectManagerBasic* layers = GetSystemParameter().objectManager;
  GetSystemParameter().objectManager = nullptr;
  EXPECT_FALSE(viewer.Open(2, 4));
  GetSystemParameter().objectManager = layers;
  EXPECT_TRUE(viewer.Open(2, 4));
}

}  // namespace
