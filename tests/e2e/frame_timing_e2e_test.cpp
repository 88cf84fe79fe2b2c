// The sample story's timed steps while the main loop sleeps between them (the test clock moves
// only by the loop's waits): the typing, the prompt's animation and the cursor hiding in a
// click wait, and the end of an auto-mode wait each come on their very millisecond, and a click
// wait with nothing else moving takes only the passes those steps need.
#include <gtest/gtest.h>

#include <vector>

#include "core/gvxx_core_basic.h"
#include "sample_story_fixture.h"
#include "ui/windows/message_window.h"

namespace {

using e2e::kModeClickWait;
using e2e::kModeMessage;

class FrameTiming : public e2e::SampleStoryTest {
 protected:
  static CGVXXCoreBasic* Core() { return dynamic_cast<CGVXXCoreBasic*>(GetGVXXCore()); }
  static CMessageWindow* Window() {
    CGVXXCoreBasic* core = Core();
    return core ? static_cast<CMessageWindow*>(core->GetWindowManager().FindByName("mesg")) : nullptr;
  }
};

// What one pass saw before it ran; `frame` is false for a pass that handles a message instead.
struct PassView {
  uint32_t time = 0;
  bool frame = true;
  int mode = 0;
  uint32_t revealed = 0;
  uint32_t promptFrame = 0;
  bool cursorShown = true;
  uint32_t waitDeadline = 0;
  std::u16string text;
};

// The times of the frames that made a view change: the last frame pass before each pass whose
// view differs from the one before it.
template <typename Changed>
std::vector<uint32_t> StepTimes(const std::vector<PassView>& views, size_t from, size_t to, Changed changed) {
  std::vector<uint32_t> times;
  uint32_t lastFrame = 0;
  for (size_t i = from; i < to && i < views.size(); ++i) {
    if (i > from && changed(views[i - 1], views[i])) times.push_back(lastFrame);
    if (views[i].frame) lastFrame = views[i].time;
  }
  return times;
}

TEST_F(FrameTiming, TimedStepsComeOnTheirMillisecondWhileTheLoopSleeps) {
  std::map<int, std::function<void()>> at;
  std::vector<PassView> views;
  uint32_t moved = 0, stepMs = 0;
  at[3] = [&] {  // the cursor rests on the scene from here on
    MoveTo(400, 300);
    moved = platform::TimeMs();
  };
  size_t typingFrom = 0, waitFrom = 0, waitTo = 0, autoFrom = 0;
  enum { kToPrologue, kTyping, kIdle, kAuto, kDone } phase = kToPrologue;
  everyPass = [&](int) {
    CMessageWindow* w = Window();
    CGVXXCoreBasic* core = Core();
    PassView v;
    v.time = platform::TimeMs();
    v.frame = headless.events.Pending() == 0;
    v.mode = Mode();
    v.cursorShown = headless.display.cursorVisible;
    if (w) {
      v.revealed = w->MessageText().RevealIndex();
      v.promptFrame = w->PromptIcon().frame;
      v.text = w->MessageText().Text();
    }
    if (core) v.waitDeadline = core->GetWaitDeadline();
    views.push_back(v);
    const size_t i = views.size() - 1;
    switch (phase) {
      case kToPrologue:
        if (v.mode == kModeMessage && !v.text.empty()) {
          // Typing: one character every message speed × base speed ms.
          stepMs = static_cast<uint32_t>(GetSystemParameter().messageSpeed) * static_cast<uint32_t>(w->BaseSpeed());
          typingFrom = i;
          phase = kTyping;
        }
        break;
      case kTyping:
        if (v.mode == kModeClickWait) {
          waitFrom = i;
          phase = kIdle;
        }
        break;
      case kIdle:  // four seconds without input, then Shift starts auto mode
        if (v.time - views[waitFrom].time >= 4000) {
          waitTo = i;
          Key(platform::vk::kShift);
          phase = kAuto;
        }
        break;
      case kAuto:  // the next message types, waits its auto time and goes on by itself
        if (autoFrom == 0 && v.mode == kModeClickWait && (Flags() & kPlayAuto) && v.waitDeadline != 0) autoFrom = i;
        if (autoFrom != 0 && v.mode != kModeClickWait) {
          phase = kDone;
          platform::Event close = platform::Event::Of(platform::Message::kClose);
          close.param = 1;
          headless.events.Script(close);
        }
        break;
      case kDone:
        break;
    }
  };
  Run(3000, at);
  ASSERT_EQ(phase, kDone);

  // Typing: each character on the frame it is due.
  ASSERT_GT(stepMs, 0u);
  const std::vector<uint32_t> typed = StepTimes(views, typingFrom, waitFrom + 1,
      [](const PassView& a, const PassView& b) { return b.revealed != a.revealed; });
  ASSERT_GE(typed.size(), 5u);
  for (size_t k = 1; k < typed.size(); ++k) EXPECT_EQ(typed[k] - typed[k - 1], stepMs) << k;

  // The click wait: the prompt steps every "unagashi speed" ms (150), from the last character on.
  const std::vector<uint32_t> prompt = StepTimes(views, waitFrom, waitTo,
      [](const PassView& a, const PassView& b) { return b.promptFrame != a.promptFrame; });
  ASSERT_GE(prompt.size(), 20u);
  EXPECT_EQ(prompt[0] - typed.back(), 150u);
  for (size_t k = 1; k < prompt.size(); ++k) EXPECT_EQ(prompt[k] - prompt[k - 1], 150u) << k;

  // The cursor hides once its 3000 ms have passed since the move, on the first millisecond past.
  const std::vector<uint32_t> hidden = StepTimes(views, 0, waitTo,
      [](const PassView& a, const PassView& b) { return a.cursorShown && !b.cursorShown; });
  ASSERT_EQ(hidden.size(), 1u);
  EXPECT_EQ(hidden[0], moved + 3001);

  // Four idle seconds took a pass per prompt step and a few more (the frame-rate reports, the
  // cursor, the menu window hiding), not one a millisecond.
  EXPECT_LT(waitTo - waitFrom, prompt.size() + 12);

  // Auto mode: the wait ends on the first millisecond past its deadline.
  ASSERT_NE(autoFrom, 0u);
  const uint32_t deadline = views[autoFrom].waitDeadline;
  const std::vector<uint32_t> ended = StepTimes(views, autoFrom, views.size(),
      [](const PassView& a, const PassView& b) { return a.mode == kModeClickWait && b.mode != kModeClickWait; });
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0], deadline + 1);
}

}  // namespace
