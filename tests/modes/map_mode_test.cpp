// The map-information file and the map on small fixtures: the event icons chosen by threshold,
// hidden by their B variable and placed by their codes, the icon positions of a place, damaged
// files that show the map without events, and the map's hover, opened place, buttons and
// decision with and without a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/dib.h"
#include "modes/map_mode.h"
#include "resources/resource_manager.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"
#include "support/bmp_builder.h"
#include "support/graphics_fixtures.h"
#include "support/map_info_builder.h"
#include "support/script_builder.h"
#include "support/temp_dir.h"

using testing_support::At;
using testing_support::BuildMapInfo;
using testing_support::MapCode;
using testing_support::MapInfo;

namespace {

// The target and the full-size pictures share this size, so a map coordinate is also a pixel
// coordinate in the checks.
constexpr int kW = 40, kH = 30;
// One colour per picture or frame lets a single pixel tell what was drawn. The "base over" and
// "base on" pictures both use kOver, so that colour does not tell them apart.
constexpr uint32_t kBase = 0xFF101010, kOver = 0xFF808080, kIcon = 0xFF0000C0, kIconLit = 0xFF0000F0;

// Records the names of system sounds in order and drops music, so a test can count what the map
// played. The name is copied into a string, so the caller's pointer need not outlive the call.
class SilentModeSound final : public IModeSound {
 public:
  void PlaySystemSound(const char16_t* name) override { sounds.push_back(name); }
  void PlayMusic(const char16_t*, float, bool) override {}
  std::vector<std::u16string> sounds;
};

// Gives a test a script with the variables, a folder of pictures and a filled "map phase" section.
// The script image is a member, so its bytes outlive the Unload in TearDown.
class MapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetModeSound(&sound);
    GetConfiguration().Clear();
    testing_support::ScriptBuilder b;
    // The variables named by the map information have to exist in the script: a file whose event
    // names the undeclared "#nobody" is treated as damaged below.
    for (const char16_t* name : {u"#tz", u"#a1", u"#b1", u"#a2", u"#b2", u"#res", u"#day"}) b.AddLocal(name);
    b.Label(u"boot");
    b.Command(42);
    script = b.Build();
    CScript& s = GetSystemParameter().script;
    s.Unload();
    ASSERT_TRUE(s.InitFromImage(script.data(), script.size()));
    saved = {GetSystemParameter().mouseX, GetSystemParameter().mouseY};
    Write("m_base", testing_support::MakeBmp32(kW, kH, kBase));
    Write("m_over", testing_support::MakeBmp32(kW, kH, kOver));
    Write("m_on", testing_support::MakeBmp32(kW, kH, kOver));
    // Place 0 at (0..9, 0..9), place 1 at (10..19, 0..9); the rest 0xFF (nothing).
    Write("m_hit", testing_support::MakeHitTable(kW, kH, {{0, 0, 40, 30, 0xFF}, {0, 0, 10, 10, 0}, {10, 0, 10, 10, 1}}));
    Strip("m_icon", 2, 2, {kIcon, kIconLit});
    Strip("m_next", 4, 4, {0xFF00A000, 0xFF00F000, 0xFF004000, 0xFF002000});
    Write("m_next_hit", testing_support::MakeHitTable(4, 4, {{0, 0, 4, 4, 1}}));
    Write("plase_1", testing_support::MakeBmp32(1, 1, 0xFFFFFFFF));
    Write("plase_2", testing_support::MakeBmp32(1, 1, 0xFFFFFFFF));
    section = GetConfiguration().GetOrCreateSection(u"map phase");
    section->Set(u"base", u"m_base");
    section->Set(u"base over", u"m_over");
    section->Set(u"base on", u"m_on");
    section->Set(u"hit table", u"m_hit");
    // Puts the button's corner at (30, 20). The picture is 4 x 4, so the cursor at (31, 21) in a
    // later test is inside it, and the button overlaps neither place.
    section->Set(u"next time", u"m_next, 4, 30, 20");
    target.Create(kW, kH, 0);
  }
  void TearDown() override {
    // The sound object is a member of the fixture, so the global pointer to it must be cleared
    // before the fixture is destroyed. The other lines likewise undo global state that would leak
    // into the next test.
    SetModeSound(nullptr);
    GetConfiguration().Clear();
    GetSystemParameter().script.Unload();
    ResetResourceManagerForTesting();
    GetSystemParameter().mouseX = saved.first;
    GetSystemParameter().mouseY = saved.second;
    GetSystemParameter().frameChanged = 0;
  }
  void Write(const std::string& name, const std::vector<uint8_t>& bmp) {
    dir.WriteFile("graphics/system/" + name + ".bmp", bmp);
    // Drops what the resource manager holds from before the write, so a later lookup starts from
    // the files as they are now.
    ResetResourceManagerForTesting();
  }
  // A w x h picture of `frames` frames stacked, each of one colour.
  void Strip(const std::string& name, int w, int frames, const std::vector<uint32_t>& colours) {
    std::vector<uint32_t> px;
    // Rows run from the last to the first because a bitmap stores its bottom row first. Frames are
    // w rows high: for w = 2 and two frames, y = 3 and 2 take colour 1 and y = 1 and 0 take colour
    // 0, which puts frame 0 on top.
    for (int y = w * frames - 1; y >= 0; --y)
      for (int x = 0; x < w; ++x) px.push_back(colours[static_cast<std::size_t>(y / w)]);
    Write(name, testing_support::MakeBmp32(w, w * frames, px));
  }
  static int32_t& Var(const char16_t* name) { return *GetSystemParameter().script.ReferVariable(name); }
  static void Cursor(int x, int y) {
    GetSystemParameter().mouseX = x;
    GetSystemParameter().mouseY = y;
  }

  // Two time zones (values 1 and 2), two places, event 1 at place 1 (thresholds 0, 10, 20),
  // event 2 at place 2; results into #res.
  static MapInfo TwoEvents() {
    MapInfo info;
    info.timeZoneVariable = "#tz";
    info.timeZones = {1, 2};
    info.icons = {"m_icon", "null"};
    // The pairs are offsets from the place's own point, grouped by how many icons it shows. One
    // icon uses the first pair, two icons use the second and third, so at place 1 they land at (2,
    // 2) and (6, 2). Place 2 has a pair for a single icon and must not get two.
    info.places = {{2, 2, {{1, 1}, {0, 0}, {4, 0}}}, {12, 2, {{0, 0}}}};
    // A code gives the icon number and then the place number, both counted from 1, and an item has
    // one code per time zone. With A = 5 in the second zone, event 1 uses MapCode(2, 1): icon 2 at
    // place 1. The zeros belong to the closing item and show nothing.
    info.events = {{"#a1", "#b1", {{0, {MapCode(1, 1), MapCode(2, 1)}}, {10, {MapCode(1, 1), MapCode(1, 2)}}, {20, {0, 0}}}},
                   {"#a2", "#b2", {{0, {MapCode(1, 2), MapCode(1, 1)}}, {10, {0, 0}}}}};
    info.results = {"#res"};
    return info;
  }
  void UseFile(const std::vector<uint8_t>& bytes) {
    dir.WriteFile("map.dat", bytes);
    section->Set(u"outsource", u"map.dat");
  }

  testing_support::TempDir dir;
  SilentModeSound sound;
  std::vector<uint8_t> script;
  ConfigSection* section = nullptr;
  UDIB target;
  std::pair<int, int> saved;
};

int32_t IconsAt(const UEXMapConfiguration& info, int place) {
  return static_cast<int32_t>(info.GetPlaceIcons(place).size());
}

TEST_F(MapTest, TheItemIsTheLastThresholdNotAboveAAndTheLastItemOnlyClosesTheRange) {
  const std::vector<uint8_t> bytes = BuildMapInfo(TwoEvents());
  struct Case {
    int32_t a, tz;
    int place0, place1;
  } cases[] = {{15, 1, 1, 0}, {15, 2, 0, 1}, {5, 2, 1, 0}, {20, 1, 0, 0}, {99, 1, 0, 0}, {-1, 1, 0, 0}};
  // With A = 15 the item of threshold 10 applies, as 10 <= 15 < 20. Zone value 1 picks its first
  // code, place 1, and value 2 its second, place 2. A = 20 and 99 reach the closing item and A =
  // -1 lies below the first threshold, so these show nothing.
  for (const Case& c : cases) {
    UEXMapConfiguration info;
    ASSERT_TRUE(info.Parse(bytes.data(), bytes.size()));
    Var(u"#a1") = c.a;
    Var(u"#a2") = 50;  // event 2 is past its range
    Var(u"#tz") = c.tz;
    ASSERT_TRUE(info.Update()) << c.a;
    EXPECT_EQ(IconsAt(info, 0), c.place0) << c.a << " " << c.tz;
    EXPECT_EQ(IconsAt(info, 1), c.place1) << c.a << " " << c.tz;
    if (c.place0 + c.place1) {
      EXPECT_EQ(info.GetPlaceIcons(c.place0 ? 0 : 1)[0].event, 1);
    }
  }
}

TEST_F(MapTest, AnEventWhoseBIsSetShowsNoIconUntilTheScriptClearsIt) {
  const std::vector<uint8_t> bytes = BuildMapInfo(TwoEvents());
  UEXMapConfiguration info;
  ASSERT_TRUE(info.Parse(bytes.data(), bytes.size()));
  Var(u"#tz") = 1;
  Var(u"#a2") = 0;
  Var(u"#b2") = 1;
  // Takes event 1 past its range, so whatever appears at place 2 must come from event 2.
  Var(u"#a1") = 99;
  ASSERT_TRUE(info.Update());
  EXPECT_EQ(IconsAt(info, 1), 0);
  Var(u"#b2") = 0;
  // The same object is updated again without a new Parse, so Update has to read the variables
  // afresh and rebuild the icons.
  ASSERT_TRUE(info.Update());
  ASSERT_EQ(IconsAt(info, 1), 1);
  EXPECT_EQ(info.GetPlaceIcons(1)[0].event, 2);
  EXPECT_EQ(info.GetPlaceIcons(1)[0].picture.frameCount, 2u);
}

TEST_F(MapTest, TwoIconsAtAPlaceUseItsSecondAndThirdPositions) {
  const std::vector<uint8_t> bytes = BuildMapInfo(TwoEvents());
  UEXMapConfiguration info;
  ASSERT_TRUE(info.Parse(bytes.data(), bytes.size()));
  Var(u"#tz") = 2;  // event 1 (A = 0) and event 2 (A = 0) both at place 1
  ASSERT_TRUE(info.Update());
  ASSERT_EQ(IconsAt(info, 0), 2);
  int32_t x = -1, y = -1;
  ASSERT_TRUE(info.GetIconPosition(0, 0, x, y));
  // GetIconPosition gives the offset within the place, without the place's own (2, 2). The icon
  // index must be below the number of icons shown now, which is why index 2 fails.
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0));
  ASSERT_TRUE(info.GetIconPosition(0, 1, x, y));
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(4, 0));
  EXPECT_FALSE(info.GetIconPosition(0, 2, x, y));
  EXPECT_FALSE(info.GetIconPosition(2, 0, x, y));
  // Place 2 has a single pair; it shows no icon now, so no position is asked of it.
  EXPECT_FALSE(info.GetIconPosition(1, 0, x, y));
}

TEST_F(MapTest, WithoutTimeZonesTheMapOpensAtAnyValueAndAZoneOutsideTheTableShowsNoEvent) {
  MapInfo none = TwoEvents();
  none.timeZones.clear();
  std::vector<uint8_t> bytes = BuildMapInfo(none);
  UEXMapConfiguration info;
  ASSERT_TRUE(info.Parse(bytes.data(), bytes.size()));
  Var(u"#tz") = 12345;
  EXPECT_TRUE(info.Update());
  // The file still names "#tz", but without a table of zones the variable counts as absent and its
  // value cannot matter.
  EXPECT_FALSE(info.HasTimeZoneVariable());

  bytes = BuildMapInfo(TwoEvents());
  for (int32_t value : {-1, 3}) {
    UEXMapConfiguration zoned;
    ASSERT_TRUE(zoned.Parse(bytes.data(), bytes.size()));
    Var(u"#tz") = value;
    // Starts at 7 so that the -1 afterwards must have been written by Update, which resets the
    // results even when no zone matches.
    Var(u"#res") = 7;
    EXPECT_TRUE(zoned.Update()) << value;
    EXPECT_EQ(zoned.TimeZoneIndex(), -1);
    EXPECT_EQ(IconsAt(zoned, 0) + IconsAt(zoned, 1), 0);
    EXPECT_EQ(Var(u"#res"), -1);
  }
}

TEST_F(MapTest, AnIconNumberPastTheListIsRefusedAndACodeTimeZonePastTheItemIsSkipped) {
  MapInfo info = TwoEvents();
  info.events[0].items[0].codes = {MapCode(5, 1), MapCode(5, 1)};
  info.events[1].items[0].codes = {MapCode(1, 2)};  // no code for the second time zone
  const std::vector<uint8_t> bytes = BuildMapInfo(info);
  UEXMapConfiguration map;
  ASSERT_TRUE(map.Parse(bytes.data(), bytes.size()));
  Var(u"#a1") = 0;
  Var(u"#tz") = 1;
  EXPECT_FALSE(map.Update());
  // Moves event 1 to its closing item, so the bad icon number is no longer reached. The refusal
  // thus depends on the item chosen by the variables and not on the file as a whole, which Parse
  // accepted.
  Var(u"#a1") = 99;
  Var(u"#tz") = 2;
  EXPECT_TRUE(map.Update());
  EXPECT_EQ(IconsAt(map, 1), 0);
  UDIB surface;
  EXPECT_FALSE(map.LoadIcon(surface, -1));
  EXPECT_FALSE(map.LoadIcon(surface, 0));
  // Icon numbers start at 1, so 0 and -1 are refused. Number 2 is the "null" entry, and it still
  // loads a picture one pixel wide instead of failing.
  ASSERT_TRUE(map.LoadIcon(surface, 2));
  EXPECT_EQ(surface.Width(), 1);
}

TEST_F(MapTest, ADamagedFileIsRefusedAndLeavesNoPlaceNoEventAndNoTimeZone) {
  const std::vector<uint8_t> good = BuildMapInfo(TwoEvents());
  MapInfo unknown = TwoEvents();
  unknown.events[1].b = "#nobody";
  std::vector<uint8_t> counted = good;
  counted[16 + 4] = 0x80;  // the time-zone count after "#tz\0"
  // Keeps the 16 signature bytes and follows them with a string that has no terminator, so the
  // reader must stop at the end of the buffer.
  std::vector<uint8_t> endless(good.begin(), good.begin() + 16);
  endless.insert(endless.end(), 300, 'x');
  const std::vector<std::vector<uint8_t>> damaged = {
      std::vector<uint8_t>(good.begin(), good.end() - 3), std::vector<uint8_t>(good.begin(), good.begin() + 17),
      counted, endless, BuildMapInfo(unknown)};
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    UEXMapConfiguration info;
    // A damaged body still counts as loaded: Parse returns true but leaves the information empty,
    // which lets the map open without events. A wrong or short signature makes Parse return false
    // instead.
    EXPECT_TRUE(info.Parse(damaged[i].data(), damaged[i].size())) << i;
    EXPECT_TRUE(info.IsLoaded()) << i;
    EXPECT_EQ(info.PlaceCount() + info.EventCount() + info.TimeZoneCount(), 0) << i;
    EXPECT_TRUE(info.Update()) << i;
  }
  std::vector<uint8_t> signature = good;
  signature[15] = '!';
  UEXMapConfiguration info;
  EXPECT_FALSE(info.Parse(signature.data(), signature.size()));
  EXPECT_FALSE(info.Parse(good.data(), 15));
  EXPECT_FALSE(info.Load(u"missing.dat"));
  // Every cut of a good file is read without going past its end.
  for (std::size_t n = 16; n < good.size(); ++n) {
    UEXMapConfiguration cut;
    EXPECT_TRUE(cut.Parse(good.data(), n));
    EXPECT_EQ(cut.EventCount(), 0) << n;
  }
}

TEST_F(MapTest, AnOpenedPlaceOffersItsIconsAndThePickedEventIsTheResult) {
  UseFile(BuildMapInfo(TwoEvents()));
  CMapMode map;
  Var(u"#tz") = 2;
  Var(u"#a1") = 0;
  Var(u"#a2") = 0;
  Var(u"#res") = 9;
  ASSERT_TRUE(map.Open(target));
  // Opening sets the result to -1, so a map left without a pick does not keep the old 9.
  EXPECT_EQ(Var(u"#res"), -1);
  EXPECT_EQ(At(target, 5, 5), kBase);
  Cursor(5, 5);
  map.Update(target);
  EXPECT_EQ(map.GetHovered(), 0);
  EXPECT_EQ(At(target, 30, 5), kBase);
  EXPECT_EQ(At(target, 9, 9), kOver);
  EXPECT_EQ(At(target, 6, 2), kIcon);  // event 2, icon 1 at place (2, 2) + (4, 0)
  // The place has icons, so the first decision opens it and returns false, because no result
  // exists yet. The hovered item counts as spent until the next Update, and the button is disabled
  // while the place is open.
  EXPECT_FALSE(map.Decide());
  EXPECT_TRUE(map.IsPlaceOpen());
  EXPECT_EQ(map.GetHovered(), IExtraSystemMode::kItemSpent);
  EXPECT_EQ(map.GetButton(0).frame, CMapMode::kDisabledFrame);
  Cursor(7, 3);  // icon 1 at (2, 2) + (4, 0), 2 x 2
  map.Update(target);
  // Once the place is open, the hovered number is an index into its icons and no longer a place.
  // Icon 1 belongs to event 2, and the result receives that event number.
  EXPECT_EQ(map.GetHovered(), 1);
  EXPECT_EQ(At(target, 7, 3), kIconLit);
  EXPECT_TRUE(map.Decide());
  EXPECT_EQ(Var(u"#res"), 2);
  map.ClosePlace();
  EXPECT_FALSE(map.IsPlaceOpen());
  EXPECT_EQ(map.GetButton(0).frame, 0u);
}

TEST_F(MapTest, NextTimeEndsTheMapWithTheResultsAtMinusOneAndAnEmptyPlaceDoesNothing) {
  UseFile(BuildMapInfo(TwoEvents()));
  CMapMode map;
  Var(u"#tz") = 1;
  Var(u"#a1") = 99;
  Var(u"#a2") = 99;
  ASSERT_TRUE(map.Open(target));
  Cursor(15, 5);
  map.Update(target);
  EXPECT_EQ(map.GetHovered(), 1);
  // Both events are past their range, so the place has no icon to offer. The decision is refused
  // and the place stays closed, so the map remains usable for the button below.
  EXPECT_FALSE(map.Decide());
  EXPECT_FALSE(map.IsPlaceOpen());
  Cursor(31, 21);
  map.Update(target);
  EXPECT_EQ(map.GetHovered(), CMapMode::kNextTime);
  EXPECT_EQ(map.GetButton(0).frame, 1u);
  // The count covers both hovers and the refused decision, so exactly one of these steps made a
  // sound.
  ASSERT_EQ(sound.sounds.size(), 1u);
  EXPECT_EQ(sound.sounds[0], u"check");
  EXPECT_TRUE(map.Decide());
  EXPECT_EQ(Var(u"#res"), -1);
}

TEST_F(MapTest, WithoutAFileThePlaceIsTheResultAndADamagedFileStillShowsTheMap) {
  section->Set(u"result0", u"#res");
  section->Set(u"plase0 base pos", u"0, 0");
  CMapMode plain;
  ASSERT_TRUE(plain.Open(target));
  Cursor(15, 5);
  plain.Update(target);
  EXPECT_TRUE(plain.Decide());
  // Without map information the result is the place index counted from 0, so the second place
  // gives 1. The decision ends the map at once, with no step of opening the place.
  EXPECT_EQ(Var(u"#res"), 1);

  std::vector<uint8_t> bytes = BuildMapInfo(TwoEvents());
  bytes.resize(bytes.size() - 5);
  UseFile(bytes);
  CMapMode damaged;
  ASSERT_TRUE(damaged.Open(target));
  EXPECT_EQ(damaged.Information().EventCount(), 0);
  Cursor(5, 5);
  damaged.Update(target);
  // With the information emptied, the hovered place is decided directly, as in the case without a
  // file.
  EXPECT_TRUE(damaged.Decide());
}

TEST_F(MapTest, AMissingFileOrHitTableKeepsTheMapShut) {
  // A named file that does not exist keeps the map shut, unlike a damaged one, which opens without
  // events.
  section->Set(u"outsource", u"nowhere.dat");
  CMapMode map;
  EXPECT_FALSE(map.Open(target));
  section->Set(u"outsource", u"");
  section->Set(u"hit table", u"m_missing");
  EXPECT_FALSE(map.Open(target));
}

}  // namespace
