// One pass of the frame update: the cursor, the waits, the auto-ex countdown, the script step
// and its failure, presenting, the transitions that end at once, and when the next pass is due.
#include <functional>

#include "core_fixture.h"
#include "platform/clock/frame_due.h"
#include "platform/events/virtual_keys.h"
#include "platform/keystate/scripted/scripted_key_state.h"

TEST(CoreDeadline, KeptOffNoWaitAndUntilIdle) {
  struct Case {
    uint32_t now, delay, expected;
  } cases[] = {
      {1000, 500, 1500},
      {0xFFFFFF00u, 0x100, 1},                  // would wrap onto 0, "no wait"
      {0xFFFFFF00u, 0xFF, 0xFFFFFFFEu},         // would land on all ones, "until idle"
      {0xFFFFFF00u, 0x101, 1},                  // a wrap past 0 is kept
      {5, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now);
    EXPECT_EQ(NextDeadline(c.now, c.delay), c.expected);
  }
}

TEST(CoreSeed, FromTheTimeInSeconds) {
  struct Case {
    uint32_t t, seed;
  } cases[] = {{0, 0}, {1, 2}, {33, 66}, {0x80000000u, 0x80000001u}, {31, 0x8000001Fu}, {0xFFFFFFFFu, 0xFFFFFFFFu}};
  for (const Case& c : cases) EXPECT_EQ(RandomSeedFromTime(c.t), c.seed) << c.t;
}

TEST_F(CoreTest, CursorHidesAfterTheIdleTimeAndAMoveShowsIt) {
  GetSystemParameter().cursorHideMs = 2000;
  StartCore();
  core->OnMouseMove(3, 4);
  EXPECT_EQ(core->GetCursorHideDeadline(), 102000u);
  GetSystemParameter().coreMode = kModeIdle;
  clock.clock.Set(102000);
  core->Update();
  EXPECT_TRUE(headless.display.cursorVisible);  // not yet past the deadline
  clock.clock.Set(102001);
  core->Update();
  EXPECT_FALSE(headless.display.cursorVisible);
  EXPECT_EQ(core->GetCursorHideDeadline(), 0u);
  core->OnMouseMove(1, 0);
  EXPECT_TRUE(headless.display.cursorVisible);
  EXPECT_EQ(core->GetCursorHideDeadline(), 104001u);
}

TEST_F(CoreTest, NoCursorHidingWhenTheDelayIsZero) {
  GetSystemParameter().cursorHideMs = 0;
  StartCore();
  core->OnMouseMove(3, 4);
  EXPECT_EQ(core->GetCursorHideDeadline(), 0u);
  clock.clock.Advance(1000000);
  GetSystemParameter().coreMode = kModeIdle;
  core->Update();
  EXPECT_TRUE(headless.display.cursorVisible);
}

TEST_F(CoreTest, TimedWaitEndsOnlyPastItsDeadline) {
  StartCore();
  CSystemParameter& p = GetSystemParameter();
  p.coreMode = kModeWait;
  core->SetWaitDeadline(100500);
  clock.clock.Set(100500);
  core->Update();
  EXPECT_EQ(p.coreMode, kModeWait);
  clock.clock.Set(100501);
  core->Update();
  EXPECT_EQ(p.coreMode, kModeScript);
  EXPECT_EQ(core->GetWaitDeadline(), kNoWait);
}

TEST_F(CoreTest, WaitUntilIdleNeverEndsByTime) {
  StartCore();
  CSystemParameter& p = GetSystemParameter();
  p.coreMode = kModeWait;
  core->SetWaitDeadline(kWaitUntilIdle);
  core->MessageVoices().push_back(0x3130);
  // No voice plays, so the key is dropped this pass and the idle wait ends.
  core->Update();
  EXPECT_EQ(p.coreMode, kModeScript);
  EXPECT_TRUE(core->MessageVoices().empty());
}

TEST_F(CoreTest, AutoExCountdownPausesWhileAScreenIsOpenOrTheWindowsAreHidden) {
  StartCore();
  CSystemParameter& p = GetSystemParameter();
  p.autoExMode = 1;
  p.coreMode = kModeClickWait;
  core->SetAutoEx(1000, 100000);

  clock.clock.Set(100400);
  core->Update();
  EXPECT_EQ(core->GetAutoExRemaining(), 600u);

  for (uint32_t pause : {kPlayWindowsHidden, static_cast<uint32_t>(kScreenConfig)}) {
    GetPlayFlags().current = pause;
    clock.clock.Advance(5000);
    core->Update();
    EXPECT_EQ(core->GetAutoExRemaining(), 600u) << pause;
  }
  GetPlayFlags().current = kPlayAuto | kPlaySkip;  // bits 1 and 2 do not pause it
  clock.clock.Advance(599);
  core->Update();
  EXPECT_EQ(core->GetAutoExRemaining(), 1u);
  EXPECT_EQ(p.coreMode, kModeClickWait);
  clock.clock.Advance(50);
  core->Update();
  EXPECT_EQ(core->GetAutoExRemaining(), 0u);
  EXPECT_EQ(p.coreMode, kModeScript);
}

TEST_F(CoreTest, AutoExCountsAcrossTheTimerWrap) {
  clock.clock.Set(0xFFFFFF00u);
  StartCore();
  CSystemParameter& p = GetSystemParameter();
  p.autoExMode = 1;
  p.coreMode = kModeClickWait;
  core->SetAutoEx(1000, 0xFFFFFF00u);
  clock.clock.Set(0x100);  // 0x200 ms later
  core->Update();
  EXPECT_EQ(core->GetAutoExRemaining(), 1000u - 0x200u);
}

TEST_F(CoreTest, CtrlSkipEndsWhenCtrlIsReleasedOutsideScriptMode) {
  StartCore();
  CSystemParameter& p = GetSystemParameter();
  p.coreMode = kModeClickWait;
  p.ctrlSkip = 1;
  GetPlayFlags().current = kPlaySkip;
  headless.keys.held.insert(platform::vk::kControl);
  core->Update();
  EXPECT_EQ(GetPlayFlags().current & kPlaySkip, kPlaySkip);
  headless.keys.held.clear();
  core->Update();
  EXPECT_EQ(GetPlayFlags().current & kPlaySkip, 0u);
  EXPECT_EQ(p.ctrlSkip, 0);
}

TEST_F(CoreTest, ScriptModeRunsTheScriptAndDoesNotPresent) {
  StartCore();
  const std::size_t before = headless.display.presentCount;
  for (int i = 0; i < 10; ++i) core->Update();
  EXPECT_EQ(headless.display.presentCount, before);
  EXPECT_TRUE(PendingCloses().empty());
}

TEST_F(CoreTest, AScriptErrorClosesTheWindowWithoutAskingAndIsLogged) {
  WriteConfig();
  testing_support::ScriptBuilder b;
  b.Label(u"boot");
  b.Byte(200);  // no such opcode
  b.Write();
  OpenWindow();
  core = std::make_unique<CGVXXCoreBasic>();
  ASSERT_TRUE(core->Init());
  core->Update();
  EXPECT_EQ(PendingCloses(), std::vector<int>{1});
  EXPECT_TRUE(Logged(u"CGVXXCoreBasic::StepScript : "));
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
}

TEST_F(CoreTest, APendingWaitInScriptModeDoesNotCloseTheWindow) {
  StartCore();
  core->SetWaitDeadline(100050);  // a timed wait left over while the mode is already Script
  core->Update();
  EXPECT_TRUE(PendingCloses().empty());
  clock.clock.Advance(100);
  core->Update();  // the wait ends by time
  EXPECT_EQ(core->GetWaitDeadline(), kNoWait);
  core->Update();
  EXPECT_TRUE(PendingCloses().empty());
}

TEST_F(CoreTest, InputWaitOnAnUnpresentedSceneIsReportedOnce) {
  StartCore();
  GetSystemParameter().coreMode = kModeClickWait;
  core->SetSceneUnpresented(true);
  core->Update();
  core->Update();
  ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.dialogs.boxes[0].text, u"画面更新が必要な状態で入力待ちになりました\n");
  EXPECT_EQ(dialogs.dialogs.boxes[0].caption, u"GVXX");
  EXPECT_FALSE(core->IsSceneUnpresented());
}

TEST_F(CoreTest, ModesAboveTenAndIdleDoNothingAfterTheCommonSteps) {
  StartCore();
  for (int mode : {static_cast<int>(kModeIdle), 11, 1000}) {
    GetSystemParameter().coreMode = mode;
    const std::size_t before = headless.display.presentCount;
    core->Update();
    EXPECT_EQ(headless.display.presentCount, before) << mode;
    EXPECT_TRUE(PendingCloses().empty());
  }
}

TEST_F(CoreTest, ATransitionRunsOutOnTheClockAndPresentsTheNewScene) {
  StartCore();
  GetSystemParameter().transitionsEnabled = 1;
  const std::size_t before = headless.display.presentCount;
  core->StartTransition(2, 500.0);
  EXPECT_TRUE(core->IsTransitionRunning());
  clock.clock.Advance(501);
  core->Update();
  EXPECT_FALSE(core->IsTransitionRunning());
  EXPECT_EQ(headless.display.presentCount, before + 1);
}

TEST_F(CoreTest, PaintPresentsTheLastFrameAgain) {
  StartCore();
  core->Present(nullptr);
  core->Present(nullptr);
  ASSERT_GE(headless.display.presentCount, 2u);
  const auto& a = *headless.display.Presented(headless.display.presentCount - 2);
  const auto& b = headless.display.frames.back();
  EXPECT_EQ(a.pixels, b.pixels);
  EXPECT_EQ(b.width, 800);
}

TEST_F(CoreTest, QuitQuestionClosesOnYesOnly) {
  StartCore();
  dialogs.dialogs.answers = {platform::BoxAnswer::No, platform::BoxAnswer::Yes};
  core->ConfirmQuit();
  EXPECT_TRUE(PendingCloses().empty());
  core->ConfirmQuit();
  EXPECT_EQ(PendingCloses(), std::vector<int>{1});
  ASSERT_EQ(dialogs.dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.dialogs.boxes[0].text, u"終了しますか？");
  EXPECT_EQ(dialogs.dialogs.boxes[0].buttons, platform::BoxButtons::YesNo);
}

namespace {

// A core that reports which of its steps a pass reached, with a transition a test can hold.
class ProbeCore : public CGVXXCoreBasic {
 public:
  bool IsTransitionRunning() const override { return transitionRunning; }
  void StepTransition() override { ++transitionSteps; }
  bool StepScript() override {
    ++scriptSteps;
    return true;
  }
  void EndWait() override {
    ++waitsEnded;
    CGVXXCoreBasic::EndWait();
  }
  bool transitionRunning = false;
  int transitionSteps = 0, scriptSteps = 0, waitsEnded = 0;
};

}  // namespace

TEST_F(CoreTest, UpdateOrderARunningTransitionEndsThePassBeforeWaitsAndTheMode) {
  WriteConfig();
  WriteLoopScript();
  OpenWindow();
  GetSystemParameter().cursorHideMs = 100;
  auto probe = std::make_unique<ProbeCore>();
  ASSERT_TRUE(probe->Init());
  probe->OnMouseMove(1, 1);
  CSystemParameter& p = GetSystemParameter();

  struct Case {
    int mode;
    bool transition;
    uint32_t deadline;  // relative to now; 0 none
    int transitionSteps, waitsEnded, scriptSteps, modeAfter;
  } cases[] = {
      // The transition steps; the due wait and the script wait for it.
      {kModeWait, true, 1, 1, 0, 0, kModeWait},
      {kModeScript, true, 0, 1, 0, 0, kModeScript},
      // Without it, a due wait ends and the script runs in the same pass.
      {kModeWait, false, 1, 0, 1, 1, kModeScript},
      {kModeScript, false, 0, 0, 0, 1, kModeScript},
      // Idle still ends the wait, and then does nothing: the mode it ends in is Script, so
      // the script runs.
      {kModeIdle, false, 1, 0, 1, 1, kModeScript},
      {kModeIdle, false, 0, 0, 0, 0, kModeIdle},
      {kModeIdle, true, 0, 1, 0, 0, kModeIdle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " transition " << c.transition);
    p.coreMode = c.mode;
    probe->transitionRunning = c.transition;
    probe->transitionSteps = probe->scriptSteps = probe->waitsEnded = 0;
    probe->SetWaitDeadline(c.deadline ? NextDeadline(platform::TimeMs(), c.deadline) : kNoWait);
    clock.clock.Advance(200);  // past the deadline and past the cursor's idle time
    headless.display.cursorVisible = true;
    probe->OnMouseMove(0, 0);
    clock.clock.Advance(200);
    probe->Update();
    EXPECT_FALSE(headless.display.cursorVisible);  // the cursor step comes before all of them
    EXPECT_EQ(probe->transitionSteps, c.transitionSteps);
    EXPECT_EQ(probe->waitsEnded, c.waitsEnded);
    EXPECT_EQ(probe->scriptSteps, c.scriptSteps);
    EXPECT_EQ(p.coreMode, c.modeAfter);
  }
  probe->Release();
  probe.reset();
}

// After a pass the core says when the next one has work to do: a click wait (or a choice) rests
// until its earliest timed step; every other state, and a wait with anything untimed going on,
// wants the next frame at once.
TEST_F(CoreTest, TheNextFrameIsDueAtAClickWaitsEarliestTimedStepAndAtOnceOtherwise) {
  StartCore();
  CSystemParameter& p = GetSystemParameter();
  const uint32_t now = clock.clock.Milliseconds();
  struct Case {
    const char* what;
    std::function<void()> set;
    uint32_t delay;
  } cases[] = {
      {"nothing timed", [] {}, platform::FrameDue::kNever},
      {"a choice, nothing timed", [&] { p.coreMode = kModeSelect; }, platform::FrameDue::kNever},
      {"the cursor hides on the first millisecond past its delay", [&] {
         p.cursorHideMs = 2000;
         core->OnMouseMove(1, 1);
       }, 2001},
      {"a timed wait (auto mode)", [&] { core->SetWaitDeadline(now + 500); }, 501},
      {"the earlier of the two", [&] {
         p.cursorHideMs = 2000;
         core->OnMouseMove(1, 1);
         core->SetWaitDeadline(now + 2500);
       }, 2001},
      {"a wait until idle", [&] { core->SetWaitDeadline(kWaitUntilIdle); }, 0},
      {"the auto-ex countdown", [&] {
         p.autoExMode = 1;
         core->SetAutoEx(1000, now - 400);
       }, 600},
      {"a paused auto-ex countdown", [&] {
         p.autoExMode = 1;
         core->SetAutoEx(1000, now - 400);
         GetPlayFlags().current = kPlayWindowsHidden;
       }, 0},
      {"skip", [] { GetPlayFlags().current = kPlaySkip; }, 0},
      {"a screen open", [] { GetPlayFlags().current = kScreenConfig; }, 0},
      {"a voice playing", [&] { p.voicePlaying = 1; }, 0},
      {"a message's voice to wait for", [&] { core->MessageVoices().push_back(0x3130); }, 0},
      {"typing", [&] { p.coreMode = kModeMessage; }, 0},
      {"script", [&] { p.coreMode = kModeScript; }, 0},
      {"a timed wait command", [&] {
         p.coreMode = kModeWait;
         core->SetWaitDeadline(now + 500);
       }, 0},
      {"the title", [&] { p.coreMode = kModeTitle; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p.coreMode = kModeClickWait;
    p.autoExMode = 0;
    p.voicePlaying = 0;
    GetPlayFlags().current = 0;
    core->SetWaitDeadline(kNoWait);
    core->SetAutoEx(0, 0);
    core->MessageVoices().clear();
    p.cursorHideMs = 0;  // a hide deadline left from a case before counts no more
    c.set();
    platform::FrameDue due(now);
    core->AddFrameDue(due);
    EXPECT_EQ(due.Delay(), c.delay);
    EXPECT_EQ(core->NextFrameDelay(), c.delay);
  }
}
