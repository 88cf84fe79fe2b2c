// The sample game read from start-up on the headless display: its title's start item begins the
// prologue, which types in the message window and goes on at scripted clicks, Shift starts auto
// mode, a cancel ends it, and Ctrl held skips until it is released.
#include <gtest/gtest.h>

#include "app/application.h"
#include "app/main_window.h"
#include "core/gvxx_core_basic.h"
#include "diagnostics/log_file.h"
#include "platform/clock/manual/manual_clock.h"
#include "platform/dialogs/recording/recording_dialogs.h"
#include "platform/display/headless/headless_display.h"
#include "platform/events/virtual_keys.h"
#include "platform/instance/inprocess/inprocess_instance.h"
#include "process_state.h"
#include "settings/system_parameter.h"
#include "support/temp_dir.h"
#include "tools/samplegame/sample_game.h"
#include "ui/windows/message_window.h"

namespace {

class StoryRun : public ::testing::Test {
 protected:
  void SetUp() override {
    game.folder = dir.Path();
    ASSERT_TRUE(AddStartupAndSettings(game));
    ASSERT_TRUE(AddGraphicsArchives(game));
    ASSERT_TRUE(AddStory(game));
    ASSERT_TRUE(AddScenePictures(game));
    ASSERT_TRUE(AddWindows(game));
    ASSERT_TRUE(AddSystemButtons(game));
    ASSERT_TRUE(AddTitle(game));
    ASSERT_TRUE(game.config.WriteTo(dir.Path() + "/gvxx.cfg"));
    e2e::ResetProcessState();
  }
  void TearDown() override { e2e::ResetProcessState(); }
  static CMessageWindow* Window() {
    auto* core = dynamic_cast<CGVXXCoreBasic*>(GetGVXXCore());
    return core ? static_cast<CMessageWindow*>(core->GetWindowManager().FindByName("mesg")) : nullptr;
  }
  static std::u16string Shown() {
    CMessageWindow* w = Window();
    return w ? w->MessageText().Text() : u"";
  }

  testing_support::TempDir dir;
  SampleGame game;
  platform::ScopedHeadless headless;
  platform::ScopedInProcessInstance instance;
  platform::ScopedRecordingDialogs dialogs;
  platform::ScopedManualClock clock{50000};
};

// What a pass of the story saw, for the checks after the run.
struct Seen {
  bool titleShown = false;
  int firstWaitPass = -1;       // the first message complete and waiting
  uint32_t firstWaitReveal = 0;
  bool stillWaitingAfterIdle = false;
  uint32_t clickedWhileTyping = 0;  // characters shown when the second message was clicked
  bool completedByClick = false;
  bool autoStoppedByCancel = false;
  bool skipStarted = false;
  bool skipStoppedAtChoice = false;
  uint32_t autoWaitBegan = 0;
  uint32_t autoWaitedMs = 0;    // how long the question waited in auto mode
  bool autoStillOn = false;
};

TEST_F(StoryRun, ThePrologueIsReadWithClicksAutoModeAndCtrl) {
  const std::u16string first = u"ここはサンプルゲームの部屋です。";
  const std::u16string welcome = u"ようこそ、サンプルゲームへ。";
  const std::u16string question = u"どちらへ進みますか？";
  Seen seen;
  int phase = 0, idleUntil = 0;
  bool releaseLeft = false;
  // The press now, the release in the next pass: a key gives way to a mouse message still waiting.
  auto click = [&] {
    headless.events.Script(platform::Event::Mouse(platform::Message::kLButtonDown, 400, 300, platform::kMouseLeft));
    releaseLeft = true;
  };
  auto key = [&](int vk) {
    headless.events.Script(platform::Event::Key(platform::Message::kKeyDown, vk));
    headless.events.Script(platform::Event::Key(platform::Message::kKeyUp, vk));
  };
  MainLoopOptions options;
  options.maxPasses = 4000;
  options.beforePass = [&](int pass) {
    if (pass == 0) {
      headless.events.Script(platform::Event::Of(platform::Message::kPaint));
      platform::Event activate = platform::Event::Of(platform::Message::kActivate);
      activate.active = true;
      headless.events.Script(activate);
    }
    clock.clock.Advance(15);
    if (releaseLeft && pass > 0) {
      headless.events.Script(platform::Event::Mouse(platform::Message::kLButtonUp, 400, 300));
      releaseLeft = false;
    }
    CMessageWindow* w = Window();
    if (!w) return;
    const int mode = GetSystemParameter().coreMode;
    // The game opens on its title: once its fade is over, the cursor goes onto the start item
    // and a click there begins the prologue.
    if (mode == kModeTitle) {
      auto* core = dynamic_cast<CGVXXCoreBasic*>(GetGVXXCore());
      if (!core || core->IsTransitionRunning() || releaseLeft) return;
      seen.titleShown = true;
      const SampleTitleItem& start = SampleTitleItems().front();
      const int x = start.x + kSampleTitleItemWidth / 2, y = start.y + kSampleTitleItemHeight / 2;
      if (headless.display.cursorX != x || headless.display.cursorY != y) {
        headless.display.cursorX = x;
        headless.display.cursorY = y;
        headless.events.Script(platform::Event::Mouse(platform::Message::kMouseMove, x, y));
      } else if (core->GetTitleMode().GetHovered() == CTitleMode::kItemStart) {
        headless.events.Script(platform::Event::Mouse(platform::Message::kLButtonDown, x, y, platform::kMouseLeft));
        releaseLeft = true;
      }
      return;
    }
    const uint32_t flags = GetPlayFlags().current;
    const UDIBText& text = w->MessageText();
    const bool complete = text.RevealIndex() >= text.Text().size();
    switch (phase) {
      case 0:  // the first message types, then waits
        if (text.Text() == first && mode == kModeClickWait) {
          seen.firstWaitPass = pass;
          seen.firstWaitReveal = text.RevealIndex();
          idleUntil = pass + 100;
          phase = 1;
        }
        break;
      case 1:  // 1.5 s without a click
        if (pass < idleUntil) break;
        seen.stillWaitingAfterIdle = mode == kModeClickWait;
        click();
        phase = 2;
        break;
      case 2:  // the marked-up message: clicked while it types
        if (mode == kModeMessage && text.Text() != first && text.RevealIndex() >= 2) {
          seen.clickedWhileTyping = text.RevealIndex();
          click();
          phase = 3;
        }
        break;
      case 3:
        if (mode == kModeClickWait) {
          seen.completedByClick = complete;
          idleUntil = pass + 5;
          phase = 4;
        }
        break;
      case 4:
        if (pass >= idleUntil) {
          click();
          phase = 5;
        }
        break;
      case 5:  // the long message: Shift in its click wait starts auto mode
        if (mode == kModeClickWait && text.Text().rfind(u"長いメッセージ", 0) == 0) {
          key(platform::vk::kShift);
          phase = 6;
        }
        break;
      case 6:  // the demo's first message types and waits, then goes on by itself; the wait
               // begins in the pass that types the last character, the last one seen typing (the
               // loop may sleep through the whole wait before the next pass)
        if (text.Text() == welcome && mode == kModeMessage) seen.autoWaitBegan = platform::TimeMs();
        if (text.Text() == welcome && mode == kModeClickWait) phase = 7;
        break;
      case 7:
        if (mode != kModeClickWait) {
          seen.autoWaitedMs = platform::TimeMs() - seen.autoWaitBegan;
          seen.autoStillOn = (flags & kPlayAuto) != 0;
          phase = 8;
        }
        break;
      case 8:  // at the question, a cancel ends auto mode only
        if (text.Text() == question && mode == kModeClickWait) {
          headless.events.Script(platform::Event::Mouse(platform::Message::kRButtonDown, 400, 300, platform::kMouseRight));
          headless.events.Script(platform::Event::Mouse(platform::Message::kRButtonUp, 400, 300));
          phase = 9;
        }
        break;
      case 9:  // then, with unread text skippable, Ctrl held skips on from the question
        if (!(flags & kPlayAuto)) {
          seen.autoStoppedByCancel = mode == kModeClickWait;
          GetSystemParameter().skipUnread = 1;
          idleUntil = pass + 5;
          phase = 90;
        }
        break;
      case 90:  // a few frames after the cancel
        if (pass >= idleUntil) {
          headless.keys.held.insert(platform::vk::kControl);
          headless.events.Script(platform::Event::Key(platform::Message::kKeyDown, platform::vk::kControl));
          phase = 10;
        }
        break;
      case 10:
        if (flags & kPlaySkip) {
          seen.skipStarted = true;
          headless.keys.held.clear();
          phase = 11;
        }
        break;
      case 11:  // the skip runs on to the demo's choice, which stops it: a choice is never passed,
                // and this game's has no pictures, so it shows its texts alone
        if (!(flags & kPlaySkip)) {
          seen.skipStoppedAtChoice = mode == kModeSelect;
          phase = 12;
        }
        break;
      default:
        break;
    }
  };
  EXPECT_EQ(WinMain(kShowNormal, &options), 0);

  EXPECT_TRUE(seen.titleShown);
  EXPECT_EQ(phase, 12);
  EXPECT_GE(seen.firstWaitPass, 0);
  EXPECT_EQ(seen.firstWaitReveal, first.size());
  EXPECT_TRUE(seen.stillWaitingAfterIdle);
  EXPECT_GE(seen.clickedWhileTyping, 2u);
  EXPECT_TRUE(seen.completedByClick);
  // Auto mode: (auto speed 3 + 1) × 10 ms × 14 characters, without a click.
  EXPECT_GE(seen.autoWaitedMs, 560u);
  EXPECT_LE(seen.autoWaitedMs, 560u + 45u);
  EXPECT_TRUE(seen.autoStillOn);
  EXPECT_TRUE(seen.autoStoppedByCancel);
  EXPECT_TRUE(seen.skipStarted);
  EXPECT_TRUE(seen.skipStoppedAtChoice);
  // The prologue's three messages and the demo's first two are marked read.
  CScript& script = GetSystemParameter().script;
  for (int m = 0; m < 5; ++m) EXPECT_TRUE(script.IsMessageRead(m)) << m;
}

}  // namespace
