// The window bases: the hide word, the auto-hide rule on the manual clock, the hold byte, the
// auto-hide settings and the button hover.
#include <gtest/gtest.h>

#include "script/save_stream.h"
#include "settings/configuration.h"
#include "window_fixture.h"

namespace {

TEST_F(WindowTest, VisibleOnlyWhileNoSwitchHidesIt) {
  struct Case {
    uint32_t hideFlags;
    uint8_t autoHidden;
    bool visible;
  } cases[] = {{0, 0, true}, {1, 0, false}, {2, 0, false}, {3, 0, false}, {0, 1, false}, {0x100, 0, false}};
  for (const Case& c : cases) {
    TestWindow w;
    w.hideFlags = c.hideFlags;
    w.autoHidden = c.autoHidden;
    EXPECT_EQ(w.IsVisible(), c.visible) << c.hideFlags << "/" << int(c.autoHidden);
  }
  TestWindow w;
  // Each setter owns one bit, 1 for the first and 2 for the second, and leaves the other alone: 3
  // becomes 2, then 0.
  w.SetShown(false);
  w.SetShownSecondary(false);
  EXPECT_EQ(w.hideFlags, 3u);
  w.SetShown(true);
  EXPECT_EQ(w.hideFlags, 2u);
  w.SetShownSecondary(true);
  EXPECT_EQ(w.hideFlags, 0u);
}

TEST_F(WindowTest, HeldWindowNeverAutoHides) {
  // A new window is held by default, so neither a cursor far away nor 30 seconds on the clock may
  // hide it or mark anything dirty.
  TestWindow w;
  MoveCursor(-50, -50);
  bool changed = false;
  for (int i = 0; i < 3; ++i) {
    w.Update(&changed);
    clock.clock.Advance(10000);
  }
  EXPECT_FALSE(changed);
  EXPECT_TRUE(w.IsVisible());
  EXPECT_FALSE(DirtyTouched());
}

TEST_F(WindowTest, UnpinnedWindowWithoutAreaHidesAtOnceAndOnlyTheHoldByteBringsItBack) {
  TestWindow w;
  ASSERT_TRUE(w.Picture().Create(40, 30, 0));
  w.Picture().SetFrameCount(3);  // a strip: the bounds are one cell
  w.SetPosition(100, 200);
  // Releasing alone hides nothing. The update does that, here at once because the delay is 0.
  w.SetHold(false);
  MoveCursor(0, 0);
  bool changed = false;
  w.Update(&changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(w.autoHidden, 1);
  // The dirty area is the window's own place, using one cell of the strip: 30 rows in 3 frames are
  // 10 high, so it runs from (100, 200) to (140, 210).
  const auto& d = GetSystemParameter().dirtyRect;
  EXPECT_EQ(d.left, 100);
  EXPECT_EQ(d.top, 200);
  EXPECT_EQ(d.right, 140);
  EXPECT_EQ(d.bottom, 210);

  // Two of these points lie on the window itself. They do not bring it back, because only the show
  // area counts and an area of zero size contains no point.
  for (int x : {0, 100, 120}) {
    MoveCursor(x, 205);
    w.Update(&changed);
    EXPECT_FALSE(w.IsVisible());
  }
  const uint8_t one = 1;
  SaveReader in(&one, 1);
  // Loading a 1 pins the window and sets autoHidden to 0 in the same step, which SetHold alone
  // would not do.
  EXPECT_TRUE(w.LoadHoldState(in));
  EXPECT_TRUE(w.IsVisible());
  EXPECT_TRUE(w.IsHeld());
}

TEST_F(WindowTest, DelayCountsFromWhenTheAreaLastShowedTheWindow) {
  TestWindow w;
  w.autoHideDelay = 500;
  // The left and top edges belong to the area and the right and bottom ones do not, so (99, 49) is
  // its last point.
  w.showLeft = 10, w.showTop = 10, w.showRight = 100, w.showBottom = 50;
  w.SetHold(false);
  bool changed = false;

  MoveCursor(100, 20);  // the right edge is outside
  w.Update(&changed);
  EXPECT_EQ(w.autoHidden, 1);  // lastShownTime starts at 0, long past

  MoveCursor(99, 49);
  changed = false;
  w.Update(&changed);
  EXPECT_TRUE(changed);
  EXPECT_TRUE(w.IsVisible());
  // The show time is the clock's value when the window came back, and the delay is counted from
  // it.
  EXPECT_EQ(w.lastShownTime, 5000u);

  clock.clock.Advance(300);
  MoveCursor(50, 50);  // the bottom edge is outside
  w.Update(&changed);
  EXPECT_TRUE(w.IsVisible());
  // Now 5499, that is 499 ms after the showing and still short of 500. One millisecond more
  // reaches the delay and hides the window.
  clock.clock.Advance(199);
  w.Update(&changed);
  EXPECT_TRUE(w.IsVisible());
  clock.clock.Advance(1);
  changed = false;
  w.Update(&changed);
  EXPECT_TRUE(changed);
  EXPECT_FALSE(w.IsVisible());

  // Inside and shown: nothing moves the show time.
  MoveCursor(20, 20);
  // This update shows the window again at 5500. The later one finds it already shown and leaves
  // the time, so the delay runs from the showing and not from the last moment inside.
  w.Update(&changed);
  clock.clock.Advance(1000);
  w.Update(&changed);
  EXPECT_EQ(w.lastShownTime, 5500u);
}

TEST_F(WindowTest, RuleDoesNotRunWhileTheGameHidesTheWindow) {
  TestWindow w;
  w.SetHold(false);
  // The first half would hide the window if the rule ran, since it is released and has no delay.
  w.SetShown(false);
  bool changed = false;
  w.Update(&changed);
  EXPECT_EQ(w.autoHidden, 0);
  w.SetShown(true);
  // The second half tests the other direction: the cursor is inside the area, but the second
  // switch still hides the window, so autoHidden must not be cleared.
  w.autoHidden = 1;
  w.showRight = w.showBottom = 100;
  w.SetShownSecondary(false);
  MoveCursor(5, 5);
  w.Update(&changed);
  EXPECT_EQ(w.autoHidden, 1);
  EXPECT_FALSE(changed);
  EXPECT_FALSE(DirtyTouched());
}

TEST_F(WindowTest, PinningAnAutoHiddenWindowKeepsItHiddenUntilTheCursorComesBack) {
  TestWindow w;
  w.showRight = w.showBottom = 10;
  w.SetHold(false);
  MoveCursor(50, 50);
  bool changed = false;
  w.Update(&changed);
  ASSERT_FALSE(w.IsVisible());
  // Pinning stops a window from hiding but does not show it. The part of the rule that shows it
  // also runs for held windows, so the cursor must first enter the area.
  w.SetHold(true);
  w.Update(&changed);
  EXPECT_FALSE(w.IsVisible());
  MoveCursor(5, 5);
  w.Update(&changed);
  EXPECT_TRUE(w.IsVisible());
}

TEST_F(WindowTest, HoldByteRoundTripsAndAShortReadChangesNothing) {
  TestWindow w;
  SaveWriter out;
  w.SetHold(false);
  EXPECT_TRUE(w.SaveHoldState(out));
  ASSERT_EQ(out.Bytes(), std::vector<uint8_t>{0});

  TestWindow r;
  SaveReader in(out.Bytes());
  EXPECT_TRUE(r.LoadHoldState(in));
  EXPECT_FALSE(r.IsHeld());
  // The loader derives autoHidden as the opposite of the byte, so a 0 both releases and hides the
  // window.
  EXPECT_EQ(r.autoHidden, 1);  // a window saved unpinned starts hidden

  TestWindow s;
  // A reader with no bytes at all. The load fails before either flag is touched, so both keep
  // their defaults.
  SaveReader empty(nullptr, 0);
  EXPECT_FALSE(s.LoadHoldState(empty));
  EXPECT_TRUE(s.IsHeld());
  EXPECT_EQ(s.autoHidden, 0);
}

TEST_F(WindowTest, AutoHideSettingsFromTheLayout) {
  struct Case {
    const char16_t* autoHide;
    const char16_t* showArea;
    uint32_t delay;
    int32_t l, t, r, b;
  } cases[] = {
      {u"750", u"10, 20, 300, 40", 750, 10, 20, 310, 60},
      {nullptr, nullptr, 0, 0, 0, 0, 0},
      {u"0", u"0x10,5", 0, 16, 5, 16, 5},  // numbers before a missing comma stay
      {u"12", u"-5, -5, 10, 10", 12, -5, -5, 5, 5},
  };
  for (const Case& c : cases) {
    ConfigSection section;
    // The null entries leave the key out entirely, which is not the same as setting it to an empty
    // text.
    if (c.autoHide) section.Set(u"auto hide", c.autoHide);
    if (c.showArea) section.Set(u"show area", c.showArea);
    TestWindow w;
    EXPECT_TRUE(w.LoadAutoHideSettings(&section));
    EXPECT_EQ(w.autoHideDelay, c.delay);
    EXPECT_EQ(w.showLeft, c.l);
    EXPECT_EQ(w.showTop, c.t);
    EXPECT_EQ(w.showRight, c.r);
    EXPECT_EQ(w.showBottom, c.b);
  }
  TestWindow w;
  // No section at all is not an error: the call succeeds and the delay stays 0.
  EXPECT_TRUE(w.LoadAutoHideSettings(nullptr));
  EXPECT_EQ(w.autoHideDelay, 0u);
}

TEST_F(WindowTest, LaterButtonWinsAndAHiddenWindowReportsNone) {
  TestWindow w;
  std::vector<int32_t> drawn;
  // The squares overlap from 20 to 50, so the point (30, 30) hits both and must give 7, the button
  // added later.
  RectButton a(3, 0, 0, 50, 50, &drawn), b(7, 20, 20, 80, 80, &drawn);
  w.AddSystemButton(&a);
  // A null button is skipped, so the list holds two entries and later loops need no check.
  w.AddSystemButton(nullptr);
  w.AddSystemButton(&b);
  EXPECT_EQ(w.Buttons().size(), 2u);
  EXPECT_EQ(a.GetOwnerWindow(), &w);

  struct Case {
    int x, y;
    int32_t hovered;
  } cases[] = {{10, 10, 3}, {30, 30, 7}, {60, 60, 7}, {90, 90, -1}};
  for (const Case& c : cases) {
    MoveCursor(c.x, c.y);
    w.UpdateButtons(frame, back);
    EXPECT_EQ(w.GetHoveredButton(), c.hovered) << c.x;
  }
  MoveCursor(30, 30);
  w.UpdateButtons(frame, back);
  // Hiding masks the answer without erasing the record: 7 comes back once the window is visible
  // again, with no new hover test. ClearHoveredButton is what really drops it.
  w.SetShown(false);
  EXPECT_EQ(w.GetHoveredButton(), -1);
  w.SetShown(true);
  w.autoHidden = 1;
  EXPECT_EQ(w.GetHoveredButton(), -1);
  w.autoHidden = 0;
  EXPECT_EQ(w.GetHoveredButton(), 7);
  w.ClearHoveredButton();
  EXPECT_EQ(w.GetHoveredButton(), -1);

  w.DrawButtons(frame, 0, 0);
  // Buttons are drawn in the order they were added, so the one that wins the hover is also drawn
  // on top.
  EXPECT_EQ(drawn, (std::vector<int32_t>{3, 7}));
}

}  // namespace
