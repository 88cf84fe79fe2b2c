// The sample story's way home, after its card choice, played with the mouse on the headless
// display: the custom map's button under the cursor lights in the frame and a click on it takes
// the story down its road, the town map lights the place under the cursor and opens it onto its
// event icon, whose click tells of that event; a slot saved on either through the save screen,
// loaded later through the load screen, opens it again, and the other decision then takes the
// other road.
#include <gtest/gtest.h>

#include "sample_story_fixture.h"

namespace {

constexpr int kModeMap = 7, kModeCustomMap = 10;
constexpr int kF3 = platform::vk::kF1 + 2;

class TownRun : public e2e::SampleStoryTest {
 protected:
  static int32_t Var(const char16_t* name) {
    const int32_t* v = GetSystemParameter().script.ReferVariable(name);
    return v ? *v : -999;
  }
  static SamplePoint Middle(const SampleSpot& s) { return {s.x + kSampleSpotWidth / 2, s.y + kSampleSpotHeight / 2}; }
  // A point of a place clear of its name plate (along its top) and its icon (in its middle).
  static SamplePoint Corner(const SampleMapPlace& p) { return {p.x + 10, p.y + p.height - 10}; }
  // The last frame on the screen shows the colour at p, within the step an opaque blend loses.
  bool Shows(SamplePoint p, uint32_t colour) const {
    if (headless.display.frames.empty()) return false;
    const uint32_t shown = headless.display.frames.back().At(p.x, p.y);
    for (int shift = 0; shift < 24; shift += 8) {
      const int a = static_cast<int>((shown >> shift) & 0xFF), b = static_cast<int>((colour >> shift) & 0xFF);
      if (a < b - 3 || a > b + 3) return false;
    }
    return true;
  }
  // Clicks every 40 passes from `from`, the cursor on the message window clear of its buttons.
  void ClickOn(std::map<int, std::function<void()>>& at, int from, int clicks) {
    at[from - 5] = [this] { MoveTo(400, 540); };
    for (int i = 0; i < clicks; ++i) at[from + 40 * i] = [this] { Click(); };
  }
  // The prologue and the demo up to the choice, its second road ("left") and its message, the
  // card choice (the moon, then "ok") and its message, and the street's question: the custom
  // map is open from pass kCustomMapOpen.
  static constexpr int kCustomMapOpen = 1390;
  void ReadToTheCustomMap(std::map<int, std::function<void()>>& at) {
    ClickOn(at, 50, 10);
    at[455] = [this] { MoveTo(400, 266); };
    for (int pass : {470, 540, 580, 650, 700}) at[pass] = [this] { Click(); };
    const SampleCard& moon = SampleCards()[1];
    at[710] = [this, &moon] { MoveTo(moon.x + kSampleCardWidth / 2, moon.y + kSampleCardHeight / 2); };
    at[950] = [this] { Click(); };
    at[1200] = [this] { MoveTo(SampleCardButton(true)); };
    at[1220] = [this] { Click(); };
    ClickOn(at, 1260, 4);
  }
  // A save through the save screen into slot `slot` at `pass`, back to the game 30 passes later.
  void SaveAt(std::map<int, std::function<void()>>& at, int pass, std::size_t slot) {
    at[pass] = [this] { Key(kF3); };
    at[pass + 10] = [this, slot] { MoveTo(SampleSlotPlaces()[slot]); };
    at[pass + 15] = [this] { Click(); };
    RightClick(at, pass + 25);
  }
  void LoadAt(std::map<int, std::function<void()>>& at, int pass, std::size_t slot) {
    at[pass] = [this] { Key(platform::vk::kF4); };
    at[pass + 10] = [this, slot] { MoveTo(SampleSlotPlaces()[slot]); };
    at[pass + 15] = [this] { Click(); };
  }
};

TEST_F(TownRun, TheCustomMapFollowsTheClickedButtonAndASlotSavedOnItOpensItAgain) {
  const SampleSpot& forest = SampleSpots()[0];
  const SampleSpot& lake = SampleSpots()[1];
  std::map<int, std::function<void()>> at;
  ReadToTheCustomMap(at);
  int modeAtMap = -1, modeAfterLoad = -1;
  int32_t spotHovered = 0;
  bool forestLit = false, lakeNormal = false, lakeLit = false, savedOnMap = false, buttonsGone = false;
  bool forestLitAfterLoad = false;
  std::u16string firstRoad, firstRested, shownAfterLoad, secondRoad, secondRested;
  at[kCustomMapOpen] = [&] {
    modeAtMap = Mode();
    MoveTo(Middle(forest));
  };
  at[kCustomMapOpen + 10] = [&] {
    spotHovered = Var(u"#spot");
    forestLit = Shows(Middle(forest), forest.lit);
    lakeNormal = Shows(Middle(lake), lake.normal);
  };
  SaveAt(at, kCustomMapOpen + 15, 1);
  at[kCustomMapOpen + 60] = [&] {
    savedOnMap = dir.Exists("save/no001") && Mode() == kModeCustomMap;
    MoveTo(Middle(lake));
  };
  at[kCustomMapOpen + 70] = [&] {
    lakeLit = Shows(Middle(lake), lake.lit);
    Click();
  };
  at[kCustomMapOpen + 110] = [&] {
    firstRoad = Label();
    firstRested = Shown();
    // The street again, without its buttons.
    buttonsGone = !Shows(Middle(lake), lake.lit) && !Shows(Middle(lake), lake.normal);
    Click();  // the whole message: the load screen opens from its click wait
  };
  LoadAt(at, kCustomMapOpen + 120, 1);
  at[kCustomMapOpen + 150] = [&] {
    modeAfterLoad = Mode();
    shownAfterLoad = Shown();
    MoveTo(Middle(forest));
  };
  at[kCustomMapOpen + 160] = [&] {
    forestLitAfterLoad = Shows(Middle(forest), forest.lit);
    Click();
  };
  at[kCustomMapOpen + 200] = [&] {
    secondRoad = Label();
    secondRested = Shown();
  };
  Run(kCustomMapOpen + 201, at);

  EXPECT_EQ(modeAtMap, kModeCustomMap);
  EXPECT_EQ(spotHovered, forest.value);
  EXPECT_TRUE(forestLit);
  EXPECT_TRUE(lakeNormal);
  EXPECT_TRUE(savedOnMap);
  EXPECT_TRUE(lakeLit);
  EXPECT_EQ(firstRoad, u"lake");
  EXPECT_EQ(firstRested, u"湖の桟橋で一休みした。");
  EXPECT_TRUE(buttonsGone);
  EXPECT_EQ(modeAfterLoad, kModeCustomMap);
  EXPECT_EQ(shownAfterLoad, u"帰りにどこかへ寄りましょう。");
  EXPECT_TRUE(forestLitAfterLoad);
  EXPECT_EQ(secondRoad, u"forest");
  EXPECT_EQ(secondRested, u"森の小屋で一休みした。");
}

TEST_F(TownRun, TheMapOpensAPlaceOntoItsEventAndASlotSavedOnItOpensItAgain) {
  const SampleTownMap& map = SampleTownMapLayout();
  const SampleMapPlace& shop = map.places[0];
  const SampleMapPlace& shrine = map.places[1];
  const SamplePoint icon{shop.iconX + kSampleMapIconSize / 2, shop.iconY + kSampleMapIconSize / 2};
  std::map<int, std::function<void()>> at;
  ReadToTheCustomMap(at);
  at[kCustomMapOpen] = [&] { MoveTo(Middle(SampleSpots()[0])); };
  at[kCustomMapOpen + 10] = [&] { Click(); };  // the forest
  ClickOn(at, kCustomMapOpen + 50, 2);         // its message read, the map opens and fades in
  constexpr int kMapOpen = kCustomMapOpen + 100;
  int modeAtMap = -1, modeAfterLoad = -1;
  bool shopLit = false, plateShown = false, shrineNormal = false, morning = false, savedOnMap = false, iconShown = false,
       iconLit = false;
  std::u16string firstLabel, firstTold, secondLabel, secondTold;
  int32_t firstEvent = 0, secondEvent = 0;
  at[kMapOpen] = [&] {
    modeAtMap = Mode();
    Click();  // ends the fade
  };
  at[kMapOpen + 10] = [&] { MoveTo(Corner(shop)); };
  at[kMapOpen + 20] = [&] {
    shopLit = Shows(Corner(shop), shop.lit);
    plateShown = Shows({shop.x + 10, shop.y + 10}, kSampleMapPlateColours[0]);
    shrineNormal = Shows(Corner(shrine), shrine.normal);
    morning = Shows(map.timeZone, map.morning);
    MoveTo(map.saveButton);
  };
  at[kMapOpen + 30] = [&] { Click(); };  // the map's save button opens the save screen
  at[kMapOpen + 40] = [&] { MoveTo(SampleSlotPlaces()[2]); };
  at[kMapOpen + 45] = [&] { Click(); };
  RightClick(at, kMapOpen + 55);
  at[kMapOpen + 70] = [&] {
    savedOnMap = dir.Exists("save/no002") && Mode() == kModeMap;
    MoveTo(Corner(shop));
  };
  at[kMapOpen + 80] = [&] { Click(); };  // opens the shop onto its icon
  at[kMapOpen + 90] = [&] {
    iconShown = Shows(icon, shop.icon);
    MoveTo(icon);
  };
  at[kMapOpen + 100] = [&] {
    iconLit = Shows(icon, shop.iconLit);
    Click();
  };
  at[kMapOpen + 140] = [&] {
    firstEvent = Var(u"#event");
    firstLabel = Label();
    firstTold = Shown();
    Click();  // the whole message
  };
  LoadAt(at, kMapOpen + 160, 2);
  // The fade into the map runs its half second: a click in the frame of the load would be taken
  // as a second input of that frame until the fade is over.
  at[kMapOpen + 185] = [&] { clock.clock.Advance(600); };
  at[kMapOpen + 195] = [&] {
    modeAfterLoad = Mode();
    MoveTo(map.nextTime);
  };
  at[kMapOpen + 205] = [&] { Click(); };
  at[kMapOpen + 245] = [&] {
    secondEvent = Var(u"#event");
    secondLabel = Label();
    secondTold = Shown();
  };
  Run(kMapOpen + 246, at);

  EXPECT_EQ(modeAtMap, kModeMap);
  EXPECT_TRUE(shopLit);
  EXPECT_TRUE(plateShown) << "the lit place's name plate";
  EXPECT_TRUE(shrineNormal);
  EXPECT_TRUE(morning);
  EXPECT_TRUE(savedOnMap);
  EXPECT_TRUE(iconShown);
  EXPECT_TRUE(iconLit);
  EXPECT_EQ(firstEvent, shop.event);
  EXPECT_EQ(firstLabel, u"shop");
  EXPECT_EQ(firstTold, u"店で町の話を聞いた。");
  EXPECT_EQ(modeAfterLoad, kModeMap);
  EXPECT_EQ(secondEvent, -1);
  EXPECT_EQ(secondLabel, u"next time");
  EXPECT_EQ(secondTold, u"町はまた今度歩くことにした。");
}

}  // namespace
