// The config screen on a small layout: the page it composes, hover and its sounds, every action
// on the player options and volumes, the buttons that cannot be chosen, and dragging a bar.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "screen_fixture.h"
#include "support/graphics_fixtures.h"
#include "ui/screens/config.h"

using testing_support::At;

namespace {

// Drives the config screen over a tiny layout in which the pictures are flat colours, so a single
// pixel tells what was drawn there. The fixture registers the pictures, the hit table and the
// section, and a test then opens the screen and steps it with Update and Act. Update turns the
// cursor position into a selected id and draws; Act applies that id to the player options or the
// volumes. The first Update after Open draws without a hit test, so hover tests go through
// OpenAndDraw first. Results are read from the frame, the system parameters and the recorded
// sounds.
constexpr uint32_t kBackdrop = 0xFF111111, kBase = 0xFF202020, kCheck = 0xFFFF0000, kRadio = 0xFF00FF00;
constexpr uint32_t kBar = 0xFF0000FF, kOverlay = 0xFFABCDEF, kCharOn = 0xFFFFFFFF, kCharOff = 0xFF121212;
// By frame index: 0 at rest, 1 hovered, 2 for a button that cannot be chosen.
constexpr uint32_t kButton[3] = {0xFF505050, 0xFF606060, 0xFF707070};
// Gives each step of the speed picture its own colour, so a pixel tells which frame was drawn:
// step 3 is 0xFF0A0003.
uint32_t SpeedColour(int n) { return 0xFF0A0000u + static_cast<uint32_t>(n); }

// Where the eight buttons sit (x, with y = 40), in the order of their ids.
constexpr struct {
  const char16_t* key;
  // The pictures are 2 wide and 3 apart, which leaves one free column between neighbours.
  int x;
  // This is also the button's byte in the hit table. 127 is the highest value that stays positive
  // when that byte is read as signed.
  int32_t id;
} kButtons[] = {{u"save mode", 40, 112},   {u"load mode", 43, 113},    {u"config mode", 46, 114},
                {u"status mode", 49, 115}, {u"reset button", 52, 124}, {u"back button", 55, 125},
                {u"title button", 58, 126}, {u"exit button", 61, 127}};

class ConfigTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    GetSystemParameter().objectManager = nullptr;
    Solid("cfg_base", kGameW, kGameH, kBase);
    Solid("cfg_check", 2, 2, kCheck);
    Solid("cfg_radio", 2, 2, kRadio);
    Solid("cfg_bar", 10, 2, kBar);
    Solid("cfg_etc", 3, 3, kOverlay);
    std::vector<uint32_t> speeds;
    for (int n = 0; n < 10; ++n) speeds.push_back(SpeedColour(n));
    // The frame index is the speed itself, so a speed of 3 shows SpeedColour(3).
    Strip("cfg_speed", 2, 1, speeds);
    // Frame 0 is the character with the voice enabled, frame 1 with it disabled.
    Strip("cfg_char", 2, 2, {kCharOn, kCharOff});
    Strip("cfg_btn", 2, 2, {0xFF303030, 0xFF404040});
    Strip("cfg_btn3", 2, 2, {kButton[0], kButton[1], kButton[2]});
    // Entries are x, y, width, height and the id found there. The rectangle of bar 100 is 12 wide
    // over a picture of 10, so a drag can run past the end of the bar. Id 200 belongs to no
    // control.
    std::vector<HitRect> hits = {
        {1, 1, 2, 2, 0},    {4, 1, 2, 2, 1},    {7, 1, 2, 2, 2},    {10, 1, 2, 2, 24}, {13, 1, 2, 2, 25},
        {16, 1, 2, 2, 44},  {19, 1, 2, 2, 45},  {1, 4, 2, 2, 80},   {4, 4, 2, 2, 81},  {7, 4, 2, 2, 82},
        {1, 7, 2, 2, 41},   {4, 7, 2, 2, 42},   {7, 7, 2, 2, 43},   {10, 7, 2, 2, 28}, {30, 10, 2, 2, 29},
        {34, 10, 2, 2, 30}, {2, 20, 12, 2, 100}, {0, 24, 2, 2, 48}, {13, 24, 2, 2, 49}, {2, 30, 10, 2, 104},
        {0, 34, 2, 2, 56},  {13, 34, 2, 2, 57}, {60, 0, 2, 2, 200}};
    for (const auto& b : kButtons) hits.push_back({b.x, 40, 2, 2, static_cast<uint8_t>(b.id)});
    HitTable("cfg_hit", kGameW, kGameH, hits);

    ConfigSection& s = Section(u"config screen");
    // Picture values read name, frame count, x, y. "volume1 bar" has no min or max button, and
    // "etc0 pos0" puts a 3 x 3 overlay at (5, 19), across the first colour bar; two tests below
    // depend on these.
    const std::pair<const char16_t*, const char16_t*> keys[] = {
        {u"config base", u"cfg_base"},         {u"hit table", u"cfg_hit"},
        {u"check mark", u"cfg_check"},         {u"radio button", u"cfg_radio"},
        {u"screen mode", u"1, 1"},             {u"effect mode", u"4, 1"},
        {u"layer action", u"7, 1"},            {u"cease skip", u"10, 1"},
        {u"enable skip unread", u"13, 1"},     {u"forced action0", u"16, 1"},
        {u"forced action1", u"19, 1"},         {u"auto select pos0", u"1, 4"},
        {u"auto select pos1", u"4, 4"},        {u"auto select pos2", u"7, 4"},
        {u"voice mode pos0", u"1, 7"},         {u"voice mode pos1", u"4, 7"},
        {u"voice mode pos2", u"7, 7"},         {u"repeat voice", u"10, 7"},
        {u"message speed", u"cfg_speed"},      {u"message speed pos", u"20, 10"},
        {u"auto speed", u"cfg_speed"},         {u"auto speed pos", u"24, 10"},
        {u"characters", u"2"},                 {u"character0", u"cfg_char, 2, 30, 10"},
        {u"character1", u"cfg_char, 2, 34, 10"}, {u"color0 bar", u"cfg_bar, 1, 2, 20"},
        {u"color0 min", u"cfg_btn, 2, 0, 24"}, {u"color0 max", u"cfg_btn, 2, 13, 24"},
        {u"volume channels", u"2"},            {u"volume0 bar", u"cfg_bar, 1, 2, 30"},
        {u"volume0 min", u"cfg_btn, 2, 0, 34"}, {u"volume0 max", u"cfg_btn, 2, 13, 34"},
        {u"volume1 bar", u"cfg_bar, 1, 2, 38"}, {u"etc0", u"cfg_etc"},
        {u"etc0 pos0", u"5, 19"},              {u"etc0 pos1", u"50, 20"},
    };
    for (const auto& [k, v] : keys) s.Set(k, v);
    for (const auto& b : kButtons) s.Set(b.key, (u"cfg_btn3, 3, " + Decimal(b.x) + u", 40").c_str());
    backdrop.Create(kGameW, kGameH, kBackdrop);
    canvas.Create(kGameW, kGameH, 0);
    spare.Create(kGameW, kGameH, 0);
    frame.Create(kGameW, kGameH, 0);
    // The hook is a plain function pointer, so the lambda cannot capture and has to count in a
    // static member.
    UConfig::toggleFullScreen = [] { ++toggles; };
    // The static counter outlives a test, so it starts again from zero here.
    toggles = 0;
  }
  // The hook is static too and would stay replaced for later tests if it were not put back.
  void TearDown() override {
    UConfig::toggleFullScreen = savedToggle;
    ScreenTest::TearDown();
  }
  static std::u16string Decimal(int v) {
    std::u16string out;
    for (char c : std::to_string(v)) out += static_cast<char16_t>(c);
    return out;
  }
  // Opens and runs the first frame, which draws the page without a hit test.
  void OpenAndDraw() {
    // A failed ASSERT leaves just this helper; the calling test carries on.
    ASSERT_TRUE(config.Open(kScreenConfig, &backdrop, &canvas, &spare));
    config.Update(frame);
  }
  // The cursor move alone changes nothing on the screen; the selection follows in the Update after
  // it.
  void HoverAt(int x, int y) {
    MoveCursor(x, y);
    config.Update(frame);
  }

  static inline int toggles = 0;
  // Read while the fixture is constructed, which is before SetUp replaces the hook.
  void (*savedToggle)() = UConfig::toggleFullScreen;
  UDIB backdrop, canvas, spare, frame;
  // Declared after the layers, so it is destroyed before the pictures whose addresses Open was
  // given.
  UConfig config;
};

TEST_F(ConfigTest, OpenComposesThePageOverTheBackdropAndMarksTheScreenOpen) {
  // A flag set beforehand shows that Open adds its own bit and keeps the rest.
  GetPlayFlags().current = kPlayReplay;
  ASSERT_TRUE(config.Open(kScreenConfig, &backdrop, &canvas, &spare));
  EXPECT_EQ(GetPlayFlags().current, kPlayReplay | kScreenConfig);
  EXPECT_EQ(config.GetSelectedId(), kActionNone);
  EXPECT_EQ(At(canvas, 0, 0), kBase);
  EXPECT_EQ(At(canvas, 63, 47), kBase);

  MoveCursor(1, 1);  // on a control: the first frame does not look
  // The options change after Open, so the marks expected below prove that they are read when the
  // frame is drawn, not when the page is composed.
  CSystemParameter& sp = GetSystemParameter();
  sp.transitionsEnabled = 1;
  sp.animationFlags = 0x1 | 0x4;  // layer action and forced action 1
  sp.messageSpeed = 3;
  sp.autoSpeed = 7;
  config.Update(frame);
  EXPECT_EQ(config.GetSelectedId(), -1);
  EXPECT_TRUE(sound.sounds.empty());
  EXPECT_EQ(sp.frameChanged, 1);
  EXPECT_EQ(At(frame, 1, 1), kBase);    // not full screen
  EXPECT_EQ(At(frame, 4, 1), kCheck);   // transitions
  EXPECT_EQ(At(frame, 7, 1), kCheck);   // layer action
  EXPECT_EQ(At(frame, 16, 1), kBase);   // forced action 0 is bit 1
  EXPECT_EQ(At(frame, 19, 1), kCheck);  // forced action 1 is bit 2
  EXPECT_EQ(At(frame, 1, 7), kRadio);   // voice setting 0
  EXPECT_EQ(At(frame, 10, 7), kBase);   // repeat voice is not read beside the radio positions
  EXPECT_EQ(At(frame, 20, 10), SpeedColour(3));
  EXPECT_EQ(At(frame, 24, 10), SpeedColour(7));
  EXPECT_EQ(At(frame, 30, 10), kCharOn);
  EXPECT_EQ(At(frame, 50, 20), kOverlay);
  // The finished frame is also kept in the spare layer. ASSERT ends the test at the first
  // differing pixel instead of reporting them one by one.
  for (int x = 0; x < kGameW; ++x)
    for (int y = 0; y < kGameH; ++y) ASSERT_EQ(At(spare, x, y), At(frame, x, y)) << x << ", " << y;
}

TEST_F(ConfigTest, HoverPlaysCheckOnlyOnAChangeAfterTheFirstLook) {
  OpenAndDraw();
  HoverAt(1, 1);
  EXPECT_EQ(config.GetSelectedId(), 0);
  EXPECT_EQ(sound.sounds, std::vector<std::u16string>{u"check"});
  // The earlier frames set this, so it is cleared by hand; still 0 afterwards means nothing was
  // redrawn.
  GetSystemParameter().frameChanged = 0;
  HoverAt(2, 2);  // the same control
  EXPECT_EQ(sound.sounds.size(), 1u);
  EXPECT_EQ(GetSystemParameter().frameChanged, 0);
  HoverAt(30, 26);  // nothing
  EXPECT_EQ(config.GetSelectedId(), -1);
  EXPECT_EQ(sound.sounds.size(), 1u);
  HoverAt(60, 0);  // byte 200: -56, a change but no control
  // The byte is read as signed: 200 - 256 = -56. Act refuses such an id and leaves it in place.
  EXPECT_EQ(config.GetSelectedId(), -56);
  EXPECT_FALSE(config.Act());
  EXPECT_EQ(config.GetSelectedId(), -56);
}

TEST_F(ConfigTest, EachControlChangesItsOptionAndClearsTheSelection) {
  CSystemParameter& sp = GetSystemParameter();
  const struct {
    // Ids map to values by offset. Message speed is 13 - id (4 gives 9), auto speed 23 - id, the
    // voice bit id - 29, the voice setting id - 41, and ids 44 to 47 flip animation bit id - 43,
    // so 47 gives 0x10. Ids 48 and 49 move just the red byte of the window colour to 0 or 255.
    int32_t id;
    // Gives the option a known start, so that a toggle or a jump to an end shows as a change.
    std::function<void()> prepare;
    std::function<bool()> check;
  } cases[] = {
      {0, [] {}, [] { return toggles == 1; }},
      {1, [&] { sp.transitionsEnabled = 1; }, [&] { return sp.transitionsEnabled == 0; }},
      {2, [&] { sp.animationFlags = 0xFF; }, [&] { return sp.animationFlags == 0xFE; }},
      {4, [] {}, [&] { return sp.messageSpeed == 9; }},
      {13, [] {}, [&] { return sp.messageSpeed == 0; }},
      {14, [] {}, [&] { return sp.autoSpeed == 9; }},
      {23, [] {}, [&] { return sp.autoSpeed == 0; }},
      {24, [&] { sp.skipStopsAtChoice = 0; }, [&] { return sp.skipStopsAtChoice == 1; }},
      {25, [&] { sp.skipUnread = 1; }, [&] { return sp.skipUnread == 0; }},
      {28, [&] { sp.voiceAdvanceMode = 2; }, [&] { return sp.voiceAdvanceMode == 3; }},
      {29, [&] { sound.mask = 0x3; }, [&] { return sound.mask == 0x2; }},
      {30, [&] { sound.mask = 0x3; }, [&] { return sound.mask == 0x1; }},
      {42, [] {}, [&] { return sp.voiceAdvanceMode == 1; }},
      {44, [&] { sp.animationFlags = 0; }, [&] { return sp.animationFlags == 0x2; }},
      {47, [&] { sp.animationFlags = 0; }, [&] { return sp.animationFlags == 0x10; }},
      {48, [&] { sp.windowColor = 0x80808080; }, [&] { return sp.windowColor == 0x80008080u; }},
      {49, [&] { sp.windowColor = 0x80808080; }, [&] { return sp.windowColor == 0x80FF8080u; }},
      {56, [&] { sound.volumes[0] = 0.5f; }, [&] { return sound.volumes[0] == 0.0f; }},
      {57, [&] { sound.volumes[0] = 0.5f; }, [&] { return sound.volumes[0] == 1.0f; }},
      {59, [&] { sound.volumes[1] = 0.5f; }, [&] { return sound.volumes[1] == 1.0f; }},
      {81, [] {}, [&] { return sp.GetOptionByte(1) == 1; }},
      {82, [] {}, [&] { return sp.GetOptionByte(1) == 2; }},
  };
  OpenAndDraw();
  for (const auto& c : cases) {
    // Every case starts from default settings, so no case can pass on what an earlier one left.
    sp.ResetSettings(false);
    toggles = 0;
    // Has to follow the reset, which would otherwise undo the prepared value.
    c.prepare();
    // Setting the id directly skips the hit test, so ids without a place in the hit table, such as
    // 4, 23 or 59, are covered too.
    config.SetSelectedId(c.id);
    EXPECT_TRUE(config.Act()) << c.id;
    EXPECT_TRUE(c.check()) << c.id;
    EXPECT_EQ(config.GetSelectedId(), kActionNone) << c.id;
  }
  EXPECT_TRUE(sound.sounds.empty());  // no action plays a sound
}

TEST_F(ConfigTest, ModeAndNavigationIdsAreLeftForTheCore) {
  OpenAndDraw();
  // Act reports success but keeps these ids, since the caller reads them afterwards to change
  // screens. An option id is cleared instead.
  for (int32_t id : {112, 113, 115, 124, 125, 126, 127}) {
    config.SetSelectedId(id);
    EXPECT_TRUE(config.Act());
    EXPECT_EQ(config.GetSelectedId(), id);
  }
  config.SetSelectedId(3);  // an id without a control
  const uint32_t colour = GetSystemParameter().windowColor;
  EXPECT_TRUE(config.Act());
  EXPECT_EQ(config.GetSelectedId(), kActionNone);
  EXPECT_EQ(GetSystemParameter().windowColor, colour);
}

TEST_F(ConfigTest, ButtonsThatCannotBeChosenShowFrameTwoAndSelectNothing) {
  const struct {
    const char* name;
    int coreMode;
    uint32_t flags;
    bool saveOff, loadOff, statusOff;
  } cases[] = {{"play", 1, 0, false, false, false},
               {"title", 6, 0, true, false, true},
               {"replay", 1, kPlayReplay, true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GetSystemParameter().coreMode = c.coreMode;
    // Assigned, not added, which also drops the config bit set by the Open of the round before.
    GetPlayFlags().current = c.flags;
    // The cursor still rests on the back button from the previous round. The first frame ignores
    // it, so the buttons appear at rest or disabled.
    OpenAndDraw();
    EXPECT_EQ(At(frame, 46, 40), kButton[2]);  // config mode, always
    EXPECT_EQ(At(frame, 40, 40), kButton[c.saveOff ? 2 : 0]);
    EXPECT_EQ(At(frame, 43, 40), kButton[c.loadOff ? 2 : 0]);
    EXPECT_EQ(At(frame, 49, 40), kButton[c.statusOff ? 2 : 0]);
    HoverAt(46, 40);
    EXPECT_EQ(config.GetSelectedId(), -1);
    HoverAt(40, 40);
    EXPECT_EQ(config.GetSelectedId(), c.saveOff ? -1 : 112);
    EXPECT_EQ(At(frame, 40, 40), kButton[c.saveOff ? 2 : 1]);
    HoverAt(55, 40);
    EXPECT_EQ(config.GetSelectedId(), 125);
    EXPECT_EQ(At(frame, 55, 40), kButton[1]);
    // Leaving a button draws it at rest again, while a disabled one keeps frame 2 throughout.
    EXPECT_EQ(At(frame, 40, 40), kButton[c.saveOff ? 2 : 0]);
  }
}

TEST_F(ConfigTest, DraggingABarRedrawsOnlyTheBarAndTheOverlayOverIt) {
  OpenAndDraw();
  // Hovers empty ground first, so the selection is -1 and must remain so through the drags.
  HoverAt(30, 26);
  // A marker colour that no picture uses: wherever it survives, the drag did not draw.
  frame.Fill(nullptr, 0xFF999999);
  CSystemParameter& sp = GetSystemParameter();
  sp.windowColor = 0x80000000;
  HoldConfirm(true);
  const struct {
    int x;
    // The value is (x - 2) / 9 held within 0 and 1, then times 255 and cut to a whole number: x =
    // 6 gives 4 / 9 and 113.
    uint32_t red;
    // Filled columns out of ten: 4 / 9 of the width is 4.4, so 4.
    int cut;
  } drags[] = {{11, 255, 10}, {13, 255, 10} /* past the bar: held at 1.0 */, {2, 0, 0}, {6, 113, 4}};
  for (const auto& d : drags) {
    SCOPED_TRACE(d.x);
    HoverAt(d.x, 20);
    EXPECT_EQ((sp.windowColor >> 16) & 0xFF, d.red);
    EXPECT_EQ(config.GetSelectedId(), -1);  // unchanged while dragging
    for (int x = 2; x < 12; ++x) {
      // The overlay starts at x = 5 and is 3 wide, so it hides columns 5 to 7 of the bar and has
      // to be drawn again after it.
      const bool overlay = x >= 5 && x < 8;
      EXPECT_EQ(At(frame, x, 20), overlay ? kOverlay : (x - 2 < d.cut ? kBar : kBase)) << x;
    }
    EXPECT_EQ(At(frame, 1, 20), 0xFF999999u);
    EXPECT_EQ(At(frame, 5, 19), 0xFF999999u);  // the overlay outside the bar stays as it was
    // The bar is two rows high, 20 and 21, so row 22 is the first below it.
    EXPECT_EQ(At(frame, 2, 22), 0xFF999999u);
  }
  HoverAt(5, 30);  // the volume bar: (5 - 2) / 9
  EXPECT_FLOAT_EQ(sound.volumes[0], 3.0f / 9.0f);
  HoldConfirm(false);
  HoverAt(5, 30);  // released: a plain hover of the bar
  EXPECT_EQ(config.GetSelectedId(), 104);
  EXPECT_TRUE(config.Act());
  // Acting on a bar's id changes nothing; the value is set by the drag in Update.
  EXPECT_FLOAT_EQ(sound.volumes[0], 3.0f / 9.0f);
}

TEST_F(ConfigTest, MissingColourMinKeepsTheColourNumberForTheNextRecord) {
  ConfigSection& s = Section(u"config screen");
  // Gives colour 1 a bar but no min button. The colour number moves on only past a record that has
  // one.
  s.Set(u"color1 bar", u"cfg_bar, 1, 2, 26");
  OpenAndDraw();
  const auto& bars = config.ColorBars();
  ASSERT_EQ(bars.size(), 4u);
  // Colour 0 is target 2, the red byte at bit 16; colour 1 is target 1.
  EXPECT_EQ(bars[0].target, 2);
  EXPECT_EQ(bars[1].target, 1);
  EXPECT_EQ(bars[1].minButton.Width(), 0);
  EXPECT_EQ(bars[2].target, 1);  // colour number 1 again
  EXPECT_EQ(bars[3].target, 1);
  const auto& volumes = config.VolumeBars();
  ASSERT_EQ(volumes.size(), 2u);
  EXPECT_EQ(volumes[1].target, 1);
  EXPECT_EQ(volumes[1].minButton.Width(), 0);
}

TEST_F(ConfigTest, WithoutRadioPositionsTheVoiceSettingIsOneCheckBox) {
  ConfigSection& s = Section(u"config screen");
  // Blanks the three radio positions, so the setting falls back to the single check mark.
  for (int i = 0; i < 3; ++i) s.Set(u"voice mode pos" + std::u16string(1, static_cast<char16_t>(u'0' + i)), u"");
  // An empty value is no pair: the list is empty, so "repeat voice" is read.
  for (uint8_t mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    // A new screen for each setting reads the layout afresh and carries nothing over from the
    // round before.
    UConfig screen;
    GetSystemParameter().voiceAdvanceMode = mode;
    ASSERT_TRUE(screen.Open(kScreenConfig, &backdrop, &canvas, &spare));
    screen.Update(frame);
    // Setting 2 shows no mark, just as 0 does, so the box does not simply mean "not zero".
    EXPECT_EQ(At(frame, 10, 7), mode == 1 ? kCheck : kBase);
    EXPECT_EQ(At(frame, 1, 7), kBase);
  }
}

TEST_F(ConfigTest, CharacterPicturesFollowTheEnabledVoices) {
  // Bit n belongs to character n: 0x2 leaves character 0 off and character 1 on.
  sound.mask = 0x2;
  OpenAndDraw();
  EXPECT_EQ(At(frame, 30, 10), kCharOff);
  EXPECT_EQ(At(frame, 34, 10), kCharOn);
  // Id 29 flips bit 0, so the mask goes from 0x2 to 0x3 and the next frame shows both enabled.
  config.SetSelectedId(29);
  config.Act();
  config.Update(frame);
  EXPECT_EQ(At(frame, 30, 10), kCharOn);
}

TEST_F(ConfigTest, WithDetailedSettingACharacterOpensThePanelAndBackClosesIt) {
  Section(u"config screen").Set(u"enable detailed setting", u"1");
  Solid("ds_base", 20, 10, 0xFF445566);
  Section(u"detailed sound setting").Set(u"base", u"ds_base");
  OpenAndDraw();
  // Id 30 is character 1, which without the detailed setting would flip bit 1 of the mask.
  config.SetSelectedId(30);
  EXPECT_TRUE(config.Act());
  EXPECT_TRUE(config.DetailPanel().IsOpen());
  EXPECT_EQ(sound.mask, 0xFFFFFFFFu);  // the panel opens instead of a toggle
  config.Update(frame);
  EXPECT_EQ(At(frame, 32, 24), 0xFF445566u);  // the panel, centred
  // Outside the panel the frame shows the page kept in the spare layer.
  EXPECT_EQ(At(frame, 1, 1), At(spare, 1, 1));
  config.SetSelectedId(kActionBack);  // the core's cancel
  EXPECT_TRUE(config.Act());
  EXPECT_FALSE(config.DetailPanel().IsOpen());
  // The cancel is used up by the panel: the id is cleared, so the config screen itself stays open.
  EXPECT_EQ(config.GetSelectedId(), kActionNone);
  config.Update(frame);
  EXPECT_EQ(At(frame, 32, 24), kBase);
}

}  // namespace
