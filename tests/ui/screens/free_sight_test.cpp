// The free-sight control and the free-sight screen over a scene with one tall standing picture:
// the meter's drag and knob, the fixed views and their frames, the wheel, the limits on what the
// meter computes, and the screen's ok, cancel and redrawing of the live scene.
#include "ui/screens/free_sight.h"

#include <cmath>
#include <limits>

#include "ui/screens/free_sight_control.h"
#include "zoom_fixture.h"

// The colour of a pixel of a page: the scene is drawn over a cleared surface, whose alpha the
// alpha blends keep.
uint32_t At(const UDIB& s, int x, int y) { return testing_support::At(s, x, y) & 0xFFFFFFu; }

namespace {

// Frame 0 serves the hit test, frame 1 is the normal look and frame 2 the hovered one, so the
// drawing checks below use indices 1 and 2.
constexpr uint32_t kBase = 0xFF600000, kOk[3] = {0xFF700000, 0xFF710000, 0xFF720000},
                   kCancel[3] = {0xFF800000, 0xFF810000, 0xFF820000};

// Tests the control alone, without a screen around it. HitTest, Click and Scroll all write to
// freeSightView and freeSightPosition in the shared system parameters: views 0, 1 and 2 are the
// fixed face, bust and hip views, and 3 is the free position. Their return value from HitTest and
// Click tells whether something changed and the scene needs drawing again.
class FreeSightControlTest : public ZoomSceneTest {
 protected:
  // The frames the three view buttons and the knob show.
  std::vector<uint32_t> Frames() const {
    return {control.Button(0).frame, control.Button(1).frame, control.Button(2).frame, control.Knob().frame};
  }
  CFreeSightControl control;
};

TEST_F(FreeSightControlTest, ADragOnTheMeterSetsTheFreePositionAndMovesTheKnob) {
  ShowScene();
  ASSERT_TRUE(control.Open(0));
  GetSystemParameter().freeSightView = 1;
  HoldConfirm(true);
  MoveCursor(41, 24);
  int32_t id = -1;
  EXPECT_TRUE(control.HitTest(id, 41, 24));
  EXPECT_EQ(id, CFreeSightControl::kMeter);
  const CSystemParameter& sp = GetSystemParameter();
  // The meter runs from row 8 up to but not including row 40, so the cursor at 24 gives (24 - 8) /
  // 32 = 0.5, and the knob sits 0.5 * 32 = 16 pixels down.
  EXPECT_FLOAT_EQ(sp.freeSightPosition, 0.5f);
  EXPECT_EQ(sp.freeSightView, 3);
  EXPECT_EQ(sp.dirtyRect.right, kGameW);
  EXPECT_EQ(control.GetKnobOffset(), 16);
  EXPECT_FALSE(control.HitTest(id, 41, 24)) << "the same place moves nothing";

  control.Update(frame, CFreeSightControl::kMeter);
  EXPECT_EQ(At(frame, 41, 8 + 16), kKnob[1] & 0xFFFFFFu) << "hovered knob 16 pixels below its place";

  // The bottom and right edges are outside the meter.
  for (const auto& [x, y] : {std::pair{41, 40}, std::pair{44, 24}, std::pair{39, 24}}) {
    MoveCursor(x, y);
    id = -1;
    EXPECT_FALSE(control.HitTest(id, x, y));
    EXPECT_EQ(id, -1) << x << "," << y;
  }
  // Without the confirm input the meter still reports its id, so it can be hovered, but the
  // position keeps the value left by the drag.
  HoldConfirm(false);
  MoveCursor(41, 10);
  id = -1;
  EXPECT_FALSE(control.HitTest(id, 41, 10)) << "no drag without the confirm input";
  EXPECT_EQ(id, CFreeSightControl::kMeter);
  EXPECT_FLOAT_EQ(sp.freeSightPosition, 0.5f);
}

// The current view shows frame 3 even when hovered; another button shows 2 when hovered and 1
// otherwise, and the knob shows 1 or 0. The hovered id counts from the base: with base 100, id 103
// lights the knob, while id 2 belongs to no part of the control and lights nothing.
TEST_F(FreeSightControlTest, TheIdsFollowTheBaseAndTheCurrentViewShowsFrame3) {
  const struct {
    int32_t base;
    int32_t hovered;
    int view;
    std::vector<uint32_t> frames;  // face, bust, hip, knob
  } cases[] = {
      {0, -1, 1, {1, 3, 1, 0}},  {0, 0, 1, {2, 3, 1, 0}},    {0, 1, 1, {1, 3, 1, 0}},
      {0, 2, 1, {1, 3, 2, 0}},   {0, 3, 1, {1, 3, 1, 1}},    {100, 103, 3, {1, 1, 1, 1}},
      {100, 100, 0, {3, 1, 1, 0}}, {100, 2, 3, {1, 1, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.base << " " << c.hovered);
    CFreeSightControl fresh;
    GetSystemParameter().freeSightView = c.view;
    fresh.Open(c.base);
    fresh.SetHover(c.hovered);
    EXPECT_EQ((std::vector<uint32_t>{fresh.Button(0).frame, fresh.Button(1).frame, fresh.Button(2).frame,
                                     fresh.Knob().frame}),
              c.frames);
    // Each button answers to base + its view, by the opacity of its frame 0.
    for (int v = 0; v < 3; ++v) {
      // Starts at -1 so that a button which does not answer cannot pass with the id of the one
      // before.
      int32_t id = -1;
      fresh.HitTest(id, 51, 11 + 10 * v);
      EXPECT_EQ(id, c.base + v);
    }
  }
}

// A fixed view sets the position from the rows it shows of the standing picture, 0.5 for the bust
// and 1.0 for the hip, so the knob agrees with what is on screen. Choosing the current view or an
// unknown id such as 7 returns false and leaves the view alone.
TEST_F(FreeSightControlTest, AnotherViewMovesTheKnobToItsRowsAndTheCurrentOneChangesNothing) {
  ShowScene();
  CSystemParameter& sp = GetSystemParameter();
  sp.freeSightView = 1;
  sp.freeSightPosition = 0.2f;
  ASSERT_TRUE(control.Open(0));
  EXPECT_FLOAT_EQ(sp.freeSightPosition, 0.5f) << "a fixed view at the opening takes the picture's rows";
  EXPECT_FALSE(control.Click(CFreeSightControl::kBust));
  EXPECT_EQ(sp.freeSightView, 1);
  EXPECT_TRUE(control.Click(CFreeSightControl::kHip));
  EXPECT_EQ(sp.freeSightView, 2);
  EXPECT_FLOAT_EQ(sp.freeSightPosition, 1.0f);
  EXPECT_FALSE(control.Click(7));

  // Click takes the place on the meter from the cursor, so the cursor has to move first: (16 - 8)
  // / 32 = 0.25.
  MoveCursor(41, 16);
  EXPECT_TRUE(control.Click(CFreeSightControl::kMeter));
  EXPECT_EQ(sp.freeSightView, 3);
  EXPECT_FLOAT_EQ(sp.freeSightPosition, 0.25f);

  // Without a zoomable standing picture the position stays.
  scene.Clear();
  ShowScene(u"bu01f0000a01");
  EXPECT_TRUE(control.Click(CFreeSightControl::kFace));
  EXPECT_EQ(sp.freeSightView, 0);
  EXPECT_FLOAT_EQ(sp.freeSightPosition, 0.25f);
}

// Each step is added to the position and the sum is held between 0 and 1, so 0.98 + 0.05 ends at 1
// and even 1e30 does no more. The wheel also leaves a fixed view for the free one.
TEST_F(FreeSightControlTest, TheWheelMovesTheFreePositionInsideItsRange) {
  const struct {
    float from;
    double amount;
    float to;
  } cases[] = {{0.98f, 0.05, 1.0f}, {0.02f, -0.05, 0.0f}, {0.5f, 0.05, 0.55f}, {0.5f, 1e30, 1.0f}};
  control.Open(0);
  for (const auto& c : cases) {
    CSystemParameter& sp = GetSystemParameter();
    sp.freeSightPosition = c.from;
    sp.freeSightView = 1;
    control.Scroll(c.amount);
    EXPECT_FLOAT_EQ(sp.freeSightPosition, c.to) << c.from << " " << c.amount;
    EXPECT_EQ(sp.freeSightView, 3);
  }
}

// A region with no height or with its edges swapped gives a knob offset of 0, and a click leaves
// the position as it was, as there is nothing to divide by. One row of height turns (16 - 8) / 1 =
// 8 into 1. The widest region has a height of 4294967295, which does not fit in an int, so the
// knob offset stops at 2147483647.
TEST_F(FreeSightControlTest, AMeterWithoutHeightAndAPositionOutOfRangeStayInsideTheMeter) {
  const struct {
    const char16_t* region;
    float position;
    int32_t knob;     // the knob offset
    int cursorY;      // of a click on the meter
    float clicked;    // the position it leaves
  } cases[] = {
      {u"40, 8, 44, 8", 0.5f, 0, 16, 0.5f},
      {u"40, 8, 44, 9", 0.5f, 0, 16, 1.0f},
      {u"40, 40, 44, 8", 0.5f, 0, 16, 0.5f},
      {u"40, 8, 44, 40", 7.0f, 32, 16, 0.25f},
      {u"40, 8, 44, 40", -3.0f, 0, 16, 0.25f},
      {u"40, 8, 44, 40", std::numeric_limits<float>::quiet_NaN(), 0, 16, 0.25f},
      {u"-2147483648, -2147483648, 2147483647, 2147483647", 1.0f, 2147483647, 2147483646, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::u16string(c.region).size() << " " << c.position);
    Section(u"free-sight screen").Set(u"meter region", c.region);
    CFreeSightControl fresh;
    CSystemParameter& sp = GetSystemParameter();
    sp.freeSightView = 3;
    sp.freeSightPosition = c.position;
    fresh.Open(0);
    EXPECT_EQ(fresh.GetKnobOffset(), c.knob);
    MoveCursor(41, c.cursorY);
    fresh.Click(CFreeSightControl::kMeter);
    EXPECT_FLOAT_EQ(sp.freeSightPosition, c.clicked);
  }
  // NaN compares false with both limits, so it needs its own answer, which is 0.
  EXPECT_EQ(control.Clamp(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

// Tests the whole screen: it passes the cursor and the wheel on to the control, draws the live
// scene with the base and buttons over it, and turns ok and cancel into the core's back action.
class FreeSightScreenTest : public ZoomSceneTest {
 protected:
  void SetUp() override {
    ZoomSceneTest::SetUp();
    Solid("fs_base", 4, 4, kBase);
    Strip("fs_ok", 4, 2, {kOk[0], kOk[1], kOk[2]});
    Strip("fs_cancel", 4, 2, {kCancel[0], kCancel[1], kCancel[2]});
    ConfigSection& s = Section(u"free-sight screen");
    s.Set(u"base", u"fs_base, 1, 0, 0");
    s.Set(u"ok button", u"fs_ok, 3, 4, 44");
    s.Set(u"cancel button", u"fs_cancel, 3, 10, 44");
    ShowScene();
  }
  void OpenAt(int x, int y) {
    // The tests mostly open at (0, 30), where no control lies, so that nothing is hovered at the
    // start.
    MoveCursor(x, y);
    ASSERT_TRUE(screen.Open(kScreenFreeSight, &backdrop, &canvas, &spare));
    screen.Update(frame);
  }
  UFreeSight screen;
};

TEST_F(FreeSightScreenTest, OpensOverTheLiveSceneWithItsFrameAndButtons) {
  OpenAt(0, 30);
  EXPECT_EQ(OpenScreenId(GetPlayFlags().current), static_cast<uint32_t>(kScreenFreeSight));
  EXPECT_EQ(At(frame, 1, 1), kBase & 0xFFFFFFu);
  EXPECT_EQ(At(frame, 30, 20), kSceneBg & 0xFFFFFFu);
  EXPECT_EQ(BustupAt(frame, 20), RowColour(20));
  EXPECT_EQ(At(frame, 5, 44), kOk[1] & 0xFFFFFFu);
  EXPECT_EQ(At(frame, 11, 44), kCancel[1] & 0xFFFFFFu);
  EXPECT_EQ(At(frame, 51, 10), kViewFrame[1] & 0xFFFFFFu);
  EXPECT_EQ(GetSystemParameter().frameChanged, 1);
  MoveCursor(5, 45);
  screen.Update(frame);
  EXPECT_EQ(screen.GetSelectedId(), UFreeSight::kOkButton);
  EXPECT_EQ(At(frame, 5, 44), kOk[2] & 0xFFFFFFu);
  MoveCursor(11, 45);
  screen.Update(frame);
  EXPECT_EQ(screen.GetSelectedId(), kActionBack);
  EXPECT_EQ(At(frame, 11, 44), kCancel[2] & 0xFFFFFFu);
  const std::vector<std::u16string> check = {u"check", u"check"};
  EXPECT_EQ(sound.sounds, check) << "not for the first hover after the opening";
}

// Opening with a fixed view already replaces the position, 0.25 becoming 0.5. Cancel must
// therefore bring back the values from before the control was opened, view 1 and 0.25, and not
// those seen on the first frame. Ok keeps view 3 and 0.75.
TEST_F(FreeSightScreenTest, CancelPutsBackTheZoomFoundAtTheOpeningAndOkKeepsTheNewOne) {
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "ok" : "cancel");
    CSystemParameter& sp = GetSystemParameter();
    sp.freeSightView = 1;
    sp.freeSightPosition = 0.25f;
    OpenAt(0, 30);
    EXPECT_FLOAT_EQ(sp.freeSightPosition, 0.5f) << "the control takes the rows of the fixed view";
    // A drag to row 32 of the meter: position 0.75, the picture 54 rows up.
    HoldConfirm(true);
    MoveCursor(41, 32);
    screen.Update(frame);
    HoldConfirm(false);
    EXPECT_EQ(sp.freeSightView, 3);
    EXPECT_FLOAT_EQ(sp.freeSightPosition, 0.75f);
    // The picture can travel 72 rows between position 0 and 1, so 0.75 moves it up by 54 and
    // screen row 20 shows picture row 74.
    EXPECT_EQ(BustupAt(frame, 20), RowColour(20 + 54));
    EXPECT_EQ(At(frame, 41, 8 + 24), kKnob[1] & 0xFFFFFFu);

    screen.SetSelectedId(ok ? int32_t{UFreeSight::kOkButton} : int32_t{kActionBack});
    EXPECT_TRUE(screen.Act());
    EXPECT_EQ(screen.GetSelectedId(), kActionBack) << "the core closes the screen";
    EXPECT_EQ(sp.freeSightView, ok ? 3 : 1);
    EXPECT_FLOAT_EQ(sp.freeSightPosition, ok ? 0.75f : 0.25f);
  }
}

TEST_F(FreeSightScreenTest, TheWheelMovesThePictureAndRedrawsTheWholeScene) {
  CSystemParameter& sp = GetSystemParameter();
  sp.freeSightPosition = 0.98f;
  OpenAt(0, 30);
  screen.Scroll(0.05);
  // kActionNone is how the screen asks its next Update to draw the scene again, so the new rows
  // appear after that call and not straight after Scroll.
  EXPECT_EQ(screen.GetSelectedId(), kActionNone);
  EXPECT_FLOAT_EQ(sp.freeSightPosition, 1.0f);
  EXPECT_EQ(sp.freeSightView, 3);
  screen.Update(frame);
  EXPECT_EQ(BustupAt(frame, 0), RowColour(72));
  screen.Scroll(-2.0);
  screen.Update(frame);
  EXPECT_FLOAT_EQ(sp.freeSightPosition, 0.0f);
  EXPECT_EQ(BustupAt(frame, 0), RowColour(0));
}

TEST_F(FreeSightScreenTest, OnlyAnotherViewRedrawsTheScene) {
  CSystemParameter& sp = GetSystemParameter();
  sp.freeSightView = 1;
  OpenAt(51, 21);  // on the bust button, the current view
  ASSERT_EQ(screen.GetSelectedId(), CFreeSightControl::kBust);
  EXPECT_TRUE(screen.Act());
  EXPECT_EQ(screen.GetSelectedId(), CFreeSightControl::kBust) << "nothing changed, nothing to redraw";
  // Cleared by hand so that the value after Update shows whether the scene was drawn again. The id
  // was left on the bust button, so this frame has nothing to do.
  sp.frameChanged = 0;
  screen.Update(frame);
  EXPECT_EQ(sp.frameChanged, 0);

  MoveCursor(51, 31);
  screen.Update(frame);
  ASSERT_EQ(screen.GetSelectedId(), CFreeSightControl::kHip);
  EXPECT_TRUE(screen.Act());
  EXPECT_EQ(screen.GetSelectedId(), kActionNone);
  EXPECT_EQ(sp.freeSightView, 2);
  screen.Update(frame);
  EXPECT_EQ(sp.frameChanged, 1);
  EXPECT_EQ(BustupAt(frame, 0), RowColour(72)) << "the hip view shows the bottom rows";
  EXPECT_EQ(At(frame, 51, 30), kViewFrame[3] & 0xFFFFFFu);
}

// An id that belongs to neither the control nor the screen's own buttons is accepted and left
// unchanged for the core to act on. With -1, Act returns false.
TEST_F(FreeSightScreenTest, TheCoresIdsPassThroughAndNothingSelectedDoesNothing) {
  OpenAt(0, 30);
  screen.SetSelectedId(-1);
  EXPECT_FALSE(screen.Act());
  screen.SetSelectedId(kActionToConfig);
  EXPECT_TRUE(screen.Act());
  EXPECT_EQ(screen.GetSelectedId(), kActionToConfig);
}

}  // namespace
