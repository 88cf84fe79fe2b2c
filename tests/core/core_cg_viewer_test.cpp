// The museum's CG viewer on the core's layer manager: a group opens on its first complete CG and
// steps over the incomplete ones, each CG's images become the right kind of layer, the panel
// shows the arrows, the cut-in switch and the two numbers in the frame, a click outside the
// controls shows the next CG, the switch shows and hides the cut-ins, and bad layout values or
// gallery entries neither crash nor draw a wrong digit.
#include <string>
#include <vector>

#include "modes/cg_view_window.h"
#include "museum_viewer_fixture.h"
#include "support/gallery_builder.h"

namespace {

// Paints every picture in its own flat colour, so that one pixel read from the frame tells which
// picture, control frame or digit was drawn there. A test calls Start to write the pictures and
// the layout, then fills the global gallery and opens a group with SetGroup. From there Cursor and
// Frame let the viewer work out its choice from the mouse and draw, and ApplyChoice acts on that
// choice; Click sets the choice by hand and needs no frame. Layer checks read the layer manager
// straight after a choice, while pixel checks need another Frame first.
constexpr int kPanelX = 600, kPanelY = 500;
constexpr uint32_t kPanel = 0xFF202020, kBgA = 0xFF400000, kBgC = 0xFF004000, kCutInPicture = 0xFF0000FF;
// Each control's frames, by control: prev, next, cut-in (four frames), exit.
constexpr uint32_t kPrev[] = {0xFF200000, 0xFF600000};
constexpr uint32_t kNext[] = {0xFF002000, 0xFF006000};
constexpr uint32_t kCut[] = {0xFF000020, 0xFF000060, 0xFF0000A0, 0xFF0000E0};
constexpr uint32_t kExitColours[] = {0xFF202000, 0xFF606000};
// The digit sits in the red byte as 8 + 24 * d, so Digit(3) is 0xFF500080. Red stays within its
// byte for the digits 0 to 9, and the fixed blue of 0x80 differs from the panel and control
// colours.
constexpr uint32_t Digit(int d) { return 0xFF000080u + (static_cast<uint32_t>(d) * 0x18u + 0x08u) * 0x10000u; }

class CoreCgViewerTest : public MuseumViewerTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The switch is a global that the tests write and ApplyChoice toggles, so its value is kept
    // here and put back in TearDown.
    savedCutIn = GetSystemParameter().cutInEnabled;
  }
  void TearDown() override {
    GetSystemParameter().cutInEnabled = savedCutIn;
    // The gallery is global too; an empty one keeps this test's seen pictures out of the next
    // test.
    GetSystemParameter().gallery = CCGGallery();
    MuseumViewerTest::TearDown();
  }
  // The numbers text ends the viewer's section, so a test can vary the digit settings alone.
  // digitCells is the count of cells really painted in the strip and should agree with "number
  // patterns" in that text.
  void Start(const std::string& numbers = "number patterns=10\r\nfigures=2\r\n", int digitCells = 10) {
    Picture("cv_panel", testing_support::MakeBmp32(100, 40, kPanel));
    // The first rectangle covers the whole 100 by 40 panel with value 0, and the four 20 by 20
    // controls follow with 1 to 4. Their places must match the arrow, cut-in and exit positions in
    // the layout below, or the lit control would not be the one under the cursor.
    Picture("cv_hit", testing_support::MakeHitTable(100, 40, {{0, 0, 100, 40, 0}, {0, 0, 20, 20, 1}, {20, 0, 20, 20, 2},
                                                              {40, 0, 20, 20, 3}, {60, 0, 20, 20, 4}}));
    Strip("cv_prev", 20, 20, {kPrev[0], kPrev[1]});
    Strip("cv_next", 20, 20, {kNext[0], kNext[1]});
    Strip("cv_cut", 20, 20, {kCut[0], kCut[1], kCut[2], kCut[3]});
    Strip("cv_exit", 20, 20, {kExitColours[0], kExitColours[1]});
    std::vector<uint32_t> digits;
    for (int d = 0; d < digitCells; ++d) digits.push_back(Digit(d));
    Strip("cv_digits", 4, 4, digits);
    Picture("bg_a", testing_support::MakeBmp32(800, 600, kBgA));
    Picture("bg_c", testing_support::MakeBmp32(800, 600, kBgC));
    Picture("ev01c", testing_support::MakeBmp32(10, 10, kCutInPicture));
    // Positions of controls and numbers count from the panel's corner. The spacing of -5 puts each
    // further figure to the left: units at x 85, tens at x 80, with no overlap because a digit
    // cell is 4 wide.
    StartViewerCore(
        "[cg viewer]\r\nbase=cv_panel\r\nhit table=cv_hit\r\nbust prefix=bu\r\npanel pos=600, 500\r\n"
        "prev arrow=cv_prev, 2, 0, 0\r\nnext arrow=cv_next, 2, 20, 0\r\ncut_in=cv_cut, 4, 40, 0\r\n"
        "exit=cv_exit, 2, 60, 0\r\nnumber=cv_digits\r\nnow cg no pos=85, 25\r\nnow cg no space=-5, 0\r\n"
        "all thumbs pos=85, 32\r\nall thumbs space=-5, 0\r\n" + numbers);
  }
  // Page 0: group 0 of three CGs (the middle one unseen), group 1 of one unseen CG.
  static void Gallery(const std::vector<std::u16string>& thirdImages = {u"bg_c", u"bu01a,120,40"}) {
    // A CG refers to its images by index into this list, so the order matters: the first CG takes
    // 0 and 1, the middle one 2, and the third whatever is appended from 3 on.
    std::vector<std::u16string> names = {u"bg_a", u"ev01c", u"bg_b"};
    testing_support::CgDatEntry first{0, {0, 1}, {}}, second{0, {2}, {}}, third;
    for (const std::u16string& n : thirdImages) {
      // The index is taken before the name is added, so it is the place the name is about to get:
      // 3 for bg_c and 4 for the standing picture by default.
      third.images.push_back(static_cast<uint32_t>(names.size()));
      names.push_back(n);
    }
    // The same unseen CG serves as the middle of group 0 and as the whole of group 1, so leaving
    // bg_b unmarked makes both incomplete.
    const auto bytes = testing_support::BuildCgDat({{{first, second, third}, {second}}}, names);
    CCGGallery& gallery = GetSystemParameter().gallery;
    gallery = CCGGallery();
    // A failed ASSERT leaves only this helper; the calling test goes on and then fails at its own
    // SetGroup check.
    ASSERT_TRUE(gallery.Parse(bytes.data(), bytes.size()));
    for (const std::u16string& n : names)
      if (n != u"bg_b") gallery.MarkSeen(n.c_str());
  }
  void Frame() { viewer.UpdateFrame(frame, frame); }
  // Goes past the cursor and the hit table, so it also works for choices no control was hit for.
  // It returns what the viewer made of the choice, which can differ: kNext on the last CG comes
  // back as kClose.
  int32_t Click(int32_t id) {
    viewer.choice = id;
    return viewer.ApplyChoice();
  }
  uint32_t Px(int relX, int relY) const { return At(kPanelX + relX, kPanelY + relY); }

  CCGViewWindow viewer;
  uint8_t savedCutIn = 1;
};

TEST_F(CoreCgViewerTest, AGroupShowsItsCompleteCgsInOrderAndClosesAfterTheLast) {
  Start();
  Gallery();
  ASSERT_TRUE(viewer.SetGroup(0, 0));
  EXPECT_EQ(viewer.CurrentNumber(), 1);
  // The count includes the unseen CG, so a number may be skipped but the total stays 3.
  EXPECT_EQ(viewer.EntryCount(), 3);
  ASSERT_EQ(Layers().CountLayers(), 2);
  EXPECT_EQ(Layers().GetNode(0)->name, u"bg_a");
  EXPECT_EQ(Layers().GetNode(0)->type, kLayerBackground);
  EXPECT_EQ(Layers().GetNode(1)->type, kLayerCutIn);

  EXPECT_EQ(Click(CCGViewWindow::kNext), CCGViewWindow::kNext);
  // The number is the CG's place in the group, not a count of those shown: stepping over the
  // unseen second one goes from 1 to 3.
  EXPECT_EQ(viewer.CurrentNumber(), 3);
  ASSERT_EQ(Layers().CountLayers(), 2);
  EXPECT_EQ(Layers().GetNode(0)->name, u"bg_c");
  // "bu01a,120,40" is taken apart: the layer is named bu01, without the letter, and the two values
  // become its x and y.
  const UDIBNode* bustup = Layers().GetNode(1);
  EXPECT_EQ(bustup->type, kLayerBustup);
  EXPECT_EQ(bustup->name, u"bu01");
  EXPECT_EQ(bustup->object->GetX(), 120);
  EXPECT_EQ(bustup->object->GetY(), 40);

  EXPECT_EQ(Click(CCGViewWindow::kPrevious), CCGViewWindow::kPrevious);
  EXPECT_EQ(viewer.CurrentNumber(), 1);
  // There is no wrapping round: going back from the first complete CG closes the viewer, as going
  // on from the last one does below.
  EXPECT_EQ(Click(CCGViewWindow::kPrevious), CCGViewWindow::kClose);
  ASSERT_TRUE(viewer.SetGroup(0, 0));
  EXPECT_EQ(Click(CCGViewWindow::kNext), CCGViewWindow::kNext);
  EXPECT_EQ(Click(CCGViewWindow::kNext), CCGViewWindow::kClose);
  EXPECT_EQ(Click(CCGViewWindow::kExit), CCGViewWindow::kClose);
  EXPECT_EQ(Click(0), 0);
}

TEST_F(CoreCgViewerTest, AGroupWithoutACompleteCgOrALayerManagerLeavesTheSceneAlone) {
  Start();
  Gallery();
  // This layer stands for a scene already on screen. A SetGroup that fails must find that out
  // before it clears any layers, or the count and name checked at the end would change.
  Layers().CreateLayer(kLayerBackground, u"bg_a", 0, 0, 0);
  // Three ways to have nothing to show: a group whose only CG is unseen, a group index past the
  // end, and a negative page.
  EXPECT_FALSE(viewer.SetGroup(0, 1));
  EXPECT_FALSE(viewer.SetGroup(0, 7));
  EXPECT_FALSE(viewer.SetGroup(-1, 0));
  CGVXXObjectManagerBasic* layers = GetSystemParameter().objectManager;
  // Even a group that could be shown must be refused without a manager. The pointer is put back
  // before the layers are counted.
  GetSystemParameter().objectManager = nullptr;
  EXPECT_FALSE(viewer.SetGroup(0, 0));
  GetSystemParameter().objectManager = layers;
  ASSERT_EQ(Layers().CountLayers(), 1);
  EXPECT_EQ(Layers().GetNode(0)->name, u"bg_a");
}

TEST_F(CoreCgViewerTest, EachFurtherImageBecomesAStandingPictureACutInOrAPlainImage) {
  struct Case {
    std::u16string name;
    int32_t type;
    std::u16string layerName;
    int32_t x, y;
  };
  // An ev name needs a c after its number to be a cut-in, so ev05c02 is one and ev02 is not; a c
  // without ev is a plain image. For standing pictures a missing coordinate is 0, a semicolon
  // separates as well as a comma, and negative values are kept.
  const std::vector<Case> cases = {
      {u"c", kLayerImage, u"c", 0, 0},          {u"c01", kLayerImage, u"c01", 0, 0},
      {u"ev05c", kLayerCutIn, u"ev05c", 0, 0},  {u"ev05c02", kLayerCutIn, u"ev05c02", 0, 0},
      {u"ev02", kLayerImage, u"ev02", 0, 0},    {u"bu02a,120", kLayerBustup, u"bu02", 120, 0},
      {u"bu03a,-7;9", kLayerBustup, u"bu03", -7, 9}, {u"bu04a", kLayerBustup, u"bu04", 0, 0},
  };
  Start();
  // The background comes first and takes layer 0, so case i is found at layer i + 1.
  std::vector<std::u16string> images = {u"bg_c"};
  for (const Case& c : cases) images.push_back(c.name);
  Gallery(images);
  ASSERT_TRUE(viewer.SetGroup(0, 0));
  ASSERT_EQ(Click(CCGViewWindow::kNext), CCGViewWindow::kNext);
  ASSERT_EQ(Layers().CountLayers(), static_cast<int32_t>(cases.size()) + 1);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const UDIBNode* node = Layers().GetNode(static_cast<int32_t>(i) + 1);
    SCOPED_TRACE(std::string(cases[i].name.begin(), cases[i].name.end()));
    EXPECT_EQ(node->type, cases[i].type);
    EXPECT_EQ(node->name, cases[i].layerName);
    EXPECT_EQ(node->object->GetX(), cases[i].x);
    EXPECT_EQ(node->object->GetY(), cases[i].y);
  }
}

TEST_F(CoreCgViewerTest, TheFrameShowsTheSceneThePanelTheNumbersAndTheControlUnderTheCursor) {
  Start();
  Gallery();
  // Set before SetGroup, because the cut-in layer gets its shown or hidden state when the CG is
  // opened.
  GetSystemParameter().cutInEnabled = 1;
  ASSERT_TRUE(viewer.SetGroup(0, 0));
  Cursor(5, 5);  // outside the hit table: the next arrow lights
  Frame();
  EXPECT_TRUE(Near(At(50, 50), kBgA));
  EXPECT_TRUE(Near(At(5, 5), kCutInPicture));  // the cut-in over it
  EXPECT_TRUE(Near(Px(90, 10), kPanel));
  EXPECT_TRUE(Near(Px(5, 5), kPrev[0]));
  EXPECT_TRUE(Near(Px(25, 5), kNext[1]));
  EXPECT_TRUE(Near(Px(45, 5), kCut[2]));
  EXPECT_TRUE(Near(Px(65, 5), kExitColours[0]));
  // The current number 1 and the count 3, units first at the start position.
  EXPECT_TRUE(Near(Px(85, 25), Digit(1)));
  // With two figures the number is padded, so 1 is drawn as 01 and the tens place shows a zero.
  EXPECT_TRUE(Near(Px(80, 25), Digit(0)));
  EXPECT_TRUE(Near(Px(85, 32), Digit(3)));
  EXPECT_TRUE(Near(Px(80, 32), Digit(0)));
  EXPECT_EQ(viewer.choice, CCGViewWindow::kNext);
  EXPECT_EQ(GetSystemParameter().frameChanged, 1);

  // Cleared by hand so that the next check sees only what the second Frame does.
  GetSystemParameter().frameChanged = 0;
  Frame();  // nothing moved: nothing drawn
  EXPECT_EQ(GetSystemParameter().frameChanged, 0);

  // Moving between controls must redraw both: previous goes to its lit frame and next falls back
  // to its plain one.
  Cursor(kPanelX + 5, kPanelY + 5);
  Frame();
  EXPECT_EQ(viewer.choice, CCGViewWindow::kPrevious);
  EXPECT_TRUE(Near(Px(5, 5), kPrev[1]));
  EXPECT_TRUE(Near(Px(25, 5), kNext[0]));
  Cursor(kPanelX + 45, kPanelY + 5);
  Frame();
  EXPECT_TRUE(Near(Px(45, 5), kCut[3]));
  Cursor(kPanelX + 65, kPanelY + 5);
  Frame();
  EXPECT_TRUE(Near(Px(65, 5), kExitColours[1]));
  EXPECT_EQ(viewer.ApplyChoice(), CCGViewWindow::kClose);
}

TEST_F(CoreCgViewerTest, AClickOutsideTheControlsShowsTheNextCgInTheFrame) {
  Start();
  Gallery();
  ASSERT_TRUE(viewer.SetGroup(0, 0));
  Cursor(300, 100);
  Frame();
  ASSERT_EQ(viewer.choice, CCGViewWindow::kNext);
  EXPECT_EQ(viewer.ApplyChoice(), CCGViewWindow::kNext);
  Frame();
  EXPECT_TRUE(Near(At(300, 100), kBgC));
  EXPECT_TRUE(Near(Px(85, 25), Digit(3)));
  // The panel itself is no control.
  Cursor(kPanelX + 90, kPanelY + 30);
  // The hit table's 0 gives no choice here, whereas a point beyond the table counts as next; the
  // CG number therefore stays at 3.
  Frame();
  EXPECT_EQ(viewer.choice, 0);
  EXPECT_EQ(viewer.ApplyChoice(), 0);
  EXPECT_EQ(viewer.CurrentNumber(), 3);
}

TEST_F(CoreCgViewerTest, TheCutInSwitchShowsAndHidesTheCutInsAndChangesItsFrames) {
  Start();
  Gallery();
  GetSystemParameter().cutInEnabled = 0;
  ASSERT_TRUE(viewer.SetGroup(0, 0));
  EXPECT_EQ(Layers().GetNode(1)->state, kLayerHidden);
  // The cursor rests on a part of the panel with no control, so the switch shows its unlit frame.
  // Its frame is 2 when on plus 1 when lit: 0 and 1 while off, 2 and 3 while on.
  Cursor(kPanelX + 90, kPanelY + 30);
  Frame();
  EXPECT_TRUE(Near(Px(45, 5), kCut[0]));
  EXPECT_TRUE(Near(At(5, 5), kBgA));
  Cursor(kPanelX + 45, kPanelY + 5);
  Frame();
  EXPECT_TRUE(Near(Px(45, 5), kCut[1]));
  ASSERT_EQ(viewer.choice, CCGViewWindow::kCutIn);
  EXPECT_EQ(viewer.ApplyChoice(), CCGViewWindow::kCutIn);
  EXPECT_EQ(GetSystemParameter().cutInEnabled, 1);
  // The layer changes state inside ApplyChoice, but the picture appears only with the Frame that
  // follows.
  EXPECT_EQ(Layers().GetNode(1)->state, kLayerShown);
  Frame();
  EXPECT_TRUE(Near(Px(45, 5), kCut[3]));
  EXPECT_TRUE(Near(At(5, 5), kCutInPicture));
  Cursor(kPanelX + 90, kPanelY + 30);
  Frame();
  EXPECT_TRUE(Near(Px(45, 5), kCut[2]));
  // The middle button's road: the museum sets the choice, the next ApplyChoice switches.
  EXPECT_EQ(Click(CCGViewWindow::kCutIn), CCGViewWindow::kCutIn);
  EXPECT_EQ(GetSystemParameter().cutInEnabled, 0);
  EXPECT_EQ(Layers().GetNode(1)->state, kLayerHidden);
}

TEST_F(CoreCgViewerTest, ACutInSwitchedOffLeavesTheFrameWhereNoLayerCoversIt) {
  Start();
  // A background smaller than the cut-in: nothing of the scene paints over where it lay.
  Picture("bg_s", testing_support::MakeBmp32(4, 4, kBgA));
  const std::vector<std::u16string> names = {u"bg_s", u"ev01c"};
  const testing_support::CgDatEntry entry{0, {0, 1}, {}};
  const auto bytes = testing_support::BuildCgDat({{{entry}}}, names);
  CCGGallery& gallery = GetSystemParameter().gallery;
  gallery = CCGGallery();
  ASSERT_TRUE(gallery.Parse(bytes.data(), bytes.size()));
  for (const std::u16string& n : names) gallery.MarkSeen(n.c_str());
  GetSystemParameter().cutInEnabled = 1;
  ASSERT_TRUE(viewer.SetGroup(0, 0));
  Cursor(kPanelX + 90, kPanelY + 30);
  Frame();
  // Proves the cut-in was really drawn there; otherwise the last check would pass without testing
  // anything.
  ASSERT_TRUE(Near(At(6, 6), kCutInPicture));
  EXPECT_EQ(Click(CCGViewWindow::kCutIn), CCGViewWindow::kCutIn);
  Frame();
  EXPECT_FALSE(Near(At(6, 6), kCutInPicture));
}

TEST_F(CoreCgViewerTest, WithThePanelHiddenOnlyTheSceneIsDrawnAndAClickShowsThePanelAgain) {
  Start();
  Gallery();
  ASSERT_TRUE(viewer.SetGroup(0, 0));
  GetPlayFlags().current |= kPlayWindowsHidden;
  Cursor(kPanelX + 5, kPanelY + 5);
  Frame();
  EXPECT_EQ(viewer.choice, 0);
  EXPECT_TRUE(Near(Px(5, 5), 0u));
  // With the windows hidden, the click is spent on bringing the panel back. The choice left behind
  // is kRedraw, which makes the next Frame paint although the cursor has not moved.
  EXPECT_EQ(viewer.ApplyChoice(), 0);
  EXPECT_FALSE(GetPlayFlags().current & kPlayWindowsHidden);
  EXPECT_EQ(viewer.choice, CCGViewWindow::kRedraw);
  Frame();
  EXPECT_TRUE(Near(Px(5, 5), kPrev[1]));
  EXPECT_TRUE(Near(Px(90, 10), kPanel));
}

TEST_F(CoreCgViewerTest, DigitsWithoutACellAreLeftOutAndFiguresStayWithinTheNumber) {
  // Only 0 and 1 have cells, and the figure count is far beyond what a number can have. The tenth
  // figure falls at x 85 - 45 = 40 and an eleventh would fall at 35, both in a row below the
  // controls where bare panel can be told apart.
  Start("number patterns=2\r\nfigures=2000000000\r\n", 2);
  Gallery();
  ASSERT_TRUE(viewer.SetGroup(0, 0));
  Cursor(300, 100);
  Frame();
  EXPECT_TRUE(Near(Px(85, 25), Digit(1)));
  EXPECT_TRUE(Near(Px(80, 25), Digit(0)));
  EXPECT_TRUE(Near(Px(85, 32), kPanel));  // 3 has no cell in a strip of two
  EXPECT_TRUE(Near(Px(80, 32), Digit(0)));
  // Ten figures at most: the eleventh place stays the panel.
  EXPECT_TRUE(Near(Px(85 - 5 * 9, 25), Digit(0)));
  EXPECT_TRUE(Near(Px(85 - 5 * 10, 25), kPanel));
}

TEST_F(CoreCgViewerTest, ACgWithoutImagesOrWithUnknownNumbersDoesNotBreakTheViewer) {
  Start();
  // The first CG has no images at all; the second names image 99 while the list holds a single
  // name.
  const testing_support::CgDatEntry empty{0, {}, {}}, unknown{0, {0, 99}, {{}, {5}}};
  const auto bytes = testing_support::BuildCgDat({{{empty, unknown}}}, {u"bg_a"});
  CCGGallery& gallery = GetSystemParameter().gallery;
  ASSERT_TRUE(gallery.Parse(bytes.data(), bytes.size()));
  gallery.UnlockAll();
  ASSERT_TRUE(viewer.SetGroup(0, 0));
  // The CG without images counts as complete and is opened as number 1. The one with the unknown
  // image is stepped over even after UnlockAll, so next finds nothing more and closes.
  EXPECT_EQ(Click(CCGViewWindow::kNext), CCGViewWindow::kClose);
  ASSERT_TRUE(viewer.SetGroup(0, 0));
  Frame();
  EXPECT_EQ(viewer.CurrentNumber(), 1);
}

}  // namespace
