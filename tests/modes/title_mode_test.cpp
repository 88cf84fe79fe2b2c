// The title screen on a small layout: its first picture and music, the item lit under the cursor
// through the hit table with its sound, the redraw around a system screen, the open that fails
// without its pictures, the items a bad layout does not offer, and the inert drawable operations
// of the extra-mode base.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/dib.h"
#include "modes/title_mode.h"
#include "resources/resource_manager.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"
#include "support/bmp_builder.h"
#include "support/graphics_fixtures.h"
#include "support/temp_dir.h"

using testing_support::At;

namespace {

// The title tests write four coloured item strips, a base and a hit table, name them in the
// configuration and open CTitleMode on a 40 x 30 target. A test then moves the cursor in the
// system parameter, calls Update and compares pixels, the hovered item, the frame-changed flag and
// the recorded sounds. The hit table decides what is hovered, the layout where an item is drawn;
// the fixture keeps both in step and some tests part them on purpose. Configuration, cursor and
// flag are process-wide, so TearDown restores or clears them.
constexpr int kW = 40, kH = 30;
// Indexed by item id. No item has id 0 or 3, so those entries only fill the gaps.
constexpr uint32_t kBase = 0xFF102030, kNormal[6] = {0, 0xFF0000A0, 0xFF00A000, 0, 0xFFA00000, 0xFFA0A000};
constexpr uint32_t kLit[6] = {0, 0xFF0000F0, 0xFF00F000, 0, 0xFFF00000, 0xFFF0F000};

// Keeps every sound and music name, so repeated calls show in the counts, but only the last fade
// and loop value. The interface's other calls keep their defaults here.
class RecordingModeSound final : public IModeSound {
 public:
  void PlaySystemSound(const char16_t* name) override { sounds.push_back(name); }
  void PlayMusic(const char16_t* name, float fade, bool loop) override {
    music.push_back(name);
    fadeSeconds = fade;
    looping = loop;
  }
  std::vector<std::u16string> sounds;
  std::vector<std::u16string> music;
  float fadeSeconds = -1;
  bool looping = false;
};

// Items 4 x 3 in a row at y = 10: start at x = 2, load 8, config 14, quit 20; each hit-table
// rectangle covers its item. Value 3 at x = 26 and 9 at x = 32 name no item.
class TitleModeTest : public ::testing::Test {
 protected:
  // The title is left unopened, because a title that has loaded its layout keeps it: a test that
  // wants another layout has to change it before its first Open.
  void SetUp() override {
    SetModeSound(&sound);
    GetConfiguration().Clear();
    saved = {GetSystemParameter().mouseX, GetSystemParameter().mouseY};
    GetSystemParameter().frameChanged = 0;
    Solid("t_base", kW, kH, kBase);
    HitTable("t_hit", kW, kH);
    for (int id : {1, 2, 4, 5}) Strip(id, 2);
    section = GetConfiguration().GetOrCreateSection(u"title phase");
    section->Set(u"base", u"t_base");
    section->Set(u"hit table", u"t_hit");
    section->Set(u"bgm name", u"title_bgm");
    for (int id : {1, 2, 4, 5}) SetItem(id, 2);
    ResetResourceManagerForTesting();
    target.Create(kW, kH, 0);
  }
  void TearDown() override {
    SetModeSound(nullptr);
    GetConfiguration().Clear();
    ResetResourceManagerForTesting();
    GetSystemParameter().mouseX = saved.first;
    GetSystemParameter().mouseY = saved.second;
    GetSystemParameter().frameChanged = 0;
  }

  static const char16_t* Key(int id) {
    switch (id) {
      case 1: return u"start";
      case 2: return u"load";
      case 4: return u"config";
      default: return u"quit";
    }
  }
  // A step of 6 for items 4 wide leaves two columns of base between neighbours: load covers x 8 to
  // 11, and 12 and 13 are free.
  static int ItemX(int id) { return 2 + 6 * (id == 1 ? 0 : id == 2 ? 1 : id == 4 ? 2 : 3); }
  static std::string Picture(int id) { return "t_item" + std::to_string(id); }

  void Write(const std::string& name, const std::vector<uint8_t>& bmp) {
    dir.WriteFile("graphics/system/" + name + ".bmp", bmp);
    ResetResourceManagerForTesting();
  }
  void Solid(const std::string& name, int w, int h, uint32_t colour) {
    Write(name, testing_support::MakeBmp32(w, h, colour));
  }
  void HitTable(const std::string& name, int w, int h) {
    std::vector<testing_support::HitRect> rects = {{26, 10, 4, 3, 3}, {32, 10, 4, 3, 9}, {0, 20, 4, 3, 0}};
    for (int id : {1, 2, 4, 5}) rects.push_back({ItemX(id), 10, 4, 3, static_cast<uint8_t>(id)});
    Write(name, testing_support::MakeHitTable(w, h, rects));
  }
  // A 4 x 3 strip of `frames` frames: normal, then lit.
  void Strip(int id, int frames) {
    // Rows go in from the bottom up: with two frames y runs from 5 to 0, so the lit rows 5 to 3
    // come first and the normal frame ends up on top.
    std::vector<uint32_t> px;
    for (int y = 3 * frames - 1; y >= 0; --y)
      for (int x = 0; x < 4; ++x) px.push_back(y / 3 == 0 ? kNormal[id] : kLit[id]);
    Write(Picture(id), testing_support::MakeBmp32(4, 3 * frames, px));
  }
  void SetItem(int id, int frames) {
    // Item 2 with two frames gives t_item2, 2, 8, 10: picture, frames, x and y. Widening it
    // character by character is enough because the text is ASCII.
    const std::string value = Picture(id) + ", " + std::to_string(frames) + ", " + std::to_string(ItemX(id)) + ", 10";
    section->Set(Key(id), std::u16string(value.begin(), value.end()).c_str());
  }
  static void Cursor(int x, int y) {
    GetSystemParameter().mouseX = x;
    GetSystemParameter().mouseY = y;
  }
  // The colour shown in the middle of the item's place.
  uint32_t Shown(const UDIB& s, int id) const { return At(s, ItemX(id) + 1, 11); }

  testing_support::TempDir dir;
  RecordingModeSound sound;
  ConfigSection* section = nullptr;
  UDIB target;
  CTitleMode title;
  std::pair<int, int> saved;
};

TEST_F(TitleModeTest, OpenDrawsTheBaseAndEveryItemInItsNormalLookAndStartsTheMusic) {
  ASSERT_TRUE(title.Open(target));
  EXPECT_EQ(title.GetHovered(), -1);
  EXPECT_EQ(At(target, 0, 0), kBase);
  EXPECT_EQ(At(target, kW - 1, kH - 1), kBase);
  for (int id : {1, 2, 4, 5}) EXPECT_EQ(Shown(target, id), kNormal[id]) << id;
  EXPECT_EQ(sound.music, std::vector<std::u16string>{u"title_bgm"});
  EXPECT_FLOAT_EQ(sound.fadeSeconds, 0.5f);
  EXPECT_TRUE(sound.looping);
  EXPECT_TRUE(sound.sounds.empty());
  // Every open starts the music again; the layout is read once.
  Solid("t_base", kW, kH, 0xFFFFFFFF);
  UDIB again;
  again.Create(kW, kH, 0);
  ASSERT_TRUE(title.Open(again));
  // The base file is white by now, so the old colour shows that the second open used the picture
  // already loaded, although the target is new.
  EXPECT_EQ(At(again, 0, 0), kBase);
  EXPECT_EQ(sound.music.size(), 2u);
}

TEST_F(TitleModeTest, TheHitTableNamesTheHoveredItem) {
  ASSERT_TRUE(title.Open(target));
  // The item points include the edges of their rectangles: x = 8 + 3 and y = 12 are the last
  // column and row of load. One title runs through all cases, so the first miss also has to clear
  // the item hovered before it.
  const struct {
    int x, y, hovered;
  } cases[] = {
      {ItemX(1), 10, 1}, {ItemX(2) + 3, 12, 2}, {ItemX(4), 11, 4}, {ItemX(5) + 1, 11, 5},
      {27, 11, -1},      // value 3
      {33, 11, -1},      // a value that names no item
      {1, 21, -1},       // value 0
      {1, 1, -1},        // 255
      {-1, 11, -1},      {kW, 11, -1}, {ItemX(1), kH, -1}, {ItemX(1), -5, -1},  // outside the table
  };
  for (const auto& c : cases) {
    Cursor(c.x, c.y);
    title.Update(target);
    EXPECT_EQ(title.GetHovered(), c.hovered) << c.x << ", " << c.y;
  }
}

TEST_F(TitleModeTest, MovingFromOneItemToTheNextRestoresTheFirstAndLightsTheSecond) {
  ASSERT_TRUE(title.Open(target));
  Cursor(ItemX(1) + 1, 11);
  title.Update(target);
  EXPECT_EQ(Shown(target, 1), kLit[1]);
  EXPECT_EQ(GetSystemParameter().frameChanged, 1);
  EXPECT_EQ(sound.sounds, std::vector<std::u16string>{u"check"});

  // Standing still changes nothing.
  GetSystemParameter().frameChanged = 0;
  // The flag was put back by hand above, so a 1 now could only come from this update.
  title.Update(target);
  EXPECT_EQ(GetSystemParameter().frameChanged, 0);
  EXPECT_EQ(sound.sounds.size(), 1u);

  Cursor(ItemX(2) + 1, 11);
  title.Update(target);
  EXPECT_EQ(Shown(target, 1), kNormal[1]);
  EXPECT_EQ(Shown(target, 2), kLit[2]);
  EXPECT_EQ(sound.sounds.size(), 2u) << "one check for the arrival on the second item";
  EXPECT_EQ(title.GetItem(1).frame, 0u);
  EXPECT_EQ(title.GetItem(2).frame, 1u);

  // Off every item: all back in their normal look, no sound.
  Cursor(1, 1);
  title.Update(target);
  EXPECT_EQ(Shown(target, 2), kNormal[2]);
  EXPECT_EQ(sound.sounds.size(), 2u);
  EXPECT_EQ(At(target, ItemX(2) + 4, 11), kBase) << "only the item's cell is redrawn";
}

TEST_F(TitleModeTest, AnItemOfOneFrameIsHoveredButNeverLit) {
  // Only the count in the layout is lowered to 1; the strip on disk still holds a lit picture.
  // With no second frame to show there is nothing to redraw, so neither the sound nor the flag
  // follows.
  SetItem(4, 1);
  ASSERT_TRUE(title.Open(target));
  GetSystemParameter().frameChanged = 0;
  Cursor(ItemX(4) + 1, 11);
  title.Update(target);
  EXPECT_EQ(title.GetHovered(), 4);
  EXPECT_EQ(Shown(target, 4), kNormal[4]);
  EXPECT_TRUE(sound.sounds.empty());
  EXPECT_EQ(GetSystemParameter().frameChanged, 0);
}

TEST_F(TitleModeTest, DrawGivesTheBackdropWithoutItemsOrThePictureWithThemInTheirNormalLook) {
  ASSERT_TRUE(title.Open(target));
  Cursor(ItemX(5) + 1, 11);
  title.Update(target);
  ASSERT_EQ(Shown(target, 5), kLit[5]);

  UDIB backdrop;
  backdrop.Create(kW, kH, 0);
  title.Draw(backdrop, false);
  for (int id : {1, 2, 4, 5}) EXPECT_EQ(Shown(backdrop, id), kBase) << id;

  // Drawing with items puts the lit one back to its first frame and makes the next update treat
  // the item under the cursor as newly reached, which is why a second sound is recorded without
  // the cursor moving.
  title.Draw(target, true);
  EXPECT_EQ(Shown(target, 5), kNormal[5]);
  // Still under the cursor: the next update lights it again, with its sound.
  title.Update(target);
  EXPECT_EQ(Shown(target, 5), kLit[5]);
  EXPECT_EQ(sound.sounds.size(), 2u);
  EXPECT_EQ(sound.music.size(), 1u) << "a redraw leaves the music alone";
}

TEST_F(TitleModeTest, WithoutItsBaseItsHitTableOrItsSectionTheOpenFailsUntilTheyAreThere) {
  const struct {
    const char* name;
    const char16_t* key;  // the key removed; null: the whole section
  } cases[] = {{"base", u"base"}, {"hit table", u"hit table"}, {"section", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GetConfiguration().Clear();
    // With a null key the same entries go into a section of another name, so only the title's
    // section is missing; otherwise one entry is changed to name a picture that does not exist.
    section = GetConfiguration().GetOrCreateSection(c.key ? u"title phase" : u"other");
    section->Set(u"base", u"t_base");
    section->Set(u"hit table", u"t_hit");
    for (int id : {1, 2, 4, 5}) SetItem(id, 2);
    if (c.key) section->Set(c.key, u"no_such_picture");
    // Each case needs a title that has loaded nothing. It is opened twice: the failed open must
    // leave it unloaded, or the second would not read the mended layout. In the section case that
    // layout has no items, which does not stop it from opening.
    CTitleMode fresh;
    target.Fill(nullptr, 0);
    EXPECT_FALSE(fresh.Open(target));
    EXPECT_FALSE(fresh.IsLoaded());
    EXPECT_TRUE(sound.music.empty());
    // Put right, the next open loads the layout.
    section = GetConfiguration().GetOrCreateSection(u"title phase");
    section->Set(u"base", u"t_base");
    section->Set(u"hit table", u"t_hit");
    EXPECT_TRUE(fresh.Open(target));
    EXPECT_TRUE(fresh.IsLoaded());
    sound.music.clear();
  }
}

TEST_F(TitleModeTest, MissingItemPicturesAndMusicAreNoFailureAndSuchItemsAreNotOffered) {
  section->Set(u"load", u"no_such_picture, 2, 8, 10");
  section->Set(u"quit", u"");
  section->Set(u"bgm name", u"");
  ASSERT_TRUE(title.Open(target));
  EXPECT_TRUE(sound.music.empty());
  EXPECT_EQ(Shown(target, 2), kBase);
  EXPECT_EQ(Shown(target, 5), kBase);
  // The hit table still holds 2 and 5 at these places, so a value there is not enough: the item
  // needs its picture as well.
  for (int id : {2, 5}) {
    Cursor(ItemX(id) + 1, 11);
    title.Update(target);
    EXPECT_EQ(title.GetHovered(), -1) << id;
    EXPECT_FALSE(title.Offers(id));
  }
  EXPECT_TRUE(title.Offers(1));
  EXPECT_TRUE(sound.sounds.empty());
}

TEST_F(TitleModeTest, AHitTableOfAnotherSizeThanTheBaseOffersNoItem) {
  // One column fewer, then one row more. The item rectangles stay where they were, so the cursor
  // does land on item values and only the table's size speaks against them.
  for (const auto& size : {std::pair{kW - 1, kH}, std::pair{kW, kH + 1}}) {
    HitTable("t_hit", size.first, size.second);
    CTitleMode fresh;
    ASSERT_TRUE(fresh.Open(target));
    for (int id : {1, 2, 4, 5}) {
      Cursor(ItemX(id) + 1, 11);
      fresh.Update(target);
      EXPECT_EQ(fresh.GetHovered(), -1) << id;
      EXPECT_EQ(Shown(target, id), kNormal[id]) << "drawn, but never lit";
    }
  }
  EXPECT_TRUE(sound.sounds.empty());
}

TEST_F(TitleModeTest, ItemsReachingPastTheBaseAreDrawnAndRestoredInsideIt) {
  // An item half outside the game at each corner: nothing is read or written outside a picture.
  const struct {
    int x, y;
  } places[] = {{-2, -1}, {kW - 2, kH - 1}};
  // At (-2, -1) the 4 x 3 item covers columns -2 to 1 and rows -1 to 1, and (0, 0) is checked; at
  // (38, 29) two columns and one row remain inside, checked at (39, 29). The hit table is not
  // moved along, so hovering still happens at the usual place.
  for (const auto& p : places) {
    const std::string value = Picture(1) + ", 2, " + std::to_string(p.x) + ", " + std::to_string(p.y);
    section->Set(u"start", std::u16string(value.begin(), value.end()).c_str());
    CTitleMode fresh;
    ASSERT_TRUE(fresh.Open(target));
    const int inX = p.x < 0 ? 0 : kW - 1, inY = p.y < 0 ? 0 : kH - 1;
    EXPECT_EQ(At(target, inX, inY), kNormal[1]);
    Cursor(ItemX(1) + 1, 11);  // its place in the hit table
    fresh.Update(target);
    EXPECT_EQ(At(target, inX, inY), kLit[1]);
    Cursor(1, 1);
    fresh.Update(target);
    EXPECT_EQ(At(target, inX, inY), kNormal[1]);
  }
}

TEST_F(TitleModeTest, TheInheritedDrawableOperationsDoNothing) {
  EXPECT_FALSE(title.LoadImage(u"t_base"));
  EXPECT_EQ(title.GetWidth(), 0);
  title.SetPosition(12, 34);
  EXPECT_EQ(title.GetX(), 0);
  EXPECT_EQ(title.GetY(), 0);
  EXPECT_EQ(title.GetDrawX(), 0);
  EXPECT_EQ(title.GetDrawY(), 0);
  EXPECT_EQ(title.Clone(), nullptr);
  EXPECT_FALSE(title.IsBusy());
  bool changed = false;
  // This overload belongs to the drawable operations and reports through its flag; the one taking
  // a target, called below, is the title's own.
  title.Update(&changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(title.GetHovered(), -1);
  // Nothing was loaded: an update hovers nothing and draws nothing.
  Cursor(ItemX(1), 10);
  title.Update(target);
  EXPECT_EQ(title.GetHovered(), -1);
  EXPECT_EQ(GetSystemParameter().frameChanged, 0);
}

}  // namespace
