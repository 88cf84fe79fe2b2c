// The next frame's due time: each way of asking keeps the comparison of the step it stands for,
// across a wrap of the millisecond clock too, and the earliest answer wins.
#include <gtest/gtest.h>

#include "platform/clock/frame_due.h"

namespace {

using platform::FrameDue;

TEST(FrameDue, EachRuleGivesTheDelayOfTheFirstMillisecondItsStepComparisonHolds) {
  enum Rule { kElapsed, kPast, kUntil };
  struct Case {
    Rule rule;
    uint32_t now, a, b;  // Elapsed(a = since, b = interval); Past(a); Until(a)
    uint32_t delay;
  } cases[] = {
      {kElapsed, 1000, 900, 150, 50},           // now - since >= interval at 1050
      {kElapsed, 1050, 900, 150, 0},            // due exactly now
      {kElapsed, 2000, 900, 150, 0},            // overdue
      {kElapsed, 5, UINT32_MAX - 9, 150, 135},  // since before the wrap
      {kElapsed, 1000, 1000, 0, 0},             // an interval of 0 acts on every frame
      {kPast, 1000, 1560, 0, 561},              // now > deadline first at 1561
      {kPast, 1561, 1560, 0, 0},
      {kPast, 1560, 1560, 0, 1},
      {kPast, 1000, UINT32_MAX, 0, FrameDue::kNever},  // never passed by time
      {kUntil, 1000, 2000, 0, 1000},            // now < end until 2000
      {kUntil, 2000, 2000, 0, FrameDue::kNever},
      {kUntil, 3000, 2000, 0, FrameDue::kNever},
  };
  for (const Case& c : cases) {
    FrameDue due(c.now);
    if (c.rule == kElapsed) due.Elapsed(c.a, c.b);
    if (c.rule == kPast) due.Past(c.a);
    if (c.rule == kUntil) due.Until(c.a);
    EXPECT_EQ(due.Delay(), c.delay) << c.rule << " now " << c.now << " a " << c.a << " b " << c.b;
  }
}

TEST(FrameDue, TheEarliestDueTimeWinsAndTheNextFrameBeatsThemAll) {
  FrameDue due(100);
  EXPECT_EQ(due.Delay(), FrameDue::kNever);
  due.Elapsed(100, 500);
  due.Past(300);
  due.Until(1000);
  EXPECT_EQ(due.Delay(), 201u);
  EXPECT_FALSE(due.EveryFrame());
  due.NextFrame();
  due.Elapsed(100, 500);
  EXPECT_TRUE(due.EveryFrame());
  EXPECT_EQ(due.Delay(), 0u);
}

}  // namespace
