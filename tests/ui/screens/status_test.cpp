// UStatus on a small layout over a script with a few variables: the items drawn at each opening
// by their expressions, the buttons that cannot be chosen, hover and its sounds, and the limits
// on what a layout can ask for.
#include "ui/screens/status.h"

#include <string>
#include <vector>

#include "screen_fixture.h"
#include "script/script.h"
#include "support/graphics_fixtures.h"
#include "support/script_builder.h"

using testing_support::At;

namespace {

constexpr uint32_t kBackdrop = 0xFF111111, kBase = 0xFF202020;
constexpr uint32_t kButton[3] = {0xFF505050, 0xFF606060, 0xFF707070};
const std::u16string kLongName = u"#" + std::u16string(299, u'x');
const std::u16string kCutName = u"#" + std::u16string(254, u'x');

uint32_t ItemColour(int i) { return 0xFF800000u + static_cast<uint32_t>(i); }

// The seven buttons at y = 40, in the order of their ids.
constexpr struct {
  const char16_t* key;
  int x;
  int32_t id;
} kButtons[] = {{u"save mode", 40, 112},  {u"load mode", 43, 113},   {u"config mode", 46, 114},
                {u"status mode", 49, 115}, {u"back button", 52, 125}, {u"title button", 55, 126},
                {u"exit button", 58, 127}};

std::u16string Wide(const std::string& s) { return {s.begin(), s.end()}; }

class StatusTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    GetSystemParameter().objectManager = nullptr;
    testing_support::ScriptBuilder b;
    for (const char16_t* name : {u"#flag", u"#a", u"#b"}) b.AddLocal(name);
    b.AddLocal(kLongName);
    b.AddLocal(kCutName);
    b.AddGlobal(u"@count");
    b.Label(u"boot");
    b.Command(42);
    image = b.Build();
    CScript& script = GetSystemParameter().script;
    script.Unload();
    ASSERT_TRUE(script.InitFromImage(image.data(), image.size()));

    Solid("st_base", kGameW, kGameH, kBase);
    Strip("st_btn3", 2, 2, {kButton[0], kButton[1], kButton[2]});
    std::vector<HitRect> hits;
    for (const auto& b : kButtons) hits.push_back({b.x, 40, 2, 2, static_cast<uint8_t>(b.id)});
    hits.push_back({0, 30, 2, 2, 200});
    HitTable("st_hit", kGameW, kGameH, hits);
    ConfigSection& s = Section(u"status screen");
    s.Set(u"base", u"st_base");
    s.Set(u"hit table", u"st_hit");
    for (const auto& b : kButtons) s.Set(b.key, (u"st_btn3, 3, " + Wide(std::to_string(b.x)) + u", 40").c_str());
    // Item i is a 2 x 2 picture at (3i, 0).
    const std::u16string expressions[] = {u", #flag", u", #a==1", u", #a == 1", u", #a#b", u"",
                                          u", @count++", u", " + kLongName, u",\t#a++,#b"};
    for (int i = 0; i < 8; ++i) Item(i, expressions[i]);
    for (UDIB* surface : {&backdrop, &canvas, &spare, &frame}) surface->Create(kGameW, kGameH, kBackdrop);
  }
  void TearDown() override {
    GetSystemParameter().script.Unload();
    ScreenTest::TearDown();
  }
  void Item(int i, const std::u16string& tail) {
    const std::string name = "st_item" + std::to_string(i);
    Solid(name, 2, 2, ItemColour(i));
    Section(u"status screen")
        .Set(Wide("item" + std::to_string(i)).c_str(),
             (Wide(name + ", 1, " + std::to_string(3 * i) + ", 0") + tail).c_str());
  }
  static int32_t& Var(const std::u16string& name) { return *GetSystemParameter().script.ReferVariable(name.c_str()); }
  void OpenAndDraw() {
    ASSERT_TRUE(status.Open(kScreenStatus, &backdrop, &canvas, &spare));
    status.Update(frame);
  }
  void HoverAt(int x, int y) {
    MoveCursor(x, y);
    status.Update(frame);
  }
  std::vector<bool> Drawn() const {
    std::vector<bool> out;
    for (int i = 0; i < 8; ++i) out.push_back(At(canvas, 3 * i, 0) == ItemColour(i));
    return out;
  }

  std::vector<uint8_t> image;
  UDIB backdrop, canvas, spare, frame;
  UStatus status;
};

TEST_F(StatusTest, ReadsItsItemsWithTheFifthValueAsTheExpression) {
  OpenAndDraw();
  ASSERT_EQ(status.ItemCount(), 8u);
  const std::u16string expected[] = {u"#flag", u"#a==1", u"#a", u"#a#b", u"", u"@count++", kLongName, u"#a++"};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(status.ItemExpression(i), expected[i]) << i;
  EXPECT_EQ(OpenScreenId(GetPlayFlags().current), static_cast<uint32_t>(kScreenStatus));
  EXPECT_EQ(At(frame, 30, 20), kBase);
}

TEST_F(StatusTest, ItemsAreDrawnWhenTheirExpressionsAreNonZeroAtEachOpening) {
  const struct {
    const char* name;
    int32_t flag, a, b, longValue, count;
    std::vector<bool> drawn;
  } cases[] = {
      // flag, #a==1, #a, #a#b (#a), nothing, @count++ (the new value), the long name, #a++
      {"all zero", 0, 0, 0, 0, -1, {false, false, false, false, false, false, false, true}},
      {"flag and a = 1", 5, 1, 0, 0, 0, {true, true, true, true, false, true, false, true}},
      {"a = 2", 0, 2, 9, 0, 0, {false, false, true, true, false, true, false, true}},
      {"a = -1", 0, -1, 0, 7, 0, {false, false, true, true, false, true, true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.Create(kGameW, kGameH, 0);
    Var(u"#flag") = c.flag;
    Var(u"#a") = c.a;
    Var(u"#b") = c.b;
    Var(kLongName) = c.longValue;
    Var(kCutName) = 1;  // a name cut at 255 characters would read this one
    Var(u"@count") = c.count;
    OpenAndDraw();
    EXPECT_EQ(Drawn(), c.drawn);
    // Evaluations may write: the increments happened once, at this opening.
    EXPECT_EQ(Var(u"@count"), c.count + 1);
    EXPECT_EQ(Var(u"#a"), c.a + 1);
    // The page does not follow the variables while it is open.
    Var(u"#flag") = c.flag ? 0 : 1;
    HoverAt(52, 40);
    EXPECT_EQ(Drawn(), c.drawn);
  }
}

TEST_F(StatusTest, WithoutItemZeroThereAreNoItems) {
  GetConfiguration().Clear();
  Item(1, u", 1");
  OpenAndDraw();
  EXPECT_EQ(status.ItemCount(), 0u);
}

TEST_F(StatusTest, ButtonsThatCannotBeChosenKeepFrameTwoAndSelectNothing) {
  const struct {
    const char* name;
    int coreMode;
    uint32_t flags;
    bool saveOff, loadOff;
  } cases[] = {{"play", 1, 0, false, false}, {"title", 6, 0, true, false}, {"replay", 1, kPlayReplay, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GetSystemParameter().coreMode = c.coreMode;
    GetPlayFlags().current = c.flags;
    MoveCursor(0, 47);
    OpenAndDraw();
    EXPECT_EQ(At(frame, 49, 40), kButton[2]) << "status mode, always";
    EXPECT_EQ(At(frame, 46, 40), kButton[0]) << "config mode, never";
    EXPECT_EQ(At(frame, 40, 40), kButton[c.saveOff ? 2 : 0]);
    EXPECT_EQ(At(frame, 43, 40), kButton[c.loadOff ? 2 : 0]);
    HoverAt(49, 40);
    EXPECT_EQ(status.GetSelectedId(), -1);
    HoverAt(40, 40);
    EXPECT_EQ(status.GetSelectedId(), c.saveOff ? -1 : 112);
    EXPECT_EQ(At(frame, 40, 40), kButton[c.saveOff ? 2 : 1]);
    HoverAt(43, 40);
    EXPECT_EQ(status.GetSelectedId(), c.loadOff ? -1 : 113);
    HoverAt(46, 40);
    EXPECT_EQ(status.GetSelectedId(), 114);
    EXPECT_EQ(At(frame, 46, 40), kButton[1]);
    EXPECT_EQ(At(frame, 40, 40), kButton[c.saveOff ? 2 : 0]);
    // The screen acts on nothing: the core carries the id out.
    EXPECT_FALSE(status.Act());
    EXPECT_EQ(status.GetSelectedId(), 114);
    GetPlayFlags().current = 0;
  }
}

TEST_F(StatusTest, CheckSoundsWhenTheHoveredControlChangesButNotFirstAfterOpening) {
  MoveCursor(52, 40);
  OpenAndDraw();
  EXPECT_EQ(status.GetSelectedId(), 125);
  EXPECT_TRUE(sound.sounds.empty());
  GetSystemParameter().frameChanged = 0;
  HoverAt(53, 41);  // the same control: nothing redrawn
  EXPECT_EQ(GetSystemParameter().frameChanged, 0);
  HoverAt(55, 40);
  EXPECT_EQ(status.GetSelectedId(), 126);
  EXPECT_EQ(sound.sounds, std::vector<std::u16string>{u"check"});
  HoverAt(0, 30);  // a hit-table value of 200 reads as -56
  EXPECT_EQ(status.GetSelectedId(), -56);
  HoverAt(20, 20);
  EXPECT_EQ(status.GetSelectedId(), -1);
  EXPECT_EQ(sound.sounds.size(), 2u);
}

TEST_F(StatusTest, TheLayoutCannotAskForMoreThanItCanHold) {
  // Items beyond the limit are not read.
  for (int i = 8; i < UStatus::kMaxItems + 20; ++i)
    Section(u"status screen").Set(Wide("item" + std::to_string(i)).c_str(), u"*FF0000FF, 1, 0, 0, 1");
  // Strips with fewer frames than the screen shows are refused: nothing of them is drawn.
  Section(u"status screen").Set(u"save mode", u"st_btn3, 2, 40, 40");
  Section(u"status screen").Set(u"back button", u"st_btn3, 1, 52, 40");
  GetSystemParameter().coreMode = 6;  // the save-mode button cannot be chosen in the title
  OpenAndDraw();
  EXPECT_EQ(status.ItemCount(), static_cast<std::size_t>(UStatus::kMaxItems));
  EXPECT_NE(At(frame, 40, 40), kButton[0]);
  EXPECT_NE(At(frame, 52, 40), kButton[0]);
  HoverAt(40, 40);
  EXPECT_EQ(status.GetSelectedId(), -1) << "still not selectable without its picture";
  HoverAt(52, 40);
  EXPECT_EQ(status.GetSelectedId(), 125) << "the hit table still has the back button";
}

}  // namespace
