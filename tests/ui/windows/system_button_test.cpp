// The system buttons: the states each class forces from the game, the hover test through the
// mask, the redraw straight into the frame, the quick-save cooldown and the registry's factory.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "settings/game_window.h"
#include "resources/resource_manager.h"
#include "settings/configuration.h"
#include "support/temp_dir.h"
#include "tools/samplegame/sample_game.h"
#include "settings/play_flags.h"
#include "platform/clock/manual/manual_clock.h"
#include "settings/system_parameter.h"
#include "support/graphics_fixtures.h"
#include "ui/windows/system_button.h"
#include "window_fixture.h"

using testing_support::At;
using testing_support::Make8Bit;
using testing_support::Set;

namespace {

// A strip of n frames is kW wide and n * kH high, so the usual four frames make a 4 x 8 picture.
constexpr int kW = 4, kH = 2;  // one frame of the test pictures
// A frame drawn here covers x 10 to 13 and y 6 to 7, well inside the 32 x 16 surfaces that SetUp
// creates.
constexpr int kBx = 10, kBy = 6;  // where the buttons sit
constexpr uint32_t kBackColour = 0xFF102030;

// Frame f of the strip is filled with FrameColour(f); a 2 x 2 mask hits at its top-left pixel.
uint32_t FrameColour(uint32_t f) { return 0xFF000000u | (0x40u * (f + 1)); }

// Gives a button a picture and mask built in memory, so no resource has to load. The frame colours
// differ, so one pixel read back tells which frame was drawn: frame 0 is 0xFF000040 and frame 3 is
// 0xFF000100.
void Dress(CSystemButton& button, uint32_t frames) {
  UDIB& image = button.Image();
  image.Create(kW, kH * static_cast<int32_t>(frames), 0);
  // Frames are stacked downwards: frame f starts at row f * kH, so frame 3 fills rows 6 and 7.
  for (uint32_t f = 0; f < frames; ++f)
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) Set(image, x, static_cast<int>(f) * kH + y, FrameColour(f));
  // Buffer order, bottom row first: only the top-left pixel is set.
  button.HitMask() = Make8Bit(2, 2, {0, 0, 1, 0});
  // The position is set after the mask is assigned, because the mask has to be placed along with
  // the picture: the hover test is made in frame coordinates.
  button.SetPosition(kBx, kBy);
  button.SetFrameCount(frames);
}

// Fixture for buttons that belong to a visible window. Tests set the global play flags and system
// parameters, run one hover through Hover, then compare the button's state, its selected frame and
// a pixel of the surface. State and frame are checked apart because a button can change state
// without showing it.
class SystemButtonTest : public WindowTest {
 protected:
  // The base SetUp comes first, then the four parameters are copied to saved before they are
  // overwritten. The starting values leave the game in mode 1 with no flag, no voice and view 0,
  // so a test changes only what it is about.
  void SetUp() override {
    WindowTest::SetUp();
    ResetPlayFlags();
    auto& sp = GetSystemParameter();
    saved = {sp.coreMode, sp.voicePlaying, sp.freeSightView, sp.frameChanged};
    sp.coreMode = 1;
    sp.voicePlaying = 0;
    sp.freeSightView = 0;
    sp.frameChanged = 0;
    // Both surfaces start in the same colour, so a pixel that still has it was either never drawn
    // or was erased from back.
    frame.Create(32, 16, kBackColour);
    back.Create(32, 16, kBackColour);
    window.hideFlags = 0;
  }
  // The parameters and flags are global, so they are put back here; otherwise a mode such as 9
  // would disable buttons in later tests.
  void TearDown() override {
    auto& sp = GetSystemParameter();
    sp.coreMode = saved.mode;
    sp.voicePlaying = saved.voice;
    sp.freeSightView = saved.view;
    sp.frameChanged = saved.changed;
    ResetPlayFlags();
    WindowTest::TearDown();
  }

  // Builds the button through the factory, so that the id picks the class under test. The caller
  // owns the result, while the window gets a raw pointer. Joining a window matters: without one, a
  // state change is never drawn.
  std::unique_ptr<CSystemButton> Make(int32_t id, uint32_t frames = 4) {
    auto button = CSystemButtonSet::MakeButton(id);
    Dress(*button, frames);
    window.AddSystemButton(button.get());
    return button;
  }
  // The hover test with the cursor on the mask's set pixel, or away from it.
  int32_t Hover(CSystemButton& button, bool on) {
    // Starts at -1 so that a button which is not hit, and leaves the value alone, can be told from
    // one that reports its id.
    int32_t hovered = -1;
    // The miss is one pixel to the right, still inside the 4 x 2 picture, so it is the mask and
    // not the picture's rectangle that decides.
    button.UpdateHover(frame, back, &hovered, on ? kBx : kBx + 1, kBy);
    return hovered;
  }
  // Reads the pixel at offset (2, 1) of the button, clear of the top-left pixel that one test
  // makes transparent.
  uint32_t ShownPixel() const { return At(frame, kBx + 2, kBy + 1); }

  // The member order must match the brace list in SetUp, which fills this struct by position.
  struct {
    int mode;
    uint8_t voice;
    int view;
    uint8_t changed;
  } saved{};
  TestWindow window;
};

// The forced-state table, tested off the mask so that the hover cannot lift state 0 to 1.
TEST_F(SystemButtonTest, EachClassForcesItsStateFromTheGame) {
  struct Case {
    int32_t id;
    int mode;
    uint32_t flags;
    uint8_t voicePlaying;
    int freeSightView;
    int32_t expected;
  };
  // Disabled wins over on: the skip button with kPlaySkip is on in mode 1 but disabled in mode 3.
  // The save, status and quick-save rows are disabled by kPlayReplay, even with kPlaySkip set
  // beside it. The view buttons compare freeSightView with their own value, 0 for up, 1 for middle
  // and 2 for down, and ignore mode and flags.
  const Case cases[] = {
      {kButtonSkip, 1, 0, 0, 0, kButtonNormal},
      {kButtonSkip, 1, kPlaySkip, 0, 0, kButtonOn},
      {kButtonSkip, 3, kPlaySkip, 0, 0, kButtonDisabled},
      {kButtonSkip, 9, 0, 0, 0, kButtonDisabled},
      {kButtonSkip, 10, 0, 0, 0, kButtonDisabled},
      {kButtonSkip, 1, kPlayAuto, 0, 0, kButtonNormal},
      {kButtonAuto, 1, kPlayAuto, 0, 0, kButtonOn},
      {kButtonAuto, 2, kPlaySkip, 0, 0, kButtonNormal},
      {kButtonAuto, 3, kPlayAuto, 0, 0, kButtonDisabled},
      {kButtonVoice, 1, 0, 1, 0, kButtonOn},
      {kButtonVoice, 1, kPlaySkip, 0, 0, kButtonNormal},
      {kButtonVoice, 10, 0, 1, 0, kButtonDisabled},
      {kButtonSave, 1, kPlayReplay, 0, 0, kButtonDisabled},
      {kButtonLoad, 3, 0, 0, 0, kButtonNormal},
      {kButtonStatus, 1, kPlayReplay | kPlaySkip, 0, 0, kButtonDisabled},
      {kButtonDress, 1, kPlaySkip, 0, 0, kButtonNormal},
      {kButtonQuickSave, 1, kPlayReplay, 0, 0, kButtonDisabled},
      {kButtonQuickLoad, 3, 0, 0, 0, kButtonNormal},
      {kButtonViewUp, 1, 0, 0, 0, kButtonOn},
      {kButtonViewMiddle, 1, 0, 0, 0, kButtonNormal},
      {kButtonViewMiddle, 3, kPlayReplay, 0, 1, kButtonOn},
      {kButtonViewDown, 1, 0, 0, 2, kButtonOn},
      {kButtonViewDown, 1, 0, 0, 1, kButtonNormal},
  };
  // Each row gets a new button and sets all four inputs, so no state is carried over from the row
  // before.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "id " << c.id << " mode " << c.mode << " flags " << c.flags);
    auto button = Make(c.id);
    auto& sp = GetSystemParameter();
    sp.coreMode = c.mode;
    sp.voicePlaying = c.voicePlaying;
    sp.freeSightView = c.freeSightView;
    GetPlayFlags().current = c.flags;
    Hover(*button, false);
    EXPECT_EQ(button->GetState(), c.expected);
    // With four frames the state number is also the frame number, so both must equal the expected
    // value.
    EXPECT_EQ(button->GetFrame(), c.expected);
  }
}

// Ids without a rule of their own take no state from the game. The last id has only the top bit
// set, which makes it the lowest negative int32_t; it must still give a working button.
TEST_F(SystemButtonTest, PlainButtonForcesNothingAndKeepsOnAndDisabled) {
  for (int32_t id : std::initializer_list<int32_t>{kButtonConfig, kButtonBackLog, kButtonView, kButtonAutoEx, kButtonCutIn,
                     kButtonHoldMenu, kButtonHoldInfo, kButtonHoldLevelMeter, static_cast<int32_t>(0x80000000u)}) {
    SCOPED_TRACE(id);
    auto button = Make(id);
    // Sets together the three flags that force a state in other classes, so a rule applied to the
    // wrong class would show up here.
    GetPlayFlags().current = kPlaySkip | kPlayAuto | kPlayReplay;
    Hover(*button, false);
    EXPECT_EQ(button->GetState(), kButtonNormal);
    // The cursor is on the mask this time. Hovering lifts only the normal state to 1, so a button
    // set to on or disabled stays as it is.
    for (int32_t kept : {kButtonOn, kButtonDisabled}) {
      button->SetState(frame, back, kept);
      EXPECT_EQ(Hover(*button, true), id) << "a kept state still reports the id";
      EXPECT_EQ(button->GetState(), kept);
      EXPECT_EQ(button->GetFrame(), kept);
    }
  }
}

TEST_F(SystemButtonTest, HoverShowsFrameOneAndLeavingErasesWithTheBackSurface) {
  auto button = Make(kButtonConfig);
  // Frame 1 has a transparent pixel: what shows through it must be the scene, not frame 0.
  UDIB& image = button->Image();
  // Row 1 * kH is the first row of frame 1, so this clears the very pixel that the mask hits.
  Set(image, 0, 1 * kH, 0x00000000);
  // Alpha blending is needed for the cleared pixel to let the background through.
  image.blendMode = kBlendAlpha;

  EXPECT_EQ(Hover(*button, true), kButtonConfig);
  EXPECT_EQ(button->GetState(), kButtonHovered);
  EXPECT_EQ(button->GetFrame(), 1);
  EXPECT_EQ(ShownPixel(), FrameColour(1));
  // This is the transparent pixel of frame 1. It has to show the scene held in back.
  EXPECT_EQ(At(frame, kBx, kBy), kBackColour);
  // Drawing into the frame raises this flag. The test clears it before each later step, so that it
  // reports that step alone.
  EXPECT_EQ(GetSystemParameter().frameChanged, 1);

  GetSystemParameter().frameChanged = 0;
  EXPECT_EQ(Hover(*button, false), -1);
  EXPECT_EQ(button->GetFrame(), 0);
  // Leaving selects frame 0 and draws it at once, without waiting for a full redraw of the window.
  EXPECT_EQ(ShownPixel(), FrameColour(0));
  EXPECT_EQ(GetSystemParameter().frameChanged, 1);

  // The same frame again draws nothing.
  GetSystemParameter().frameChanged = 0;
  Hover(*button, false);
  EXPECT_EQ(GetSystemParameter().frameChanged, 0);
}

// Being disabled does not stop the hit test: the id is still reported, so a caller that must not
// fire the button has to look at its state.
TEST_F(SystemButtonTest, DisabledSkipButtonReportsItsIdButShowsFrameThree) {
  auto button = Make(kButtonSkip);
  GetSystemParameter().coreMode = 3;
  EXPECT_EQ(Hover(*button, true), kButtonSkip);
  EXPECT_EQ(button->GetFrame(), kButtonDisabled);
  EXPECT_EQ(ShownPixel(), FrameColour(3));
}

TEST_F(SystemButtonTest, TwoPatternButtonNeverShowsOnOrDisabled) {
  // Two frames cover only normal and hovered, so states 2 and 3 have no picture of their own.
  auto button = Make(kButtonSkip, 2);
  Hover(*button, true);
  EXPECT_EQ(button->GetFrame(), 1);
  GetPlayFlags().current = kPlaySkip;
  Hover(*button, true);
  EXPECT_EQ(button->GetState(), kButtonOn);
  EXPECT_EQ(button->GetFrame(), 1) << "state 2 has no frame: the shown frame stays";
  // Mode 9 takes the state from on to disabled. The cursor has left as well, but frame 1 stays
  // because state 3 has no frame to replace it.
  GetSystemParameter().coreMode = 9;
  Hover(*button, false);
  EXPECT_EQ(button->GetState(), kButtonDisabled);
  EXPECT_EQ(button->GetFrame(), 1);
}

TEST_F(SystemButtonTest, HiddenOrMissingWindowDrawsNothing) {
  auto button = Make(kButtonConfig);
  // Any hide flag makes the window invisible. The hover still moves the state to 1, but the frame
  // is neither selected nor drawn.
  window.hideFlags = 1;
  Hover(*button, true);
  EXPECT_EQ(button->GetState(), kButtonHovered);
  EXPECT_EQ(button->GetFrame(), 0);
  EXPECT_EQ(ShownPixel(), kBackColour);
  EXPECT_EQ(GetSystemParameter().frameChanged, 0);

  // A button whose window was never found is kept, but is never drawn into the frame.
  auto orphan = CSystemButtonSet::MakeButton(kButtonSkip);
  // Dressed directly and not through Make, so that no window is ever attached.
  Dress(*orphan, 4);
  orphan->SetState(frame, back, kButtonOn);
  EXPECT_EQ(orphan->GetFrame(), 0);
  EXPECT_EQ(ShownPixel(), kBackColour);
  EXPECT_EQ(GetSystemParameter().frameChanged, 0);
}

// A pattern count from the settings larger than the picture (or a negative one read unsigned)
// leaves frames of no height: every state selects one and nothing is drawn outside the picture.
TEST_F(SystemButtonTest, PatternCountBeyondThePictureDrawsNothing) {
  // The picture has 8 rows, so 9 frames give a cell height of 8 / 9 = 0 in whole numbers; the
  // second count is what -1 becomes when read as unsigned.
  for (uint32_t frames : {9u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(frames);
    auto button = Make(kButtonConfig, 4);
    // Set after Make, because Dress sizes the picture by the count it is given. Here the picture
    // must keep its four real frames while the count alone grows.
    button->SetFrameCount(frames);
    EXPECT_EQ(button->Image().cellHeight, 0);
    GetSystemParameter().frameChanged = 0;
    Hover(*button, true);
    // Frames 1 and 3 are below the huge count, so they are selected as usual; only the drawing
    // comes to nothing.
    EXPECT_EQ(button->GetFrame(), 1);
    button->SetState(frame, back, kButtonDisabled);
    EXPECT_EQ(button->GetFrame(), 3);
    EXPECT_EQ(ShownPixel(), kBackColour);
  }
}

TEST_F(SystemButtonTest, ResetStateSelectsFrameZeroWithoutDrawing) {
  auto button = Make(kButtonConfig);
  button->SetState(frame, back, kButtonDisabled);
  // Proves that frame 3 really was drawn. Without this, the last check could not show that
  // ResetState left the pixels alone.
  ASSERT_EQ(ShownPixel(), FrameColour(3));
  button->ResetState();
  EXPECT_EQ(button->GetState(), kButtonNormal);
  EXPECT_EQ(button->GetFrame(), 0);
  EXPECT_EQ(ShownPixel(), FrameColour(3)) << "no drawing";
}

// The cooldown end is the start time plus 1000 ms, here 5000 + 1000 = 6000. Until then the button
// is forced on, which also keeps a hover from lifting it to state 1.
TEST_F(SystemButtonTest, QuickSaveCooldownLastsOneSecondOnItsOwnButton) {
  auto save = Make(kButtonQuickSave);
  auto load = Make(kButtonQuickLoad);
  // The cast relies on the factory making a CQSaveButton for this id, which the factory test
  // checks.
  auto* saveButton = static_cast<CQSaveButton*>(save.get());
  clock.clock.Set(5000);
  saveButton->StartCooldown(platform::TimeMs());
  EXPECT_EQ(saveButton->GetCooldownEnd(), 6000u);
  // The last millisecond of the cooldown. The id is still reported, but the state is on.
  clock.clock.Set(5999);
  EXPECT_EQ(Hover(*save, true), kButtonQuickSave);
  EXPECT_EQ(save->GetFrame(), kButtonOn) << "an on button is not fired by the core";
  // The quick-load button is asked at the same moment and stays normal, so the cooldown is held by
  // the one button and not shared.
  Hover(*load, false);
  EXPECT_EQ(load->GetState(), kButtonNormal);
  // The end time itself is already outside the cooldown, so the hover works again.
  clock.clock.Set(6000);
  Hover(*save, true);
  EXPECT_EQ(save->GetFrame(), kButtonHovered);
}

// Both buttons lie at the same place. The window asks them in the order they were added and does
// not stop at the first hit, so both go to frame 1 and the later id overwrites the earlier one.
TEST_F(SystemButtonTest, LaterOverlappingButtonWins) {
  auto first = Make(kButtonConfig);
  auto second = Make(kButtonBackLog);
  // UpdateButtons takes no coordinates, so the cursor has to be set in the system parameters
  // first.
  MoveCursor(kBx, kBy);
  window.UpdateButtons(frame, back);
  EXPECT_EQ(window.GetHoveredButton(), kButtonBackLog);
  EXPECT_EQ(first->GetFrame(), 1);
  EXPECT_EQ(second->GetFrame(), 1);
  EXPECT_EQ(ShownPixel(), FrameColour(1));
}

TEST_F(SystemButtonTest, AttachedScreenIsAskedButChangesNothing) {
  // The screen gets a pointer to the state and could change it. This one only records the value,
  // which shows that it is asked after the button has applied its own rule.
  struct AskingScreen : ISystemButtonScreen {
    void AdjustButtonState(int32_t* state) override { asked = *state; }
    int32_t asked = -1;
  } screen;
  auto button = Make(kButtonSave);
  button->AttachScreen(&screen);
  GetPlayFlags().current = kPlayReplay;
  Hover(*button, true);
  // Seeing disabled here, and not normal or hovered, proves that the replay rule ran before the
  // screen was asked.
  EXPECT_EQ(screen.asked, kButtonDisabled);
  EXPECT_EQ(button->GetState(), kButtonDisabled);
}

TEST(SystemButtonSetTest, FactoryPicksTheClassOfEachId) {
  struct Case {
    int32_t id;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    bool (*is)(CSystemButton*);
  };
  auto skip = [](CSystemButton* b) { return dynamic_cast<CSkipButton*>(b) != nullptr; };
  auto autoB = [](CSystemButton* b) { return dynamic_cast<CAutoButton*>(b) != nullptr; };
  auto voice = [](CSystemButton* b) { return dynamic_cast<CVoiceButton*>(b) != nullptr; };
  auto qsave = [](CSystemButton* b) { return dynamic_cast<CQSaveButton*>(b) != nullptr; };
  auto replay = [](CSystemButton* b) { return dynamic_cast<CDisableInReplayButton*>(b) != nullptr; };
  auto view = [](CSystemButton* b) { return dynamic_cast<CViewButton*>(b) != nullptr; };
  // Compares the exact type. A dynamic_cast to the base would succeed for the derived classes too,
  // and so prove nothing.
  auto plain = [](CSystemButton* b) { return typeid(*b) == typeid(CSystemButton); };
  const Case cases[] = {{0, skip},    {1, autoB},   {2, voice},   {3, qsave},  {4, qsave},
                        {5, replay},  {6, replay},  {7, plain},   {8, replay}, {9, plain},
                        {10, replay}, {11, plain},  {12, plain},  {13, plain}, {14, plain},
                        {15, plain},  {16, plain},  {17, view},   {18, view},  {19, view},
                        {static_cast<int32_t>(0x80000001u), plain}};
  for (const Case& c : cases) {
    auto button = CSystemButtonSet::MakeButton(c.id);
    // Must stop the test on null, because the plain check dereferences the pointer.
    ASSERT_TRUE(button);
    EXPECT_TRUE(c.is(button.get())) << c.id;
    EXPECT_EQ(button->id, c.id);
  }
}

// Follows one registry from filling to clearing. The set takes ownership of the buttons it
// accepts, so config is valid only until DeleteAll.
TEST(SystemButtonSetTest, RegistryFindsHandlersAttachesScreensAndResets) {
  CSystemButtonSet set;
  int fired = 0;
  UDIB frame, back;
  // These buttons have a picture but no window, so a state change on them draws nothing and the
  // empty surfaces are enough.
  auto make = [](int32_t id) {
    auto b = CSystemButtonSet::MakeButton(id);
    Dress(*b, 4);
    return b;
  };
  CSystemButton* config = set.Insert(kButtonConfig, make(kButtonConfig), [&] { ++fired; });
  ASSERT_TRUE(config);
  // The lowest int32_t is written as a subtraction because 2147483648 does not fit an int. Its
  // handler is empty on purpose.
  ASSERT_TRUE(set.Insert(-2147483647 - 1, make(-2147483647 - 1), {}));
  // A duplicate id is refused with null. The button already there stays, as Find and the count of
  // 2 then confirm.
  EXPECT_EQ(set.Insert(kButtonConfig, make(kButtonConfig), {}), nullptr) << "a second button of an id";
  EXPECT_EQ(set.Find(kButtonConfig), config);
  EXPECT_EQ(set.Count(), 2u);
  EXPECT_EQ(set.Find(kButtonSkip), nullptr);
  EXPECT_FALSE(set.FindHandler(kButtonSkip));
  // A button with an empty handler gives the same answer as an id that is not in the set, so
  // callers need only one test.
  EXPECT_FALSE(set.FindHandler(-2147483647 - 1));
  auto handler = set.FindHandler(kButtonConfig);
  ASSERT_TRUE(handler);
  handler();
  EXPECT_EQ(fired, 1);

  ISystemButtonScreen screen;
  set.AttachScreen(kButtonConfig, &screen);
  set.AttachScreen(kButtonSkip, &screen);  // no such button: nothing
  EXPECT_EQ(config->GetScreen(), &screen);

  // The frame is selected by hand, since SetState does not move it on a button without a window.
  // ResetAll then has both a state and a frame to put back.
  config->Image().SelectFrame(2);
  config->SetState(frame, back, kButtonOn);
  set.ResetAll();
  EXPECT_EQ(config->GetState(), kButtonNormal);
  EXPECT_EQ(config->GetFrame(), 0);
  set.DeleteAll();
  EXPECT_EQ(set.Count(), 0u);
}

TEST(SystemButtonSetTest, CreateLoadsNamedPictureAndSplitsItIntoTheGivenFrames) {
  // Colour-name pictures take the game's size, so it is set to 8 x 12 here: 12 rows divide evenly
  // into the three and four frames used below. The old size is put back at the end.
  GameGeometry& window = GetGameGeometry();
  const int savedW = window.gameWidth, savedH = window.gameHeight;
  window.gameWidth = 8;
  window.gameHeight = 12;
  CSystemButtonSet set;
  // Colour names make game-size pictures, the mask included (a 32-bit one that hits nowhere).
  CSystemButton* button = set.Create(u"*FF000080", kButtonSkip, {}, 0x20, 7, 3);
  ASSERT_TRUE(button);
  EXPECT_EQ(button->Image().frameCount, 3u);
  EXPECT_EQ(button->Image().cellHeight, 4);
  // The position 0x20, 7 reaches the picture and the mask alike, so the two stay aligned.
  EXPECT_EQ(button->Image().offsetX, 32);
  EXPECT_EQ(button->HitMask().offsetY, 7);
  EXPECT_EQ(button->GetDrawX(), 32);
  CSystemButton* zero = set.Create(u"*000000FF", kButtonAuto, {}, 0, 0, 0);
  ASSERT_TRUE(zero);
  EXPECT_EQ(zero->Image().frameCount, 1u) << "0 frames count as 1";
  // Plain LoadImage splits into four frames.
  CSystemButton plain;
  ASSERT_TRUE(plain.LoadImage(u"*FFFFFFFF"));
  EXPECT_EQ(plain.Image().frameCount, 4u);
  EXPECT_EQ(plain.Image().cellHeight, 3);
  EXPECT_FALSE(plain.LoadImage(nullptr));
  // A picture that cannot be loaded makes Create return null and adds nothing, which is why the
  // count below is still 2.
  EXPECT_EQ(set.Create(u"no such button", kButtonVoice, {}, 0, 0, 4), nullptr);
  EXPECT_EQ(set.Count(), 2u);
  window.gameWidth = savedW;
  window.gameHeight = savedH;
}

}  // namespace

// The sample game's buttons load with their masks: each is hit inside its border, not on it.
TEST(SampleGameButtons, PicturesAndMasksLoadWhereTheSettingsPlaceThem) {
  // Goes the whole way from written files to buttons: the sample game writes its settings, the
  // configuration reads them back, and the buttons are created from the string lists found there.
  testing_support::TempDir dir;
  SampleGame game;
  game.folder = dir.Path();
  ASSERT_TRUE(AddStartupAndSettings(game));
  ASSERT_TRUE(AddSystemButtons(game));
  ASSERT_TRUE(game.config.WriteTo(dir.Path() + "/gvxx.cfg"));
  GetConfiguration().SetMergeFlag(0);
  ASSERT_TRUE(GetConfiguration().Load(u"gvxx.cfg"));
  // Done after the settings are loaded and before the first picture is asked for, so that nothing
  // held from an earlier test is used.
  ResetResourceManagerForTesting();
  const ConfigSection* section = GetConfiguration().FindSection(u"system button");
  ASSERT_NE(section, nullptr);
  CSystemButtonSet set;
  int32_t id = 0;
  for (const SampleButton& b : SampleButtons()) {
    SCOPED_TRACE(b.picture);
    std::vector<std::u16string> items;
    ASSERT_TRUE(GetConfigStringList(section, b.key, items));
    // The first of the five entries is the picture's name, which is all that Create needs here;
    // the position comes from the sample table.
    ASSERT_EQ(items.size(), 5u);
    CSystemButton* button = set.Create(items[0].c_str(), id++, {}, b.x, b.y, 4);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Image().cellHeight, 20);
    // A real mask file has to arrive as an 8-bit image, unlike the 32-bit one made from a colour
    // name.
    EXPECT_TRUE(button->HitMask().Is8Bit());
    // The mask is asked in screen coordinates. One pixel in from the corner is a hit, while the
    // corner and the point 47 pixels across lie on the border and miss.
    EXPECT_TRUE(button->HitMask().IsMaskSet(b.x + 1, b.y + 1));
    EXPECT_FALSE(button->HitMask().IsMaskSet(b.x, b.y));
    EXPECT_FALSE(button->HitMask().IsMaskSet(b.x + 47, b.y + 10));
  }
  // Drops the sample game's resources and settings, so that later tests do not find them.
  ResetResourceManagerForTesting();
  GetConfiguration().Clear();
}
