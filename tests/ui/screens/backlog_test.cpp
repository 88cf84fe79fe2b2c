// UBackLog over a script whose message history the test fills: the rows it decodes, the first
// entry and the knob after opening and scrolling, the hover test by geometry and opacity, the
// voice replay of a clicked row, and the step repeated only while the confirm input stays held.
#include "ui/screens/backlog.h"

#include <string>
#include <vector>

#include "platform/clock/manual/manual_clock.h"
#include "platform/fonts/fake/fake_fonts.h"
#include "screen_fixture.h"
#include "script/script.h"
#include "support/fake_glyphs.h"
#include "support/script_builder.h"

namespace {

using testing_support::PixelAt;

// Rows of 40 pixels in a 64 x 160 game; the bar, 8 x 80, stands in the column x 56 to 63.
constexpr int kWidth = 64, kHeight = 160, kRow = 40;
// The pictures differ in colour, so a single pixel tells which of them was drawn there.
constexpr int kBarX = 56, kBarH = 80;
constexpr uint32_t kKnob = 0xFFFF0000, kTrack = 0xFF0000FF, kIcon = 0xFF00FF00, kFrameMark = 0xFFFFFF00;
constexpr uint32_t kBackdrop = 0xFF101010;

struct Entry {
  std::u16string text;
  std::u16string speaker;
  std::vector<std::u16string> voices;
};

// Puts a small game, a fake font and a log screen section in place for each test. A test fills the
// history with History and then calls Open, which shows it through log. HoverAt moves the cursor
// and runs one Update, which both picks the hovered id and draws into frame, so pixel checks come
// after it.
class BackLogTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    CSystemParameter& sp = GetSystemParameter();
    // The order of the values must match the std::tie in TearDown, or sizes would be restored into
    // the wrong fields.
    saved = {sp.gameWidth, sp.gameHeight, sp.lineLength, sp.fontWidth, sp.fontHeight};
    sp.gameWidth = kWidth;
    sp.gameHeight = kHeight;
    sp.lineLength = 10;
    sp.fontWidth = 4;
    sp.fontHeight = 8;
    savedNames = {sp.familyName, sp.givenName};
    sp.familyName = u"山";
    sp.givenName = u"田";
    face = fakes.fonts.AddFace(u"ＭＳ ゴシック", 4);
    // Only these characters get a glyph, so a row with none of them stays blank; the tests use
    // this to see whether a text was drawn.
    for (char16_t c : std::u16string(u"MN山田ロ")) face->Set(c, testing_support::BlockGlyph({"g"}, 0, 4));
    ASSERT_TRUE(sp.defaultFont.Create(4, 400, u"ＭＳ ゴシック", nullptr));
    sp.script.Unload();
    for (UDIB* s : {&backdrop, &canvas, &spare, &frame}) ASSERT_TRUE(s->Create(kWidth, kHeight, kBackdrop));

    ConfigSection& s = Section(u"log screen");
    // A picture entry gives the name, the number of frames, then x and y.
    s.Set(u"bar", u"bl_bar, 1, 56, 0");
    s.Set(u"up button", u"bl_up, 2, 56, 90");
    s.Set(u"down button", u"bl_down, 2, 56, 100");
    s.Set(u"voice icon", u"bl_icon");
    s.Set(u"voice frame", u"bl_frame");
    s.Set(u"voice color", u"0x80FFFFFF");
    s.Set(u"left pos", u"8");
    s.Set(u"width", u"48");
    // The bar: its left half the knob, its right half the track.
    std::vector<uint32_t> bar;
    for (int y = 0; y < kBarH; ++y)
      for (int x = 0; x < 8; ++x) bar.push_back(x < 4 ? kKnob : kTrack);
    Picture("bl_bar", testing_support::MakeBmp32(8, kBarH, bar));
    // The up button is opaque only in its right half.
    std::vector<uint32_t> up;
    // Two frames of 8 rows. On screen x 56 to 59 are clear and 60 to 63 opaque, so the hover test
    // has to look at the picture and not just its rectangle.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) up.push_back(x < 4 ? 0x00000000u : 0xFF808080u);
    Picture("bl_up", testing_support::MakeBmp32(8, 16, up));
    // Frame 0 is the resting look, frame 1 the hovered one.
    Strip("bl_down", 8, 8, {0xFF404040, 0xFF606060});
    Solid("bl_icon", 4, 4, kIcon);
    Solid("bl_frame", 2, 2, kFrameMark);
  }
  void TearDown() override {
    CSystemParameter& sp = GetSystemParameter();
    sp.script.Unload();
    sp.defaultFont.Release();
    std::tie(sp.gameWidth, sp.gameHeight, sp.lineLength, sp.fontWidth, sp.fontHeight) = saved;
    std::tie(sp.familyName, sp.givenName) = savedNames;
    ScreenTest::TearDown();
  }

  // A script of the entries, every one of them pushed into the history in order.
  void History(const std::vector<Entry>& entries) {
    testing_support::ScriptBuilder b;
    b.Label(u"boot");
    std::vector<uint32_t> offsets;
    for (const Entry& e : entries) {
      // Taken before the message is written, so it is the offset of the instruction itself, which
      // PushHistory is given below. The first one is 5, after the label instruction.
      offsets.push_back(b.Offset());
      b.Message(e.text, e.speaker, e.voices);
    }
    b.Plain(0);
    // Kept in a member so that the bytes remain after this function returns.
    image = b.Build();
    CScript& script = GetSystemParameter().script;
    ASSERT_TRUE(script.InitFromImage(image.data(), image.size()));
    for (uint32_t at : offsets) script.PushHistory(static_cast<int32_t>(at));
  }
  // Entry i is an M followed by i % 7 + 1 times N: neighbours differ, but entries seven apart are
  // equal.
  static std::vector<Entry> Numbered(int n) {
    std::vector<Entry> out;
    for (int i = 0; i < n; ++i) out.push_back({u"M" + std::u16string(static_cast<std::size_t>(i % 7 + 1), u'N'), {}, {}});
    return out;
  }
  void Open() { ASSERT_TRUE(log.Open(kScreenBackLog, &backdrop, &canvas, &spare)); }
  // The id the hover test gives at (x, y).
  int32_t HoverAt(int x, int y) {
    MoveCursor(x, y);
    log.Update(frame);
    return log.GetSelectedId();
  }
  uint32_t At(const UDIB& s, int x, int y) const { return PixelAt(s.GetPixels32(), s.Width(), s.Height(), x, y); }
  // Blank means every pixel is 0, alpha included; a surface filled with the backdrop colour is not
  // blank.
  static bool Blank(const UDIB& s) {
    const uint32_t* p = s.GetPixels32();
    for (int i = 0; i < s.Width() * s.Height(); ++i)
      if (p[i] != 0) return false;
    return true;
  }

  // Declared first and so destroyed last, after the face, the surfaces and the screen.
  platform::ScopedFakeFonts fakes;
  std::shared_ptr<platform::FakeFace> face;
  std::vector<uint8_t> image;
  UDIB backdrop, canvas, spare, frame;
  UBackLog log;
  std::tuple<int, int, int, int, int> saved;
  std::pair<std::u16string, std::u16string> savedNames;
};

TEST_F(BackLogTest, AShortHistoryShowsFromTheTopAndDoesNotScroll) {
  History(Numbered(3));
  Open();
  EXPECT_EQ(OpenScreenId(GetPlayFlags().current), static_cast<uint32_t>(kScreenBackLog));
  EXPECT_EQ(log.HistoryCount(), 3);
  EXPECT_EQ(log.FirstShown(), 0);
  EXPECT_EQ(log.MaxFirst(), 0);
  // Three entries on four rows would give 4/3; the ratio is held at 1, so the knob fills the bar
  // from 0 to 80.
  EXPECT_EQ(log.BarRatio(), 1.0);
  EXPECT_EQ(log.KnobTop(), 0);
  EXPECT_EQ(log.KnobBottom(), kBarH);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(log.Row(i).Text(), Numbered(3)[static_cast<std::size_t>(i)].text);
    EXPECT_FALSE(Blank(log.Row(i)));
    EXPECT_EQ(log.Row(i).offsetX, 8);
    EXPECT_EQ(log.Row(i).offsetY, i * kRow);
  }
  EXPECT_TRUE(Blank(log.Row(3)));
  for (double step : {-1.0, 1.0, -4.0, 4.0}) {
    log.Scroll(step);
    EXPECT_EQ(log.FirstShown(), 0);
  }
}

TEST_F(BackLogTest, FiftyEntriesOpenOnTheNewestAndScrollByWholeEntries) {
  // Exactly 50, and more than the history keeps: the screen sees the newest 50 in both.
  for (int pushed : {50, 57}) {
    SCOPED_TRACE(pushed);
    GetSystemParameter().script.Unload();
    const std::vector<Entry> entries = Numbered(pushed);
    History(entries);
    Open();
    // With 57 pushed the oldest 7 are gone, so history entry 44 is entries[51].
    const int dropped = pushed - 50;
    EXPECT_EQ(log.HistoryCount(), 50);
    // The screen holds 160 / 40 = 4 rows, so the last possible first entry is 50 - 4 = 46.
    EXPECT_EQ(log.FirstShown(), 46);
    EXPECT_EQ(log.Row(3).Text(), entries.back().text);
    EXPECT_DOUBLE_EQ(log.BarRatio(), 4.0 / 50);
    // 3680 / 50 is cut to 73; the bottom is then 73 + 6.4, cut to 79, one pixel short of the bar's
    // end.
    EXPECT_EQ(log.KnobTop(), 80 * 46 / 50);
    EXPECT_EQ(log.KnobBottom(), static_cast<int>(80 * 46 / 50 + 80 * 0.08));
    log.Scroll(-1.5);  // floor: two entries up
    EXPECT_EQ(log.FirstShown(), 44);
    EXPECT_EQ(log.Row(0).Text(), entries[static_cast<std::size_t>(44 + dropped)].text);
    // The floor of 0.9 is 0, so a part of a step downwards does not move.
    log.Scroll(0.9);
    EXPECT_EQ(log.FirstShown(), 44);
    log.Scroll(100);
    EXPECT_EQ(log.FirstShown(), 46);
    // A step far outside the range of an int must still stop at the first entry.
    log.Scroll(-1.0e300);
    EXPECT_EQ(log.FirstShown(), 0);
    EXPECT_EQ(log.KnobTop(), 0);
    EXPECT_EQ(log.Row(0).Text(), entries[static_cast<std::size_t>(dropped)].text);
  }
}

TEST_F(BackLogTest, AnEmptyHistorySaysSoInTheMiddle) {
  History({});
  Open();
  EXPECT_EQ(log.HistoryCount(), 0);
  EXPECT_EQ(log.Row(0).offsetX, 0);
  // The message row is centred: 80 - 20 = 60. The hover check below lands on it and still finds
  // nothing to select.
  EXPECT_EQ(log.Row(0).offsetY, kHeight / 2 - kRow / 2);
  EXPECT_FALSE(Blank(log.Row(0)));  // "ログがありません": its ロ has a glyph here
  EXPECT_EQ(HoverAt(10, kHeight / 2), -1);
  log.Scroll(-1);
  EXPECT_FALSE(Blank(log.Row(0)));
}

TEST_F(BackLogTest, ControlsAreFoundByGeometryAndByTheOpacityOfTheirPictures) {
  History(Numbered(50));
  Open();
  const int knobTop = log.KnobTop();
  // The knob covers y 73 to 78 here, and the up and down buttons start at y 90 and 100.
  const struct {
    const char* where;
    int x, y;
    int32_t id;
  } cases[] = {
      {"up button, opaque half", 61, 95, UBackLog::kUpButton},
      {"up button, clear half", 57, 95, -1},  // in the bar's column: no row is tested there
      {"down button", 58, 102, UBackLog::kDownButton},
      {"track above the knob", 58, 10, UBackLog::kTrackAbove},
      {"on the knob", 58, knobTop + 1, -1},
      {"a row without voices", 10, 10, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(HoverAt(c.x, c.y), c.id) << c.where;
  // The loop left the cursor on the last case, so the track is hovered again before Act, which
  // works on the hovered id.
  EXPECT_EQ(HoverAt(58, 10), UBackLog::kTrackAbove);
  EXPECT_TRUE(log.Act());
  EXPECT_EQ(log.FirstShown(), 42) << "the track above the knob moves up four entries";
  EXPECT_EQ(log.GetSelectedId(), kActionNone);
  // With entry 42 first the knob runs from 67 to 73, so y 79 now lies on the track below it.
  EXPECT_EQ(HoverAt(58, 79), UBackLog::kTrackBelow);
  log.Act();
  EXPECT_EQ(log.FirstShown(), 46);
  EXPECT_EQ(HoverAt(61, 95), UBackLog::kUpButton);
  log.Act();
  EXPECT_EQ(log.FirstShown(), 45);
  EXPECT_EQ(HoverAt(58, 102), UBackLog::kDownButton);
  log.Act();
  EXPECT_EQ(log.FirstShown(), 46);
}

TEST_F(BackLogTest, DrawsTheBarTheKnobAndTheHoveredButton) {
  History(Numbered(50));
  Open();
  HoverAt(61, 95);
  EXPECT_EQ(At(frame, 61, 95), 0xFF808080u) << "the up button's opaque half";
  // Both halves of the bar picture are drawn from the bar's left edge, so x 57 shows either the
  // track or the knob.
  EXPECT_EQ(At(frame, kBarX + 1, 10), kTrack) << "the track above the knob";
  EXPECT_EQ(At(frame, kBarX + 1, log.KnobTop()), kKnob) << "the knob from the left half";
  HoverAt(58, 102);
  EXPECT_EQ(At(frame, 58, 102), 0xFF606060u) << "the hovered down button shows frame 1";
  EXPECT_EQ(GetSystemParameter().frameChanged, 1);
  EXPECT_TRUE(sound.sounds.empty()) << "hovering is silent here";
}

TEST_F(BackLogTest, AVoicedRowShowsItsIconAndIsClickedToReplayAllItsVoices) {
  // The three rows cover a speaker without voices, one voice without a speaker, and a speaker with
  // two voices.
  History({{u"M", u"\\A\\B", {}}, {u"N", {}, {u"ka0001"}}, {u"MN", u"\\A", {u"ka0002", u"ka0003"}}});
  Open();
  EXPECT_EQ(log.RowVoiceCount(0), 0);
  EXPECT_EQ(log.RowVoiceCount(1), 1);
  EXPECT_EQ(log.RowVoiceCount(2), 2);
  EXPECT_EQ(HoverAt(10, 5), -1) << "a row without voices cannot be hovered";
  EXPECT_EQ(At(frame, 5, 1), kBackdrop) << "and has no icon";
  EXPECT_EQ(HoverAt(10, kRow + 5), UBackLog::kRowFirst + 1);
  // Text starts at x 8 and the icon is 4 pixels wide, so x 5 falls inside it.
  EXPECT_EQ(At(frame, 5, kRow + 1), kIcon) << "the icon left of the row";
  EXPECT_EQ(At(frame, 0, kRow), kFrameMark) << "the voice frame at the band's left edge";
  EXPECT_NE(At(frame, 40, kRow + 30), kBackdrop) << "the band under the voice colour";
  EXPECT_EQ(At(frame, 40, 30), kBackdrop) << "an unhovered band";
  EXPECT_TRUE(log.Act());
  EXPECT_EQ(log.GetSelectedId(), kActionNone);
  EXPECT_EQ(HoverAt(10, 2 * kRow + 5), UBackLog::kRowFirst + 2);
  log.Act();
  // One list per click, in click order, with the voices of a row kept together.
  const std::vector<std::vector<std::u16string>> expected = {{u"ka0001"}, {u"ka0002", u"ka0003"}};
  EXPECT_EQ(sound.voiceLists, expected);
}

// The message texts are empty, so any pixel in row 0 comes from the name line; row 1 has no
// speaker and serves as the comparison.
TEST_F(BackLogTest, SpeakerNamesShowThePlayersNames) {
  // Only the player's names have glyphs: a name line drawn without expanding them stays blank.
  History({{u"", u"\\A\\B", {}}, {u"", {}, {}}});
  Open();
  EXPECT_FALSE(Blank(log.Row(0)));
  EXPECT_TRUE(Blank(log.Row(1)));
}

TEST_F(BackLogTest, AVoiceIndexOutsideTheStringTableGivesNoName) {
  testing_support::ScriptBuilder b;
  b.Label(u"boot");
  const uint32_t at = b.Offset();
  // Written with MessageRecord because Message would add each voice to the string table; here 999
  // lies far past its end.
  b.MessageRecord(2, b.AddMessageText(u"M"), -1, {b.String(u"ka0001"), 999});
  b.Plain(0);
  image = b.Build();
  CScript& script = GetSystemParameter().script;
  ASSERT_TRUE(script.InitFromImage(image.data(), image.size()));
  script.PushHistory(static_cast<int32_t>(at));
  Open();
  EXPECT_EQ(HoverAt(10, 5), UBackLog::kRowFirst);
  log.Act();
  const std::vector<std::vector<std::u16string>> expected = {{u"ka0001", u"(none)"}};
  EXPECT_EQ(sound.voiceLists, expected);
}

TEST_F(BackLogTest, APressStepsOnceAndOnlyALongHoldRepeatsEveryFrame) {
  platform::ScopedManualClock clock{1000};
  History(Numbered(50));
  Open();
  HoverAt(58, 102);
  // The press: the core's confirm steps once; the frames of the press add nothing.
  HoldConfirm(true);
  // The view is already at the last entry, so this step cannot move it; scrolling back to 36 then
  // leaves room to notice any repeat.
  log.Act();
  EXPECT_EQ(log.FirstShown(), 46);
  log.Scroll(-10);
  ASSERT_EQ(log.FirstShown(), 36);
  // Ten frames of a twentieth each add up to at most half the delay.
  for (int f = 0; f < 10; ++f) {
    log.Update(frame);
    clock.clock.Advance(UBackLog::kHoldRepeatDelayMs / 20);
  }
  EXPECT_EQ(log.FirstShown(), 36) << "a click held for less than the delay scrolls no further";
  clock.clock.Advance(UBackLog::kHoldRepeatDelayMs);
  for (int f = 0; f < 3; ++f) log.Update(frame);
  EXPECT_EQ(log.FirstShown(), 39) << "then one entry a frame";
  // 39 + 20 would be 59; the repeat stops at the last first entry, 46.
  for (int f = 0; f < 20; ++f) log.Update(frame);
  EXPECT_EQ(log.FirstShown(), 46) << "until the end";
  // Released and pressed again: the delay starts over.
  HoldConfirm(false);
  log.Scroll(-10);
  // One frame with the input released lets the screen see the release before the next press.
  log.Update(frame);
  HoldConfirm(true);
  // The clock stands still over these two frames, so a delay that had not started over would show
  // as movement.
  log.Update(frame);
  log.Update(frame);
  EXPECT_EQ(log.FirstShown(), 36);
}

TEST_F(BackLogTest, LayoutSizesAreKeptInsideTheGameAndShortStripsAreRefused) {
  ConfigSection& s = Section(u"log screen");
  s.Set(u"width", u"100000000");
  s.Set(u"up button", u"bl_down, 1, 56, 90");      // shows frames 0 and 1: one frame is too few
  s.Set(u"down button", u"bl_down, 100, 56, 100");  // more frames than the picture has rows
  History(Numbered(10));
  Open();
  // The huge width is cut to the game's 64 pixels.
  EXPECT_EQ(log.Row(0).Width(), kWidth);
  // These points lie where the two buttons would stand: a refused strip is neither found by the
  // hover test nor, as checked for the up button, drawn.
  EXPECT_EQ(HoverAt(58, 92), -1);
  EXPECT_EQ(HoverAt(58, 102), -1);
  EXPECT_EQ(At(frame, 58, 92), kBackdrop);
}

}  // namespace
