// The sample story played through the window's input on the headless display: clicks and the
// confirm keys read on, Ctrl skips read text, Shift starts auto mode, the right button hides and
// shows the windows, the wheel opens the backlog and reads on, the arrows move the cursor, and
// the skip and auto buttons on the message window switch their modes.
#include <gtest/gtest.h>

#include "sample_story_fixture.h"

namespace {

using e2e::kModeClickWait;
using e2e::kModeMessage;

class StoryInput : public e2e::SampleStoryTest {};

TEST_F(StoryInput, ClicksAndConfirmKeysReadOnToTheChoice) {
  // Each input completes the typing or ends the click wait; ten of them read the prologue's
  // three messages and the demo's two.
  std::map<int, std::function<void()>> at;
  std::vector<int> modes;
  at[5] = [&] { MoveTo(400, 540); };
  const int inputs[] = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0};
  for (int i = 0; i < 10; ++i) {
    at[50 + 40 * i] = [&, i] {
      modes.push_back(Mode());
      switch (inputs[i]) {
        case 0: Click(); break;
        case 1: Key(platform::vk::kReturn); break;
        default: Key(platform::vk::kSpace); break;
      }
    };
  }
  std::u16string reached;
  at[499] = [&] { reached = Label(); };
  Run(500, at);
  EXPECT_EQ(modes.front(), kModeMessage) << "the first message is typing";
  EXPECT_EQ(reached, u"demo");
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
}

TEST_F(StoryInput, QuickClicksAndKeyStrokesWhoseReleaseArrivesInTheSameFrameCount) {
  // A tap, a quick click or a quick key stroke: the press and the release reach the window
  // together, possibly behind a move; each reads on as a slow one does.
  std::map<int, std::function<void()>> at;
  at[5] = [&] { MoveTo(400, 540); };
  for (int i = 0; i < 10; ++i) {
    at[50 + 40 * i] = [&, i] {
      switch (i % 3) {
        case 0:
          Click();
          Click(platform::Message::kLButtonUp);
          break;
        case 1:
          Key(platform::vk::kReturn);
          headless.events.Script(platform::Event::Key(platform::Message::kKeyUp, platform::vk::kReturn));
          break;
        default:
          MoveTo(401, 541);
          Click();
          Click(platform::Message::kLButtonUp);
          MoveTo(400, 540);
          break;
      }
    };
  }
  std::u16string reached;
  at[499] = [&] { reached = Label(); };
  Run(500, at);
  EXPECT_EQ(reached, u"demo");
}

TEST_F(StoryInput, TwoQuickClicksAFewFramesApartBothCount) {
  std::map<int, std::function<void()>> at;
  int afterFirst = -1, afterSecond = -1;
  at[5] = [&] { MoveTo(400, 540); };
  at[20] = [&] {
    ASSERT_EQ(Mode(), kModeMessage);
    Click();
    Click(platform::Message::kLButtonUp);
  };
  at[23] = [&] {
    afterFirst = Mode();
    Click();
    Click(platform::Message::kLButtonUp);
  };
  at[26] = [&] { afterSecond = Mode(); };
  Run(27, at);
  EXPECT_EQ(afterFirst, kModeClickWait) << "the first click completed the typing";
  EXPECT_EQ(afterSecond, kModeMessage) << "the second went on to the next message";
}

TEST_F(StoryInput, APointerMessageLightsTheButtonUnderItWhereverTheCursorQuerySaysItIs) {
  // A pointer warped by another program: its motion message tells where it is, while the query
  // of the system's cursor still answers the old place.
  const SampleButton& autoButton = SampleButtons()[1];
  std::map<int, std::function<void()>> at;
  uint32_t normal = 0, hovered = 0;
  bool autoOn = false;
  auto shown = [&] {
    const auto& frames = headless.display.frames;
    return frames.empty() ? 0u : frames.back().At(autoButton.x + 10, autoButton.y + 10);
  };
  at[5] = [&] { MoveTo(400, 300); };
  at[20] = [&] { Click(); };
  at[39] = [&] { normal = shown(); };
  at[40] = [&] {
    headless.events.Script(
        platform::Event::Mouse(platform::Message::kMouseMove, autoButton.x + 10, autoButton.y + 10));
  };
  at[49] = [&] { hovered = shown(); };
  at[50] = [&] {
    headless.events.Script(
        platform::Event::Mouse(platform::Message::kLButtonDown, autoButton.x + 10, autoButton.y + 10));
  };
  at[51] = [&] { autoOn = (Flags() & kPlayAuto) != 0; };
  Run(52, at);
  EXPECT_EQ(headless.display.cursorX, 400) << "the query still answers the old place";
  EXPECT_NE(hovered, normal) << "the button under the pointer shows its hover frame";
  EXPECT_TRUE(autoOn) << "and a click there fires it";
}

TEST_F(StoryInput, RightButtonHidesAndShowsTheWindowsAndPageDownReadsOn) {
  std::map<int, std::function<void()>> at;
  uint32_t afterHide = 0, afterShow = 0;
  int modeBeforeWheel = -1, modeAfterWheel = -1;
  at[5] = [&] { MoveTo(400, 300); };
  at[20] = [&] { Click(); };  // completes the first message
  at[40] = [&] {
    ASSERT_EQ(Mode(), kModeClickWait);
    Click(platform::Message::kRButtonDown);
  };
  at[41] = [&] { Click(platform::Message::kRButtonUp); };
  at[60] = [&] {
    afterHide = Flags();
    Click(platform::Message::kRButtonDown);
  };
  at[61] = [&] { Click(platform::Message::kRButtonUp); };
  uint32_t withBackLog = 0;
  at[80] = [&] {
    afterShow = Flags();
    Wheel(120);  // page up opens the backlog
  };
  at[90] = [&] {
    withBackLog = Flags();
    Click(platform::Message::kRButtonDown);  // and the cancel closes it
  };
  at[91] = [&] { Click(platform::Message::kRButtonUp); };
  at[100] = [&] {
    modeBeforeWheel = Mode();
    Wheel(-120);
  };
  at[120] = [&] { modeAfterWheel = Mode(); };
  Run(121, at);
  EXPECT_TRUE(afterHide & kPlayWindowsHidden);
  EXPECT_FALSE(afterShow & kPlayWindowsHidden);
  EXPECT_EQ(OpenScreenId(withBackLog), 64u);
  EXPECT_EQ(modeBeforeWheel, kModeClickWait);
  EXPECT_NE(modeAfterWheel, kModeClickWait) << "the wheel ended the click wait";
}

TEST_F(StoryInput, ShiftStartsAutoAndCtrlSkipsReadText) {
  std::map<int, std::function<void()>> at;
  bool autoOn = false, skipping = false, stillSkipping = true;
  std::u16string reached;
  at[5] = [&] {
    MoveTo(400, 300);
    GetSystemParameter().skipUnread = 1;  // the text is new in this run
  };
  at[20] = [&] { Click(); };  // the first message complete: a click wait
  at[30] = [&] { Key(platform::vk::kShift); };
  at[31] = [&] { autoOn = (Flags() & kPlayAuto) != 0; };
  at[40] = [&] { Key(platform::vk::kTab); };  // cancel stops auto
  at[60] = [&] {
    headless.keys.held.insert(platform::vk::kControl);
    Key(platform::vk::kControl);
  };
  at[61] = [&] { skipping = (Flags() & kPlaySkip) != 0; };
  // The key repeats while it is held.
  for (int p = 62; p < 200; p += 2) at[p] = [&] { Key(platform::vk::kControl); };
  at[200] = [&] {
    reached = Label();
    headless.keys.held.clear();
  };
  at[210] = [&] { stillSkipping = (Flags() & kPlaySkip) != 0; };
  Run(211, at);
  EXPECT_TRUE(autoOn);
  EXPECT_TRUE(skipping);
  EXPECT_EQ(reached, u"demo");
  EXPECT_FALSE(stillSkipping) << "released, Ctrl's skip ends";
}

TEST_F(StoryInput, SkipAndAutoButtonsOnTheMessageWindow) {
  const SampleButton& skip = SampleButtons()[0];
  const SampleButton& autoButton = SampleButtons()[1];
  std::map<int, std::function<void()>> at;
  bool skipOn = false, autoOn = false;
  at[5] = [&] {
    MoveTo(400, 300);
    GetSystemParameter().skipUnread = 1;
  };
  at[20] = [&] { Click(); };
  uint32_t normal = 0, hovered = 0;
  auto shown = [&] {
    const auto& frames = headless.display.frames;
    return frames.empty() ? 0u : frames.back().At(autoButton.x + 10, autoButton.y + 10);
  };
  at[39] = [&] { normal = shown(); };
  at[40] = [&] { MoveTo(autoButton.x + 10, autoButton.y + 10); };
  at[49] = [&] { hovered = shown(); };
  at[50] = [&] { Click(); };
  at[51] = [&] {
    autoOn = (Flags() & kPlayAuto) != 0;
    Key(platform::vk::kTab);  // cancel: auto stops
  };
  at[70] = [&] { Click(); };
  at[100] = [&] { MoveTo(skip.x + 10, skip.y + 10); };
  at[110] = [&] { Click(); };
  at[111] = [&] { skipOn = (Flags() & kPlaySkip) != 0; };
  Run(112, at);
  EXPECT_NE(normal, 0u) << "the button is drawn on the window";
  EXPECT_NE(hovered, normal) << "and shows its hover frame under the cursor";
  EXPECT_TRUE(autoOn);
  EXPECT_TRUE(skipOn);
}

TEST_F(StoryInput, ArrowsMoveTheCursorByEightPixelsInsideTheGame) {
  std::map<int, std::function<void()>> at;
  at[5] = [&] { MoveTo(3, 597); };
  at[10] = [&] { Key(platform::vk::kLeft); };
  at[12] = [&] { Key(platform::vk::kDown); };
  at[14] = [&] { Key(platform::vk::kUp); };
  at[16] = [&] { Key(platform::vk::kRight); };
  Run(18, at);
  EXPECT_EQ(headless.display.cursorX, 8);
  EXPECT_EQ(headless.display.cursorY, 591);
}

}  // namespace
