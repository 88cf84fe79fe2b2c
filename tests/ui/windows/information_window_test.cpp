// The information window: the calendar read from the day and time variables (special days,
// week and weekday, the digits of the day), placing, and names that resolve to nothing.
#include "ui/windows/information_window.h"

#include "support/script_builder.h"
#include "menu_window_fixture.h"

namespace {

// Widening char by char is enough here, since std::to_string gives just ASCII digits and a minus
// sign.
std::u16string Decimal(int v) {
  const std::string s = std::to_string(v);
  return std::u16string(s.begin(), s.end());
}

// Pictures are told apart by address, so this works only when the window passes its own members to
// DrawPicture and not copies. Whatever matches no member, such as the window's own image, is
// reported as "base".
std::string Name(const Recording<CInformationWindow>& w, const UDIB& p) {
  if (&p == &w.holdIcon.picture) return "hold";
  if (&p == &w.weekNumber) return "week";
  if (&p == &w.weekDay) return "weekday";
  if (&p == &w.dayDigit) return "digit";
  if (&p == &w.dayUnit) return "unit";
  if (&p == &w.specialDay) return "special";
  if (&p == &w.timeZone) return "time";
  return "base";
}

class InformationWindowTest : public MenuWindowTest {
 protected:
  void SetUp() override {
    MenuWindowTest::SetUp();
    // The two globals must exist in the script before a window loads, because the settings below
    // refer to them by name.
    testing_support::ScriptBuilder b;
    b.AddGlobal(u"@day");
    b.AddGlobal(u"@time");
    b.Label(u"boot");
    b.Command(42);
    b.ToOffset(4, u"boot");
    script = b.Build();
    GetSystemParameter().GetScript().Unload();
    ASSERT_TRUE(GetSystemParameter().GetScript().InitFromImage(script.data(), script.size()));
    ConfigSection* s = Section(u"information window");
    s->Set(u"base", u"*00FF00FF");
    // The numbers after the colour are the strip's frame count, then x and y: six frames at (1,
    // 2).
    s->Set(u"week no", u"*111111FF, 6, 1, 2");
    s->Set(u"week day", u"*222222FF, 7, 3, 4");
    s->Set(u"day no", u"*333333FF, 10, 30, 5");
    s->Set(u"day unit", u"*444444FF, 1, 40, 6");
    s->Set(u"day sp", u"*555555FF, 6, 7, 8");
    s->Set(u"time zone", u"*666666FF, 4, 9, 10");
    s->Set(u"day", u"@day");
    s->Set(u"time", u"@time");
    s->Set(u"hold icon", u"*FFFFFFFF");
    // Relative to the base position: 50 + 2 and 40 + 1 put the icon at (52, 41).
    s->Set(u"hold pos", u"2, 1");
    s->Set(u"base pos", u"50, 40");
    info.namer = Name;
  }
  void TearDown() override {
    GetSystemParameter().GetScript().Unload();
    MenuWindowTest::TearDown();
  }
  // Returns the script's own storage, so an assignment through it is what the window reads at its
  // next Draw. The name must exist, as the pointer is dereferenced unchecked.
  static int32_t& Var(const char16_t* name) { return *GetSystemParameter().GetScript().ReferVariable(name); }
  void Load(int border, int offset) {
    Section(u"information window")->Set(u"day sp border", Decimal(border));
    Section(u"information window")->Set(u"day no offset", Decimal(offset));
    ASSERT_TRUE(info.LoadImage(nullptr));
    info.SetShown(true);
  }

  std::vector<uint8_t> script;
  Recording<CInformationWindow> info;
};

TEST_F(InformationWindowTest, DrawsTheCalendarOfTheDay) {
  // These two lead the list for every day from 0 up. The hold icon shows frame 1 while the window
  // is pinned.
  const DrawnPicture base{"base", 0, 50, 40}, hold{"hold", 1, 52, 41};
  struct Case {
    int32_t day, border, offset;
    std::vector<DrawnPicture> expected;
  };
  // Day 14 with border 7 is special and shows frame 14 / 7 = 2 in place of week, weekday and
  // digits. Day 25 gives week 25 / 7 = 3, weekday 25 % 7 = 4, then digit 5 at x 30 and digit 2 at
  // 30 - 16 = 14. Border 0 turns special days off, offset 0 leaves the digits out, day 0 that is
  // not special has no calendar, and a negative day draws nothing.
  const Case cases[] = {
      {14, 7, 10, {base, hold, {"special", 2, 7, 8}}},
      {0, 7, 10, {base, hold, {"special", 0, 7, 8}}},
      {0, 0, 10, {base, hold}},
      {25, 0, -16,
       {base, hold, {"week", 3, 1, 2}, {"weekday", 4, 3, 4}, {"unit", 0, 40, 6}, {"digit", 5, 30, 5},
        {"digit", 2, 14, 5}}},
      {7, 5, 8, {base, hold, {"week", 1, 1, 2}, {"weekday", 0, 3, 4}, {"unit", 0, 40, 6}, {"digit", 7, 30, 5}}},
      {12, 0, 0, {base, hold, {"week", 1, 1, 2}, {"weekday", 5, 3, 4}, {"unit", 0, 40, 6}}},
      {-1, 7, 10, {}},
  };
  for (const Case& c : cases) {
    // A new window per case, because a picture can keep the frame chosen by an earlier draw.
    Recording<CInformationWindow> w;
    w.namer = Name;
    Section(u"information window")->Set(u"day sp border", Decimal(c.border));
    Section(u"information window")->Set(u"day no offset", Decimal(c.offset));
    ASSERT_TRUE(w.LoadImage(nullptr));
    w.SetShown(true);
    Var(u"@day") = c.day;
    Var(u"@time") = 0;
    w.Draw(target, 0, 0);
    EXPECT_EQ(w.drawn, c.expected) << "day " << c.day << " border " << c.border << " offset " << c.offset;
  }
}

TEST_F(InformationWindowTest, DigitsStepFromTheDrawOrigin) {
  Load(0, 10);
  Var(u"@day") = 103;
  info.Draw(target, 100, 1);
  std::vector<DrawnPicture> digits;
  for (const DrawnPicture& d : info.drawn)
    if (d.name == "digit") digits.push_back(d);
  // Units come first: 3 at 100 + 30, then 0 and 1 a further 10 pixels right each time, with y at 1
  // + 5.
  const std::vector<DrawnPicture> expected = {{"digit", 3, 130, 6}, {"digit", 0, 140, 6}, {"digit", 1, 150, 6}};
  EXPECT_EQ(digits, expected);
}

TEST_F(InformationWindowTest, TimeOfDayShowsFromFrameOneAndAloneWithoutADay) {
  Load(7, 10);
  // A negative day suppresses base, hold icon and calendar, which leaves the time picture to be
  // seen alone.
  Var(u"@day") = -3;
  for (int32_t t : {0, -2}) {
    Var(u"@time") = t;
    info.drawn.clear();
    info.Draw(target, 0, 0);
    EXPECT_TRUE(info.drawn.empty()) << t;
  }
  Var(u"@time") = 2;
  info.Draw(target, 0, 0);
  EXPECT_EQ(info.drawn, (std::vector<DrawnPicture>{{"time", 2, 9, 10}}));
  // Beyond the strip the frame shown before stays.
  Var(u"@time") = 9;
  info.drawn.clear();
  info.Draw(target, 0, 0);
  EXPECT_EQ(info.drawn, (std::vector<DrawnPicture>{{"time", 2, 9, 10}}));
}

TEST_F(InformationWindowTest, VariablesAreReadLiveAndUnknownNamesGiveNothing) {
  Load(0, 10);
  EXPECT_EQ(info.dayVariable, &Var(u"@day"));
  Var(u"@day") = 3;
  info.Draw(target, 0, 0);
  // Base, hold icon, week, weekday, unit and the single digit 3.
  EXPECT_EQ(info.drawn.size(), 6u);

  Section(u"information window")->Set(u"day", u"@nosuch");
  Section(u"information window")->Set(u"time", u"");
  // The names are resolved in LoadImage, so the changed settings need a newly loaded window.
  Recording<CInformationWindow> w;
  w.namer = Name;
  ASSERT_TRUE(w.LoadImage(nullptr));
  w.SetShown(true);
  EXPECT_EQ(w.dayVariable, nullptr);
  EXPECT_EQ(w.timeVariable, nullptr);
  w.Draw(target, 0, 0);
  EXPECT_TRUE(w.drawn.empty());
}

TEST_F(InformationWindowTest, MovingTheWindowLeavesTheCalendarInPlace) {
  Load(0, 10);
  info.SetPosition(-5, 6);
  EXPECT_EQ(info.Picture().offsetX, -5);
  // The icon keeps its (2, 1) distance from the window: -5 + 2 = -3 and 6 + 1 = 7. The calendar
  // pictures keep their layout coordinates.
  EXPECT_EQ(info.holdIcon.picture.offsetX, -3);
  EXPECT_EQ(info.holdIcon.picture.offsetY, 7);
  EXPECT_EQ(info.weekNumber.offsetX, 1);
  EXPECT_EQ(info.timeZone.offsetY, 10);
}

TEST_F(InformationWindowTest, LayoutWithoutBaseFails) {
  Section(u"information window")->Set(u"base", u"nosuchpicture");
  EXPECT_FALSE(info.LoadImage(nullptr));
  // Now the whole section is gone, which must fail in the same way as a base picture that can't be
  // found.
  GetConfiguration().Clear();
  EXPECT_FALSE(info.LoadImage(nullptr));
}

}  // namespace
