// The sample game's museum viewers on the engine core: the CG viewer's panel lights the control
// under the cursor and closes from its exit, and the standing-picture viewer shows bu.lst's
// character 1, lights its controls and opens the dress screen from its mode icon.
#include "modes/bu_view_window.h"
#include "modes/cg_view_window.h"
#include "museum_viewer_fixture.h"
#include "support/gallery_builder.h"
#include "tools/samplegame/museum_viewers.h"
#include "ui/screens/system_screen.h"

namespace {

// Drives both museum viewers over a generated sample game on a running core. The setup writes the
// game's files, loads its settings and then starts the core, whose layer manager the viewers draw
// through. A test then places the cursor, calls UpdateFrame so that the viewer finds the control
// under it and draws it lit, and calls ApplyChoice to act on that control. Applying before an
// update would act on the choice of an earlier cursor position.
class SampleMuseumViewersTest : public MuseumViewerTest {
 protected:
  void SetUp() override {
    MuseumViewerTest::SetUp();
    SampleGame game;
    game.folder = dir.Path();
    ASSERT_TRUE(AddStartupAndSettings(game));
    ASSERT_TRUE(AddStory(game));
    ASSERT_TRUE(AddScenePictures(game));
    ASSERT_TRUE(AddStandingPictures(game));
    ASSERT_TRUE(AddSystemButtons(game));
    ASSERT_TRUE(AddDressScreens(game));
    ASSERT_TRUE(AddMuseumViewers(game));
    // The settings are taken from the game object only after the last Add call, so they include
    // whatever those calls put there.
    GetConfiguration().Clear();
    ASSERT_TRUE(GetConfiguration().LoadFromBytes(game.config.Bytes()));
    ResetResourceManagerForTesting();
    OpenWindow();
    core = std::make_unique<CGVXXCoreBasic>();
    ASSERT_TRUE(core->Init());
    window.active = true;
    frame.Create(800, 600, 0);
  }
  // The gallery and the standing-picture list sit in the process-wide parameters, so they are
  // emptied here or the next test would start with this one's entries.
  void TearDown() override {
    GetSystemParameter().gallery = CCGGallery();
    GetSystemParameter().bustupList.entries.clear();
    MuseumViewerTest::TearDown();
  }
  static void Hover(const SamplePoint& p) { Cursor(p.x, p.y); }
  // This overload hides the one of the base class that takes two numbers, hence the qualified
  // call.
  uint32_t At(const SamplePoint& p) const { return MuseumViewerTest::At(p.x, p.y); }
};

TEST_F(SampleMuseumViewersTest, TheCgViewerPanelLightsItsControlsAndClosesFromItsExit) {
  const testing_support::CgDatEntry room{0, {0, 1}, {}}, street{0, {2}, {}};
  const auto bytes = testing_support::BuildCgDat({{{room, street}}}, {u"bg_room", u"ev_meeting", u"bg_street"});
  CCGGallery& gallery = GetSystemParameter().gallery;
  ASSERT_TRUE(gallery.Parse(bytes.data(), bytes.size()));
  gallery.UnlockAll();
  CCGViewWindow viewer;
  ASSERT_TRUE(viewer.SetGroup(0, 0));
  const SampleViewerLayout& places = SampleViewerPlaces();
  Hover(places.cgPrevious);
  viewer.UpdateFrame(frame, frame);
  // Only the control under the cursor is lit. Next rests at 30B070 here and turns to 70F070 once
  // the cursor moves to it.
  EXPECT_TRUE(Near(At(places.cgPrevious), 0xFF7070F0));
  EXPECT_TRUE(Near(At(places.cgNext), 0xFF30B070));
  EXPECT_TRUE(Near(At(places.cgExit), 0xFFB03030));
  // Numbers shown to the player count from 1, so stepping forward from the first entry gives 2.
  EXPECT_EQ(viewer.CurrentNumber(), 1);
  EXPECT_EQ(viewer.EntryCount(), 2);
  Hover(places.cgNext);
  viewer.UpdateFrame(frame, frame);
  EXPECT_TRUE(Near(At(places.cgNext), 0xFF70F070));
  EXPECT_EQ(viewer.ApplyChoice(), CCGViewWindow::kNext);
  EXPECT_EQ(viewer.CurrentNumber(), 2);
  Hover(places.cgExit);
  viewer.UpdateFrame(frame, frame);
  EXPECT_EQ(viewer.ApplyChoice(), CCGViewWindow::kClose);
}

TEST_F(SampleMuseumViewersTest, TheStandingPictureViewerShowsTheListsCharacterAndOpensTheDressScreen) {
  GetSystemParameter().coreMode = kModeMuseum;
  CBUViewWindow viewer;
  ASSERT_TRUE(viewer.Open(0, 0));
  EXPECT_EQ(viewer.PictureName(), u"bu01u0000a01");
  ASSERT_NE(Layers().GetNode(1), nullptr);
  EXPECT_EQ(Layers().GetNode(1)->name, u"bu01u0000a01");
  const SampleViewerLayout& places = SampleViewerPlaces();
  struct Case {
    SamplePoint at;
    int32_t id;
  };
  // Both place arrows share one id, so this table cannot tell left from right. The first option of
  // a group has exactly the group's multiple of kOptionBase, such as 4 for wear and 6 for face.
  for (const Case& c : {Case{places.buExit, CBUViewWindow::kExit}, Case{places.buModeIcon, CBUViewWindow::kModeIcon},
                        Case{places.buOrderUp, CBUViewWindow::kOrderUp}, Case{places.buOrderDown, CBUViewWindow::kOrderDown},
                        Case{places.buIcon0, 0}, Case{places.buVisibility0, CBUViewWindow::kVisibilityBase},
                        Case{places.buPlaceLeft, CBUViewWindow::kPlace}, Case{places.buPlaceRight, CBUViewWindow::kPlace},
                        Case{places.buWear0, CBUViewWindow::kOptionBase * 4}, Case{places.buFace0, CBUViewWindow::kOptionBase * 6},
                        Case{places.buBackground0, CBUViewWindow::kOptionBase * 7}}) {
    Hover(c.at);
    // Updating only records the choice. Nothing is applied inside the loop, so passing over the
    // exit does not close the viewer for the cases after it.
    viewer.UpdateFrame(frame);
    EXPECT_EQ(viewer.choice, c.id) << c.at.x << ", " << c.at.y;
  }
  Hover(places.buModeIcon);
  viewer.UpdateFrame(frame);
  EXPECT_TRUE(Near(At(places.buModeIcon), 0xFFC040E0));
  EXPECT_EQ(viewer.ApplyChoice(), 0);
  EXPECT_EQ(OpenScreenId(GetPlayFlags().current), static_cast<uint32_t>(kScreenDress));
  EXPECT_NE(core->GetScreens().GetCurrent(), nullptr);
}

}  // namespace
