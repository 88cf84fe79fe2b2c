// The museum on small fixtures: the music player's track order, fades and empty list, the volume
// bar and its edges, the mode buttons enabled by the state variable, a locked character button,
// the percentage and a CG group's numbers on a page, and the readers of the layout's thumbnail
// name and of a thumbnail's picture description.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/dib.h"
#include "modes/museum_mode.h"
#include "resources/resource_manager.h"
#include "settings/configuration.h"
#include "settings/play_flags.h"
#include "settings/system_parameter.h"
#include "sound/bgm_player.h"
#include "support/bmp_builder.h"
#include "support/gallery_builder.h"
#include "support/script_builder.h"
#include "support/temp_dir.h"

namespace {

// Each fixture test writes tiny pictures into a temporary directory and a layout into the
// configuration, opens CMuseumMode on an 80 x 60 target and drives it through the mouse position,
// Update and Decide. Results are read from the mode's getters, the target's pixels and the calls
// kept by RecordingSound. A layout change has to come before Open, so tests that change it open
// the mode again. Much of the state is process-wide, so SetUp fills or saves it and TearDown puts
// it back. The MuseumLayout tests call the layout readers directly and need none of this.
constexpr int kW = 80, kH = 60;
constexpr uint32_t kBase = 0xFF101010;

// Keeps what the mode asks for instead of playing it. PlayMusic and FadeOutMusic also set what
// IsMusicPlaying answers, so the mode's choice of fade follows from its own earlier calls.
class RecordingSound final : public IModeSound {
 public:
  void PlaySystemSound(const char16_t* name) override { sounds.push_back(name); }
  void PlayMusic(const char16_t* name, float fade, bool loop) override {
    music.push_back(name);
    fades.push_back(fade);
    // One request without looping leaves this false for good, so a single check at the end covers
    // every track played.
    loops = loops && loop;
    playing = true;
  }
  void FadeOutMusic(float seconds) override {
    stopFade = seconds;
    playing = false;
  }
  bool IsMusicPlaying() override { return playing; }
  std::vector<std::u16string> sounds, music;
  std::vector<float> fades;
  float stopFade = -1;
  bool loops = true, playing = false;
};

class MuseumTest : public ::testing::Test {
 protected:
  // The recorder and the layout have to be in place before a test calls Open. The script is loaded
  // for its global variable @museum; its bytes sit in a member so that they live until TearDown
  // unloads it.
  void SetUp() override {
    SetModeSound(&sound);
    GetConfiguration().Clear();
    testing_support::ScriptBuilder b;
    b.AddGlobal(u"@museum");
    b.Label(u"boot");
    b.Command(42);
    script = b.Build();
    CSystemParameter& sp = GetSystemParameter();
    sp.script.Unload();
    ASSERT_TRUE(sp.script.InitFromImage(script.data(), script.size()));
    saved = {sp.mouseX, sp.mouseY};
    savedVolume = GetBgmPlayer().GetVolume();
    Write("mz_base", testing_support::MakeBmp32(kW, kH, kBase));
    Write("mz_mode", testing_support::MakeBmp32(4, 16, 0xFF808080));
    Write("mz_ret", testing_support::MakeBmp32(4, 8, 0xFF606060));
    Write("mz_small", testing_support::MakeBmp32(4, 12, 0xFF404040));
    Write("mz_bar", testing_support::MakeBmp32(10, 4, 0xFFFFFFFF));
    Write("mz_bar1", testing_support::MakeBmp32(1, 4, 0xFFFFFFFF));
    Write("mz_red", testing_support::MakeBmp32(4, 8, 0xFFFF0000));
    // Tracks 0 to 2 along the top, the controls 64 to 69 below them, the bar (70) from x 8 to
    // 19 (the picture from 10), a character button (0) and the return button (125).
    Write("mz_hit", testing_support::MakeHitTable(kW, kH, {{0, 0, kW, kH, 0xFF}, {0, 0, 4, 4, 0}, {4, 0, 4, 4, 1},
                                                           {8, 0, 4, 4, 2}, {0, 10, 4, 4, 64}, {4, 10, 4, 4, 65},
                                                           {8, 10, 4, 4, 66}, {12, 10, 4, 4, 67}, {16, 10, 4, 4, 68},
                                                           {20, 10, 4, 4, 69}, {8, 20, 12, 4, 70},
                                                           {40, 40, 4, 4, 107}, {44, 40, 4, 4, 108},
                                                           {48, 40, 4, 4, 109}, {52, 40, 4, 4, 110},
                                                           {70, 50, 4, 4, 125}}));
    museum = GetConfiguration().GetOrCreateSection(u"museum phase");
    museum->Set(u"base", u"mz_base");
    museum->Set(u"return to title", u"mz_ret, 2, 70, 50");
    music = GetConfiguration().GetOrCreateSection(u"museum phase - bgm");
    music->Set(u"hit table", u"mz_hit");
    music->Set(u"volume", u"mz_bar, 1, 10, 20");
    for (int n = 1; n <= 3; ++n) {
      const std::u16string key = NumberedKey(u"track", n, u"", 2);
      // Buttons are 4 pixels wide, so n = 3 gives x = 8, where the hit table holds 2: the table
      // counts tracks from 0, the keys from 1. NumberedKey with an empty prefix yields the bare
      // number.
      music->Set(key, u"mz_small, 3, " + NumberedKey(u"", 4 * (n - 1)) + u", 0");
      music->Set(key + u" name", NumberedKey(u"bgm_", n));
    }
    target.Create(kW, kH, 0);
  }
  void TearDown() override {
    // The recorder is a member and dies with the fixture, so the global pointer to it is cleared
    // first.
    SetModeSound(nullptr);
    GetConfiguration().Clear();
    CSystemParameter& sp = GetSystemParameter();
    sp.script.Unload();
    sp.wearTable.clear();
    ResetResourceManagerForTesting();
    ResetPlayFlags();
    sp.mouseX = saved.first;
    sp.mouseY = saved.second;
    sp.frameChanged = 0;
    GetBgmPlayer().SetVolume(savedVolume);
  }
  void Write(const std::string& name, const std::vector<uint8_t>& bmp) {
    dir.WriteFile("graphics/system/" + name + ".bmp", bmp);
    ResetResourceManagerForTesting();
  }
  // The cursor onto (x, y), the frame's update, then the click.
  void Click(int x, int y) {
    // Decide takes no position: it acts on what the last Update found under the cursor, so the
    // update has to run first.
    Hover(x, y);
    mode.Decide();
  }
  void Hover(int x, int y) {
    GetSystemParameter().mouseX = x;
    GetSystemParameter().mouseY = y;
    mode.Update(target);
  }
  // The four mode buttons, each of three frames (so none can be disabled), at 40, 44, 48, 52.
  void AllModeButtons() {
    for (int i = 0; i < 4; ++i) museum->Set(NumberedKey(u"mode", i), u"mz_mode, 3, " + NumberedKey(u"", 40 + 4 * i) + u", 40");
  }
  // Pixel rows are stored bottom up while the tests count y from the top: (1, 1) is row 58 in
  // memory, index 58 x 80 + 1 = 4641.
  uint32_t Pixel(int x, int y) const { return target.GetPixels32()[(kH - 1 - y) * kW + x]; }

  testing_support::TempDir dir;
  RecordingSound sound;
  std::vector<uint8_t> script;
  ConfigSection* museum = nullptr;
  ConfigSection* music = nullptr;
  UDIB target;
  CMuseumMode mode;
  std::pair<int, int> saved;
  float savedVolume = 1.0f;
};

TEST_F(MuseumTest, TheTracksWrapAroundPlayFadesOnlyOverMusicAndStopFadesOut) {
  ASSERT_TRUE(mode.Open(target));
  ASSERT_EQ(mode.TrackCount(), 3u);
  struct Step {
    int x, y;  // the control clicked
    int32_t track;
    const char16_t* music;
  };
  // The order counts, because next, previous and play start from the track the step before left:
  // 3, then 1 by wrapping forwards, 3 by wrapping back, 2 by its button, and 2 again.
  const Step steps[] = {
      {9, 1, 3, u"bgm_3"},   // track button 3
      {9, 11, 1, u"bgm_1"},  // next after the last: the first
      {13, 11, 3, u"bgm_3"}, // previous before the first: the last
      {5, 1, 2, u"bgm_2"},   // track button 2
      {1, 11, 2, u"bgm_2"},  // play: the current track again
  };
  for (const Step& s : steps) {
    Click(s.x, s.y);
    EXPECT_EQ(mode.Track(), s.track);
    ASSERT_FALSE(sound.music.empty());
    EXPECT_EQ(sound.music.back(), s.music);
  }
  // The recorder reported silence before the first request and music before the last, hence no
  // fade and then half a second. Stop comes after these checks, since it turns the answer back to
  // silence.
  EXPECT_EQ(sound.fades.front(), 0.0f) << "nothing played before";
  EXPECT_EQ(sound.fades.back(), 0.5f);
  EXPECT_TRUE(sound.loops);
  Click(5, 11);  // stop
  EXPECT_EQ(sound.stopFade, 1.0f);
}

TEST_F(MuseumTest, AMusicPageWithoutTracksPlaysNothing) {
  GetConfiguration().Clear();
  museum = GetConfiguration().GetOrCreateSection(u"museum phase");
  museum->Set(u"base", u"mz_base");
  museum->Set(u"return to title", u"mz_ret, 2, 70, 50");
  GetConfiguration().GetOrCreateSection(u"museum phase - bgm")->Set(u"hit table", u"mz_hit");
  ASSERT_TRUE(mode.Open(target));
  EXPECT_EQ(mode.TrackCount(), 0u);
  // The hit table still answers for these controls and for the first track button. With a count of
  // 0 there is nothing to wrap around, so the number stays at its starting 1.
  for (int x : {1, 9, 13}) Click(x, 11);  // play, next, previous
  Click(1, 1);
  EXPECT_TRUE(sound.music.empty());
  EXPECT_EQ(mode.Track(), 1);
}

TEST_F(MuseumTest, TheVolumeBarTakesItsValueFromTheCursorBetweenItsEdges) {
  struct Case {
    const char16_t* bar;
    int x;
    float volume;
  };
  // The hit area covers x 8 to 19 but the picture only 10 to 19, so x = 9 does click the bar and
  // still lies left of its values. The edges are width - 1 = 9 pixels apart; for the one-pixel bar
  // that distance is 0 and cannot serve as a divisor.
  const Case cases[] = {
      {u"mz_bar, 1, 10, 20", 10, 0.0f},   // the bar's left edge
      {u"mz_bar, 1, 10, 20", 19, 1.0f},   // its right edge, bar x + width - 1
      {u"mz_bar, 1, 10, 20", 9, 0.5f},    // left of the bar: nothing changes
      {u"mz_bar1, 1, 10, 20", 10, 0.5f},  // a bar one pixel wide takes no value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    music->Set(u"volume", c.bar);
    // A middle value before each Open makes a click that changes nothing show as 0.5, and keeps a
    // leftover 0 or 1 from passing for an edge. The slider has to agree with the player in every
    // case.
    GetBgmPlayer().SetVolume(0.5f);
    ASSERT_TRUE(mode.Open(target));
    Click(c.x, 21);
    EXPECT_FLOAT_EQ(GetBgmPlayer().GetVolume(), c.volume);
    EXPECT_FLOAT_EQ(mode.VolumeSlider().value, c.volume);
  }
  music->Set(u"volume", u"mz_bar, 1, 10, 20");
  ASSERT_TRUE(mode.Open(target));
  Click(17, 11);  // maximum
  EXPECT_FLOAT_EQ(GetBgmPlayer().GetVolume(), 1.0f);
  Click(21, 11);  // minimum
  EXPECT_FLOAT_EQ(GetBgmPlayer().GetVolume(), 0.0f);
}

TEST_F(MuseumTest, TheStateVariableEnablesTheModeButtonsWhoseBitsItHolds) {
  museum->Set(u"mode state", u"@museum");
  for (int i = 0; i < 4; ++i) {
    museum->Set(NumberedKey(u"mode", i), u"mz_mode, 4, " + NumberedKey(u"", 40 + 4 * i) + u", 40");
    // Button i asks for 1 << i: 1, 2, 4 or 8. The variable's 5 is 1 + 4, so buttons 0 and 2 are
    // enabled while 1 and 3 are not. Four frames are given because the disabled look is a frame of
    // its own.
    museum->Set(NumberedKey(u"mode", i, u" state"), NumberedKey(u"", 1 << i));
  }
  GetConfiguration().GetOrCreateSection(u"museum phase - scene")->Set(u"hit table", u"mz_hit");
  *GetSystemParameter().script.ReferVariable(u"@museum") = 5;
  ASSERT_TRUE(mode.Open(target));
  ASSERT_EQ(mode.ModeButtonCount(), 4u);
  const bool disabled[] = {false, true, false, true};
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_EQ(mode.ModeButton(i).frame == CMuseumMode::kDisabledFrame, disabled[i]) << i;
  Click(45, 41);  // button 1: disabled
  EXPECT_EQ(mode.GetSubPhase(), CMuseumMode::kMusic);
  Click(49, 41);  // button 2
  EXPECT_EQ(mode.GetSubPhase(), CMuseumMode::kScenePages);
  EXPECT_FALSE(mode.Decide());
  // Click drops the result of Decide, so it is asked once more below with the last update still
  // standing.
  Click(71, 51);
  EXPECT_TRUE(mode.Decide()) << "the return button leaves for the title";
}

TEST_F(MuseumTest, ACharacterWithoutAnUnlockedWearIsGreyAndCannotBeChosen) {
  AllModeButtons();
  ConfigSection* bu = GetConfiguration().GetOrCreateSection(u"museum phase - bu");
  bu->Set(u"hit table", u"mz_hit");
  bu->Set(u"target0", u"mz_red, 2, 0, 0");
  bu->Set(u"target0 no", u"0");
  // Button number 0 goes with ch1 here and with row 0 of the wear table. Only wears 1 and 2 are
  // listed; the wear found is the second of the pair, -1 while none is unlocked.
  GetConfiguration().GetOrCreateSection(u"bu viewer")->Set(u"ch1 wear", u"1, 2");
  CSystemParameter& sp = GetSystemParameter();
  sp.wearTable.assign(1, std::vector<WearEntry>(3));
  ASSERT_TRUE(mode.Open(target));
  Click(53, 41);
  ASSERT_EQ(mode.GetSubPhase(), CMuseumMode::kCharacters);
  ASSERT_EQ(mode.Characters().size(), 1u);
  EXPECT_EQ(mode.Characters()[0].second, -1);
  Hover(1, 1);
  EXPECT_EQ(mode.GetHovered(), -1) << "a locked button cannot be hovered";
  const uint32_t grey = Pixel(1, 1);
  EXPECT_EQ(grey & 0xFF, (grey >> 8) & 0xFF);
  EXPECT_EQ(grey & 0xFF, (grey >> 16) & 0xFF);
  EXPECT_FALSE(mode.Decide());
  EXPECT_EQ(GetPlayFlags().current & kPlayReplay, 0u);

  // The last unlocked wear of the list opens the viewer.
  sp.wearTable[0][1].seen = sp.wearTable[0][2].seen = 1;
  // Opened again so that the mode looks at the changed wear table, where both listed wears are now
  // seen.
  ASSERT_TRUE(mode.Open(target));
  Click(53, 41);
  EXPECT_EQ(mode.Characters()[0].second, 2);
  Hover(1, 1);
  EXPECT_EQ(mode.GetHovered(), 0);
  EXPECT_EQ(Pixel(1, 1), 0xFFFF0000u);
}

TEST_F(MuseumTest, DrawWithFullLeavesTheTargetAsItWas) {
  ASSERT_TRUE(mode.Open(target));
  // Filling with a colour of its own makes any write visible. None of the music page's pictures
  // covers (40, 30), so the second draw must show the base there.
  target.Fill(nullptr, 0xFF123456);
  mode.Draw(target, true);
  EXPECT_EQ(Pixel(40, 30), 0xFF123456u);
  mode.Draw(target, false);
  EXPECT_EQ(Pixel(40, 30), kBase);
}

TEST_F(MuseumTest, APageShowsItsPercentageAndEachGroupsCompleteAndTotalCounts) {
  // Digits 0 to 9 and the separator as cells of one pixel row each, told apart by their blue.
  std::vector<uint32_t> px;
  // Rows go in from the bottom up, so row y from the top holds digit y with blue y x 20 + 10. The
  // separator, row 10, gets 210, which still fits a byte.
  for (int y = 10; y >= 0; --y) px.push_back(0xFF000000u | static_cast<uint32_t>(y * 20 + 10));
  Write("mz_digits", testing_support::MakeBmp32(1, 11, px));
  AllModeButtons();
  ConfigSection* cg = GetConfiguration().GetOrCreateSection(u"museum phase - cg");
  cg->Set(u"hit table", u"mz_hit");
  // Ten cells hold the digits alone, eleven add the separator. The space of -2 puts each further
  // cell two pixels to the left, and the thumbnail number's 0, 0 counts from the thumbnail's own
  // place at 30, 30.
  cg->Set(u"percent number", u"mz_digits, 10, 60, 2");
  cg->Set(u"percent number space", u"-2");
  cg->Set(u"thumb number", u"mz_digits, 11, 0, 0");
  cg->Set(u"thumb number space", u"-2");
  cg->Set(u"thumb0 pos", u"30, 30");
  // One group of five entries with three complete (images 0 to 4, the last two unseen), and a
  // second page of 23 more entries, none seen: 3 of 28 entries is 10 %, drawn 0, 1, 0 from the
  // right.
  testing_support::CgDatPages pages(2);
  pages[0].push_back({});
  for (uint32_t e = 0; e < 5; ++e) pages[0][0].push_back({0, {e}, {}});
  std::vector<std::u16string> names;
  for (int i = 0; i < 28; ++i) names.push_back(NumberedKey(u"img", i));
  pages[1].push_back({});
  for (uint32_t e = 5; e < 28; ++e) pages[1][0].push_back({0, {e}, {}});
  const std::vector<uint8_t> dat = testing_support::BuildCgDat(pages, names);
  CSystemParameter& sp = GetSystemParameter();
  ASSERT_TRUE(sp.gallery.Parse(dat.data(), dat.size()));
  // Each entry has one image, so three seen images complete three entries. 3 x 100 / 28 is 10.7
  // and the fraction is dropped; rounding would show 11.
  for (int i : {0, 1, 2}) sp.gallery.MarkSeen(names[static_cast<std::size_t>(i)].c_str());
  ASSERT_TRUE(mode.Open(target));
  Click(45, 41);
  ASSERT_EQ(mode.GetSubPhase(), CMuseumMode::kCgPages);
  // Click updates before it decides, so it is this update that draws the new page, with the cursor
  // away from the controls.
  Hover(79, 59);
  auto cell = [&](int x, int y) { return static_cast<int>((Pixel(x, y) & 0xFF) - 10) / 20; };
  // Units first at the digits' own place, then leftwards.
  EXPECT_EQ(cell(60, 2), 0);
  EXPECT_EQ(cell(58, 2), 1);
  EXPECT_EQ(cell(56, 2), 0);
  // At the thumbnail's place from the right: 5 entries, the separator, 3 complete.
  EXPECT_EQ(cell(30, 30), 5);
  EXPECT_EQ(cell(28, 30), 10);
  EXPECT_EQ(cell(26, 30), 3);
  // The gallery is global and TearDown does not empty it.
  sp.gallery = CCGGallery();
}

TEST(MuseumLayout, TheThumbnailNameTakesExactlyOneIntegerConversion) {
  struct Case {
    const char16_t* pattern;
    bool valid;
    const char16_t* name;
  };
  // %% is a plain character and does not count as the conversion. The flags 0 and - and a small
  // width are taken, so %-3u gives 7 and two spaces; a length modifier, a precision, # and a width
  // of 100 are refused.
  const Case cases[] = {
      {u"cg%02d", true, u"cg07"},   {u"cg%d.bmp", true, u"cg7.bmp"}, {u"%%cg%i", true, u"%cg7"},
      {u"sc%-3u_", true, u"sc7  _"}, {u"cg", false, u""},           {u"cg%d%d", false, u""},
      {u"cg%s", false, u""},        {u"cg%n", false, u""},          {u"cg%ld", false, u""},
      {u"cg%100d", false, u""},     {u"cg%", false, u""},           {u"cg%.2d", false, u""},     {u"cg%#d", false, u""},
  };
  for (const Case& c : cases) {
    std::u16string name;
    EXPECT_EQ(FormatThumbnailName(c.pattern, 7, name), c.valid) << std::string(c.pattern, c.pattern + std::u16string_view(c.pattern).size());
    if (c.valid) {
      EXPECT_EQ(name, c.name);
    }
  }
  // Dots are allowed inside a name but not as the whole of it, and a separator of either kind or a
  // colon makes it more than a file name.
  for (const char16_t* plain : {u"cg07", u"cg7.bmp", u"%cg7", u"a..b"}) EXPECT_TRUE(IsPlainFileName(plain));
  for (const char16_t* other : {u"", u".", u"..", u"../cg0", u"sub/cg0", u"sub\\cg0", u"c:cg0"})
    EXPECT_FALSE(IsPlainFileName(other));
}

TEST(MuseumLayout, APictureDescriptionGivesTheBackgroundStandingPicturesAndCutIns) {
  struct Case {
    const char16_t* text;
    std::vector<ThumbnailLayer> layers;
  };
  // Commas separate layers except inside quotes, where they lead to x and y; so the unquoted 300
  // becomes a layer of its own. The first name gets type 1, and names starting with the prefix bu
  // get type 3. A missing coordinate is 0, and an unclosed quote runs to the end of the text.
  const Case cases[] = {
      {u"bg01", {{1, u"bg01", 0, 0}}},
      {u"bg01,\"bu01a,120,40\",ev01c02", {{1, u"bg01", 0, 0}, {3, u"bu01a", 120, 40}, {11, u"ev01c02", 0, 0}}},
      {u"bg01,c01,ev01,ev01c", {{1, u"bg01", 0, 0}, {11, u"c01", 0, 0}, {2, u"ev01", 0, 0}, {11, u"ev01c", 0, 0}}},
      {u"bg01,bu02a,300", {{1, u"bg01", 0, 0}, {3, u"bu02a", 0, 0}, {2, u"300", 0, 0}}},
      {u"bg01,\"bu02a,-30\",\"ev02\"", {{1, u"bg01", 0, 0}, {3, u"bu02a", -30, 0}, {2, u"ev02", 0, 0}}},
      {u"bg01,\"unclosed", {{1, u"bg01", 0, 0}, {2, u"unclosed", 0, 0}}},
  };
  for (const Case& c : cases) {
    const std::vector<ThumbnailLayer> got = ThumbnailLayers(c.text, 1, u"bu");
    ASSERT_EQ(got.size(), c.layers.size()) << std::string(c.text, c.text + std::u16string_view(c.text).size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].type, c.layers[i].type) << i;
      EXPECT_EQ(got[i].name, c.layers[i].name) << i;
      EXPECT_EQ(got[i].x, c.layers[i].x) << i;
      EXPECT_EQ(got[i].y, c.layers[i].y) << i;
    }
  }
}

}  // namespace
