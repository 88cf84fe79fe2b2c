// Layer actions and key-frame animations: the motion curves against their formulas, the end
// states, finishing and cancelling, and the anm reader with its refusals.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "app/main_window.h"
#include "platform/clock/manual/manual_clock.h"
#include "scene/action_task.h"
#include "scene/animation_definition.h"
#include "scene/gvxx_object_manager_basic.h"
#include "scene_test_support.h"
#include "settings/system_parameter.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

class Target : public IGVXXObjectBasic {
 public:
  Target() { image.Create(20, 10, 0xFF000000u); }
  bool LoadImage(const char16_t*) override { return true; }
};

struct Point {
  int32_t x, y;
  bool operator==(const Point&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Point& p) { return os << "(" << p.x << ", " << p.y << ")"; }

class MotionTest : public ::testing::Test {
 protected:
  void SetUp() override { scene_testing::PrepareGame(200, 100); }
  Point At(uint32_t ms, bool expectRunning = true) {
    EXPECT_EQ(task.Step(1000 + ms), expectRunning) << "at " << ms << " ms";
    return {target.GetX(), target.GetY()};
  }
  TempDir dir;
  Target target;
  UActionTask task;
};

TEST_F(MotionTest, StraightMoveFollowsTheTimeAndEndsAtItsEnd) {
  target.SetPosition(10, 20);
  ASSERT_TRUE(task.Start(0, 10, 110, -30, 5, &target));
  EXPECT_EQ(At(0), (Point{10, 20}));
  EXPECT_EQ(At(250), (Point{35, 8}));   // 10 + trunc(0.25 × 100), 20 + trunc(0.25 × −50)
  EXPECT_EQ(At(999), (Point{109, -29}));
  EXPECT_EQ(At(1000, false), (Point{110, -30}));
  EXPECT_FALSE(task.IsActive());
  EXPECT_FALSE(task.Start(0, 10, 0, 0, 1, nullptr));
}

TEST_F(MotionTest, ZeroTimeEndsOnTheFirstStep) {
  // The throw is left out: at its end it stays where its curve put it.
  for (int type = 1; type <= 2; ++type) {
    target.SetPosition(10, 20);
    ASSERT_TRUE(task.Start(type, 0, 30, 5, 1, &target));
    const Point end = type == 1 ? Point{50, 20} : Point{10, 20};  // an arc ends at the mirror point
    EXPECT_EQ(At(0, false), end) << "type " << type;
  }
}

TEST_F(MotionTest, JumpArcPassesTheApexAtHalfTimeAndRepeatsFromTheStart) {
  target.SetPosition(0, 100);
  ASSERT_TRUE(task.Start(1, 10, 50, 40, 2, &target));
  EXPECT_EQ(At(0), (Point{0, 100}));
  EXPECT_EQ(At(250), (Point{25, 55}));  // m = −0.5: 100 − 60 + floor(60 × 0.25)
  EXPECT_EQ(At(500), (Point{50, 40}));
  At(1000);                              // the first cycle ran out: the second starts now
  EXPECT_EQ(At(1500), (Point{50, 40}));
  EXPECT_EQ(At(2000, false), (Point{100, 100}));

  target.SetPosition(7, 100);  // an apex above the start bounces in place
  ASSERT_TRUE(task.Start(1, 10, 7, 40, 3, &target));
  At(0);
  for (uint32_t cycle = 0; cycle < 3; ++cycle) {
    EXPECT_EQ(At(cycle * 1000 + 500), (Point{7, 40}));
    At(cycle * 1000 + 1000, cycle < 2);
  }
  EXPECT_EQ(target.GetY(), 100);
}

TEST_F(MotionTest, ShakeRunsOneSinePeriodPerCycleAndStopsWhereItStarted) {
  target.SetPosition(50, 60);
  ASSERT_TRUE(task.Start(2, 10, 10, -4, 2, &target));
  auto expected = [](float ms, int amplitude) {
    return static_cast<int32_t>(std::floor(static_cast<float>(amplitude) * std::sin((2.0f * ms / 1000.0f) * 3.1415925f)));
  };
  EXPECT_EQ(At(0), (Point{50, 60}));
  EXPECT_EQ(At(250), (Point{50 + expected(250, 10), 60 + expected(250, -4)}));
  EXPECT_EQ(At(750), (Point{50 + expected(750, 10), 60 + expected(750, -4)}));
  EXPECT_EQ(At(750).x, 40);
  At(1000);
  EXPECT_EQ(At(1250), (Point{50 + expected(250, 10), 60 + expected(250, -4)}));
  EXPECT_EQ(At(2000, false), (Point{50, 60}));
}

TEST_F(MotionTest, ThrowStraightUpFallsBackAndStaysAtItsLandingPoint) {
  target.SetPosition(50, 50);
  ASSERT_TRUE(task.Start(3, 10, 10, 90, 1, &target));
  EXPECT_EQ(At(0), (Point{50, 50}));
  EXPECT_LT(At(50).y, 50);  // up first
  // The curve first goes past the bottom edge; from the next step on the object stays at the
  // landing point, the first point of the curve at or below the edge.
  bool below = false, landed = false;
  Point landing{};
  for (uint32_t ms = 100; ms < 1000; ms += 10) {
    const Point p = At(ms);
    if (landed) {
      EXPECT_EQ(p, landing) << ms;
    } else if (below) {
      landing = p;
      landed = true;
    } else {
      below = p.y >= 100;
    }
  }
  ASSERT_TRUE(landed);
  EXPECT_GE(landing.y, 100);
  EXPECT_LT(landing.y, 102);
  EXPECT_LE(std::abs(landing.x - 50), 1);
  At(1000, false);
}

TEST_F(MotionTest, LandingOfAVeryLongThrowIsFoundWithoutStallingTheFrame) {
  // A drop from rest over 10^8 ms: it reaches the bottom edge at about 29 % of its time, beyond
  // any search in 0.1 ms steps of a frame's budget.
  target.SetPosition(50, 50);
  ASSERT_TRUE(task.Start(3, 1000000, 0, 0, 1, &target));
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(At(0), (Point{50, 50}));
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(250));
  task.Finish();
  const Point landing = At(1, false);
  EXPECT_EQ(landing.x, 50);
  EXPECT_GE(landing.y, 100);
  EXPECT_LT(landing.y, 102);
}

TEST_F(MotionTest, FinishJumpsToTheEndCancelStaysAndTheStopFlagEndsAtOnce) {
  target.SetPosition(0, 0);
  ASSERT_TRUE(task.Start(0, 10, 100, 100, 1, &target));
  At(0);
  At(300);
  task.Finish();
  EXPECT_EQ(At(301, false), (Point{100, 100}));

  target.SetPosition(0, 0);
  target.GetImage()->opacity = 200;
  ASSERT_TRUE(task.Start(0, 10, 100, 100, 1, &target));
  target.GetImage()->opacity = 90;
  At(0);
  At(500);
  task.Cancel();
  EXPECT_FALSE(task.IsTarget(&target));
  EXPECT_EQ(At(600, false), (Point{50, 50}));
  EXPECT_EQ(target.GetImage()->opacity, 90);

  task.Start(0, 10, 7, 8, 1, &target);  // a finished end state puts the start's opacity back
  task.RequestStop();
  EXPECT_TRUE(task.IsActive());
  EXPECT_EQ(At(0, false), (Point{7, 8}));
  EXPECT_EQ(target.GetImage()->opacity, 90);
  target.GetImage()->opacity = 33;
  task.Start(0, 10, 1, 2, 1, &target);
  task.Finish();  // pending: the stop flag
  EXPECT_EQ(At(0, false), (Point{1, 2}));
  EXPECT_EQ(target.GetImage()->opacity, 33);
}

// ---- anm files ----

AnimationDefinition Parsed(std::string_view text, int32_t base = 0) {
  AnimationDefinition def;
  EXPECT_TRUE(def.Parse(text, base)) << text;
  return def;
}

TEST(AnimationDefinitionTest, EmptyLayerHasDefaultsAndFramesWithoutChannels) {
  AnimationDefinition def = Parsed("<layer></layer>", 4);
  EXPECT_DOUBLE_EQ(def.fps, 29.97);
  EXPECT_EQ(def.begin, 4);
  EXPECT_EQ(def.end, 4);
  KeyFrame key;
  EXPECT_TRUE(def.GetKeyFrame(4, key));
  EXPECT_EQ(key.flags, 0u);
  EXPECT_FALSE(def.GetKeyFrame(3, key));
  EXPECT_FALSE(def.GetKeyFrame(5, key));
}

TEST(AnimationDefinitionTest, ChannelsInterpolateBetweenKeysAndHoldOutside) {
  AnimationDefinition def = Parsed(
      "<LAYER fps=\"10\" begin=\"-2\" end=\"20\" anchor=\"0, 1\" continue=\"TRUE\" surface=\"1 2\" title\"x\">\r\n"
      "  <frame no=\"0\" pos=\"0 0\" opacity=\"100\" color=\"255 0 0\" />\n"
      "  <Frame no=\"10\" pos=\"100,50\" opacity=\"50\" scale=\"200\" z_angle=\"90\" view=\"0 0 10 20\"/>\n"
      "  <frame no=\"14.7\" view=\"4 2 14 22\" x_angle=\"-30\" y_angle=\"15\"/>\n"
      "</layer> anything after the layer");
  EXPECT_DOUBLE_EQ(def.fps, 10);
  EXPECT_EQ(def.begin, -2);
  EXPECT_EQ(def.end, 20);
  EXPECT_DOUBLE_EQ(def.anchorX, 0);
  EXPECT_DOUBLE_EQ(def.anchorY, 1);
  EXPECT_EQ(def.continueFlag, 1);
  EXPECT_EQ(def.frontFrame, 1);
  EXPECT_EQ(def.backFrame, 2);
  KeyFrame key;
  struct Case {
    int32_t frame;
    int32_t x, y;
    double opacity;
  } cases[] = {{5, 50, 25, 0.75}, {3, 30, 15, 0.85}, {-2, 0, 0, 1.0}, {20, 100, 50, 0.5}, {13, 100, 50, 0.5}};
  for (const Case& c : cases) {
    ASSERT_TRUE(def.GetKeyFrame(c.frame, key)) << c.frame;
    EXPECT_EQ(key.flags, 0x7Fu) << c.frame;
    EXPECT_EQ(key.x, c.x) << c.frame;
    EXPECT_EQ(key.y, c.y) << c.frame;
    EXPECT_DOUBLE_EQ(key.opacity, c.opacity) << c.frame;
  }
  ASSERT_TRUE(def.GetKeyFrame(12, key));  // view between frames 10 and 14: t = 0.5
  EXPECT_EQ(key.viewLeft, 2);
  EXPECT_EQ(key.viewTop, 1);
  EXPECT_EQ(key.viewRight, 12);
  EXPECT_EQ(key.viewBottom, 21);
  EXPECT_DOUBLE_EQ(key.scale, 2.0);  // one key: held everywhere
  EXPECT_DOUBLE_EQ(key.angleZ, 90);
  EXPECT_DOUBLE_EQ(key.angleX, -30);
  EXPECT_FALSE(def.GetKeyFrame(21, key));

  EXPECT_EQ(Parsed("<layer continue=\"yes\"></layer>").continueFlag, 0);
}

TEST(AnimationDefinitionTest, BaseFrameShiftsEveryFrameNumber) {
  AnimationDefinition def = Parsed("<layer end=\"10\"><frame no=\"0\" opacity=\"50\"/><frame opacity=\"20\"/></layer>", 30);
  EXPECT_EQ(def.begin, 30);
  EXPECT_EQ(def.end, 40);
  ASSERT_EQ(def.opacity.size(), 2u);
  EXPECT_DOUBLE_EQ(def.opacity.at(30), 0.5);
  EXPECT_DOUBLE_EQ(def.opacity.at(0), 0.2);  // a frame without a number is frame 0, unshifted
}

TEST(AnimationDefinitionTest, DamagedTextIsRefused) {
  const char* bad[] = {
      "",
      "layer",
      "<frame></frame>",
      "<layer 5>",
      "<layer fps=\"5\"",                                   // no end of the attributes
      "<layer other=\"5\"></layer>",                        // another attribute with a value
      "<layer fps=5></layer>",                              // no quotes
      "<layer fps=\"5></layer>",
      "<layer fps=\"abc\"></layer>",                        // a word for a number
      "<layer continue=\"1\"></layer>",                     // a number for a word
      "<layer fps=\"0\"></layer>",                          // no frame rate
      "<layer fps=\"-3\"></layer>",
      "<layer begin=\"1e300\"></layer>",                    // frames that do not fit
      "<layer end=\"2147483647\"></layer>",                 // ... once the base frame is added
      "<layer><frame pos=\"1\"/></layer>",                  // one value where two are due
      "<layer><frame no=\"nan\"/></layer>",
      "<layer><frame opacity=\"1e300\"/></layer>",
      "<layer><frame pos=\"1 2\"></layer>",                 // a frame never closed
      "<layer><frame no=\"1\"/><frame no=\"2\" pos=\"x\"/></layer>",
      "<layer></frame>",
      "<layer></layer",
  };
  for (const char* text : bad) {
    AnimationDefinition def;
    EXPECT_FALSE(def.Parse(text, 1)) << text;
  }
}

TEST(AnimationDefinitionTest, LoadReadsTheAnmCategoryAndLogsRefusals) {
  TempDir dir;
  scene_testing::LogCapture log(dir);
  dir.WriteFile("anm/fade.anm", std::string_view("<layer end=\"3\"><frame no=\"3\" opacity=\"0\"/></layer>"));
  dir.WriteFile("anm/broken.anm", std::string_view("<layer><frame"));
  scene_testing::PrepareGame(200, 100);
  AnimationDefinition def;
  EXPECT_TRUE(def.Load(u"fade", 2));
  EXPECT_EQ(def.end, 5);
  EXPECT_FALSE(def.Load(nullptr, 0));
  EXPECT_FALSE(def.Load(u"missing", 0));
  EXPECT_FALSE(def.Load(u"broken", 0));
  EXPECT_TRUE(log.Contains(u"AnimationDefinition::Load : アニメーションファイルを開けません : missing\n"));
  EXPECT_TRUE(log.Contains(u"AnimationDefinition::Load : アニメーションファイルの書式が正しくありません : broken\n"));
}

// ---- animations as layer actions ----

class AnimationTaskTest : public MotionTest {
 protected:
  void Write(const std::string& name, std::string_view text) {
    dir.WriteFile("anm/" + name + ".anm", text);
    scene_testing::PrepareGame(200, 100);
  }
};

TEST_F(AnimationTaskTest, FramesFollowTheFrameRateAndTheEndFollowsContinue) {
  // 10 frames a second: frame n is shown from n × 100 ms on.
  Write("slide", "<layer fps=\"10\" end=\"4\" anchor=\"0 0\">"
                 "<frame no=\"0\" pos=\"0 0\" opacity=\"50\"/><frame no=\"4\" pos=\"40 -8\" opacity=\"100\"/></layer>");
  target.SetPosition(5, 6);
  target.GetImage()->opacity = 255;
  ASSERT_TRUE(task.StartAnimation(u"slide", &target, 0));
  EXPECT_EQ(target.GetImage()->opacity, 127);  // frame 0 at once: floor(0.5 × 255)
  At(0);
  At(250);
  EXPECT_EQ(target.GetImage()->offsetX, 20);
  EXPECT_EQ(target.GetImage()->offsetY, -4);
  At(499);
  EXPECT_EQ(target.GetImage()->offsetX, 40);
  At(500);  // past the end frame: finished, applied on the next step
  EXPECT_EQ(At(501, false), (Point{5, 6}));
  EXPECT_EQ(target.GetImage()->opacity, 0);  // continue is off

  Write("stay", "<layer fps=\"10\" end=\"2\" continue=\"true\" surface=\"1 0\">"
                "<frame no=\"2\" pos=\"10 10\" opacity=\"40\" scale=\"150\"/></layer>");
  target.GetImage()->opacity = 200;
  ASSERT_TRUE(task.StartAnimation(u"stay", &target, 0));
  EXPECT_EQ(target.GetImage()->frontFrame, 1u);
  task.Finish();
  At(0, false);
  EXPECT_EQ(target.GetImage()->opacity, 102);  // the end frame's look is kept
  EXPECT_FLOAT_EQ(target.GetImage()->scale, 1.5f);
  EXPECT_EQ(target.GetImage()->offsetX, 0);   // 10 − floor(0.5 × 20)
}

TEST_F(AnimationTaskTest, AnimationBeforeItsFirstFrameWaitsUnseen) {
  Write("late", "<layer fps=\"10\" end=\"5\"><frame no=\"0\" z_angle=\"0\"/><frame no=\"5\" z_angle=\"90\"/></layer>");
  target.GetImage()->opacity = 180;
  ASSERT_TRUE(task.StartAnimation(u"late", &target, 3));  // frames 3 to 8
  EXPECT_EQ(target.GetImage()->opacity, 0);
  At(0);
  At(200);
  EXPECT_EQ(target.GetImage()->opacity, 0);
  At(300);  // frame 3: no opacity key, the opacity from before the animation comes back
  EXPECT_EQ(target.GetImage()->opacity, 180);
  At(800);
  EXPECT_FLOAT_EQ(target.GetImage()->angleZ, 90.0f);
  EXPECT_TRUE(target.GetImage()->is3D);
  // Extreme values of a file stay far enough inside the int range for the bounds to be summed.
  Write("far", "<layer anchor=\"0 1e12\"><frame pos=\"5 5\" view=\"0 -2000000000 10 2000000000\"/></layer>");
  ASSERT_TRUE(task.StartAnimation(u"far", &target, 0));
  EXPECT_EQ(target.GetImage()->cellHeight, 1 << 28);
  EXPECT_EQ(target.GetImage()->offsetY, -(1 << 28));
  target.MarkDirty();
  EXPECT_FALSE(task.StartAnimation(u"missing", &target, 0));
  EXPECT_FALSE(task.StartAnimation(nullptr, &target, 0));
  EXPECT_FALSE(task.StartAnimation(u"late", nullptr, 0));
}

}  // namespace

namespace {

TEST(LayerActionsTest, SwitchedOffAnimationsShowTheirEndStateOnTheNextFrame) {
  TempDir dir;
  dir.WriteFile("anm/fade.anm", std::string_view("<layer fps=\"10\" end=\"3\"><frame no=\"0\" opacity=\"0\"/></layer>"));
  scene_testing::PrepareGame(200, 100);
  platform::ScopedManualClock clock(500);
  CSystemParameter& sp = GetSystemParameter();
  CGVXXObjectManagerBasic scene;
  ASSERT_NE(scene.CreateLayer(2, u"black", 0, 0, 0), nullptr);
  IDIBObject* object = scene.GetNode(0)->object.get();

  sp.layerActionType = 2;
  sp.animationFlags = ~(1u << 2);
  scene.StartAction(0, 0, 10, 30, 40, 1);
  scene.StartAnimation(0, u"fade", 0);
  EXPECT_TRUE(scene.IsActionRunning());
  bool changed = false;
  scene.Update(&changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(object->GetX(), 30);
  EXPECT_EQ(object->GetY(), 40);
  EXPECT_FALSE(scene.IsActionRunning());
  EXPECT_EQ(scene.GetNode(0)->Basic()->GetImage()->opacity, 0);  // the animation does not continue

  sp.animationFlags = 0xFFFFFFFFu;
  sp.layerActionType = 0;
  scene.StartAnimation(0, u"fade", 0);
  scene.StartAnimation(0, u"missing", 0);
  EXPECT_EQ(scene.CountActions(), 1u);
  scene.Update(&changed);
  clock.clock.Advance(300);
  scene.Update(&changed);
  EXPECT_EQ(scene.CountActions(), 1u);
  clock.clock.Advance(100);  // frame 4 is past the end
  scene.Update(&changed);
  scene.Update(&changed);
  EXPECT_EQ(scene.CountActions(), 0u);
}

}  // namespace
