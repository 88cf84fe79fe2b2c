// Message boxes: the keys and clicks that answer each kind of box, the layout of the text and
// the buttons, and the answer of a box that cannot be shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/sdl/message_box.h"
#include "platform/text/text.h"

namespace {

using platform::BoxAnswer;
using platform::BoxButtons;
using platform::box::BoxModel;
using platform::box::Key;

// The model takes one key at a time and returns an answer when the box would close, or nullopt
// while it stays open.
TEST(MessageBox, KeysAnswerEachKindOfBoxAsThePlatformsBoxesDo) {
  struct Case {
    BoxButtons buttons;
    std::vector<Key> keys;
    std::optional<BoxAnswer> answer;  // of the last key
  } cases[] = {
      {BoxButtons::Ok, {Key::Enter}, BoxAnswer::Ok},
      {BoxButtons::Ok, {Key::Space}, BoxAnswer::Ok},
      {BoxButtons::Ok, {Key::Escape}, BoxAnswer::Ok},
      {BoxButtons::Ok, {Key::Close}, BoxAnswer::Ok},
      {BoxButtons::Ok, {Key::Tab, Key::Enter}, BoxAnswer::Ok},
      {BoxButtons::YesNo, {Key::Enter}, BoxAnswer::Yes},  // Yes is the default button
      {BoxButtons::YesNo, {Key::Space}, BoxAnswer::Yes},
      {BoxButtons::YesNo, {Key::Escape}, std::nullopt},  // a question needs an answer
      {BoxButtons::YesNo, {Key::Close}, std::nullopt},
      {BoxButtons::YesNo, {Key::Tab, Key::Enter}, BoxAnswer::No},
      {BoxButtons::YesNo, {Key::Right, Key::Space}, BoxAnswer::No},
      {BoxButtons::YesNo, {Key::Down, Key::Enter}, BoxAnswer::No},
      {BoxButtons::YesNo, {Key::Tab, Key::Tab, Key::Enter}, BoxAnswer::Yes},  // the focus wraps
      {BoxButtons::YesNo, {Key::Left, Key::Enter}, BoxAnswer::No},
      {BoxButtons::YesNo, {Key::Tab, Key::BackTab, Key::Enter}, BoxAnswer::Yes},
      {BoxButtons::YesNo, {Key::Tab, Key::Up, Key::Enter}, BoxAnswer::Yes},
      {BoxButtons::YesNo, {Key::Y}, BoxAnswer::Yes},
      {BoxButtons::YesNo, {Key::Tab, Key::Y}, BoxAnswer::Yes},
      {BoxButtons::YesNo, {Key::N}, BoxAnswer::No},
      {BoxButtons::Ok, {Key::N}, std::nullopt},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // A fresh model for each case puts the focus back on the default button, so no case depends on
    // the one before.
    BoxModel model(cases[i].buttons);
    std::optional<BoxAnswer> answer;
    for (std::size_t k = 0; k < cases[i].keys.size(); ++k) {
      answer = model.OnKey(cases[i].keys[k]);
      // Only the last key of a sequence may answer; the earlier ones just move the focus.
      if (k + 1 < cases[i].keys.size()) ASSERT_FALSE(answer) << "case " << i << " closed early";
    }
    // The focus wraps both ways over two buttons: Tab, Tab goes 0, 1, 0 and Enter gives Yes, while
    // Left goes from 0 to 1 and gives No.
    EXPECT_EQ(answer, cases[i].answer) << "case " << i;
  }
}

TEST(MessageBox, AClickIsAPressAndAReleaseOverTheSameButton) {
  BoxModel model(BoxButtons::YesNo);
  EXPECT_EQ(model.Buttons()[0].label, u"はい(Y)");
  EXPECT_EQ(model.Buttons()[1].label, u"いいえ(N)");
  // Buttons are named by index, 0 for Yes and 1 for No, and -1 means that the pointer is over
  // none.
  model.OnPress(1);
  EXPECT_EQ(model.Focus(), 1) << "the pressed button takes the focus";
  EXPECT_EQ(model.Pressed(), 1);
  EXPECT_EQ(model.OnRelease(1), BoxAnswer::No);
  EXPECT_EQ(model.Pressed(), -1);
  // Pressed on Yes, released on No (or outside): no answer, as a dragged-off click.
  model.OnPress(0);
  EXPECT_EQ(model.OnRelease(1), std::nullopt);
  model.OnPress(0);
  EXPECT_EQ(model.OnRelease(-1), std::nullopt);
  model.OnPress(-1);
  EXPECT_EQ(model.OnRelease(0), std::nullopt) << "a press outside every button";
  // The last press on a button was on 0. The press at -1 after it did not move the focus, so Enter
  // answers Yes.
  EXPECT_EQ(model.OnKey(Key::Enter), BoxAnswer::Yes) << "the focus stayed on the last pressed button";
}

TEST(MessageBox, LayoutSplitsTheTextAtItsLineEndsAndWrapsLongLines) {
  BoxModel model(BoxButtons::YesNo);
  // A fixed 16 pixels for each UTF-16 unit makes the wrap points computable without a font. The 22
  // passed to LayOut is the line height.
  auto measure = [](std::u16string_view s) { return static_cast<int>(s.size()) * 16; };
  // A "\r\n" counts as one line end, and a lone "\r" or "\n" as one each. A line end at the very
  // end adds no empty line, but an empty text still gives one line, so lineOrigins.back() below is
  // valid.
  struct Case {
    std::u16string text;
    std::vector<std::u16string> lines;
  } cases[] = {
      {u"終了しますか？", {u"終了しますか？"}},
      {u"タイトル画面のロードに失敗しました。\n", {u"タイトル画面のロードに失敗しました。"}},
      {u"Movie Moduleが初期化出来ませんでした。\r\n動画は再生されません。",
       {u"Movie Moduleが初期化出来ませんでした。", u"動画は再生されません。"}},
      {u"a\rb\n\nc", {u"a", u"b", u"", u"c"}},
      {u"", {u""}},
      {std::u16string(40, u'あ'), {std::u16string(35, u'あ'), std::u16string(5, u'あ')}},  // 560 / 16 = 35
  };
  for (const Case& c : cases) {
    platform::box::Layout l = platform::box::LayOut(c.text, model.Buttons(), measure, 22);
    EXPECT_EQ(l.lines, c.lines) << platform::text::ToUtf8(c.text);
    ASSERT_EQ(l.lineOrigins.size(), l.lines.size());
    for (std::size_t i = 1; i < l.lineOrigins.size(); ++i)
      EXPECT_EQ(l.lineOrigins[i].y - l.lineOrigins[i - 1].y, 22);
    // The buttons lie in the band below the text, inside the box, Yes left of No.
    ASSERT_EQ(l.buttons.size(), 2u);
    EXPECT_GE(l.buttons[0].y, l.bandTop);
    EXPECT_LE(l.buttons[1].x + l.buttons[1].width, l.width);
    EXPECT_LE(l.buttons[0].y + l.buttons[0].height, l.height);
    EXPECT_LT(l.buttons[0].x + l.buttons[0].width, l.buttons[1].x);
    EXPECT_GE(l.bandTop, l.lineOrigins.back().y + 22);
    // The 40 is the most that the margins may add to the widest text.
    EXPECT_LE(l.width, platform::box::kMaxTextWidth + 40);
  }
  // A surrogate pair is never cut in two at a wrap.
  std::u16string pairs;
  // Each of these characters takes two units and so measures 32 pixels. A line of 560 pixels has
  // room for 17.5 of them, so a wrap that counted units would cut the eighteenth pair after its
  // first half.
  for (int i = 0; i < 40; ++i) pairs += u"\U00020B9F";
  platform::box::Layout l = platform::box::LayOut(pairs, model.Buttons(), measure, 22);
  for (const std::u16string& line : l.lines) {
    ASSERT_FALSE(line.empty());
    // The range is that of high surrogates; one at the end of a line would have lost its partner
    // to the next line.
    EXPECT_FALSE(line.back() >= 0xD800 && line.back() < 0xDC00);
  }
}

TEST(MessageBox, WithoutADisplayABoxGoesToStderrAndAQuestionIsAnsweredNo) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // The values are copied before unsetenv, which may invalidate the pointers from getenv.
  // Afterwards the pointers serve only to tell whether a variable was set at all.
  std::string savedDisplay = display ? display : "", savedWayland = wayland ? wayland : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  testing::internal::CaptureStderr();
  BoxAnswer question = platform::GetDialogs().MessageBox(nullptr, u"終了しますか？", u"GVXX", BoxButtons::YesNo,
                                                         platform::BoxIcon::Question);
  BoxAnswer notice = platform::GetDialogs().MessageBox(nullptr, u"失敗しました。\n", u"GVXX", BoxButtons::Ok,
                                                       platform::BoxIcon::None);
  std::string err = testing::internal::GetCapturedStderr();
  // A variable that was unset before stays unset, rather than becoming an empty string; later
  // tests see the environment they would have had.
  if (display) setenv("DISPLAY", savedDisplay.c_str(), 1);
  if (wayland) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
  // Without a display the question gets No, although Yes is the default button when the box is
  // shown.
  EXPECT_EQ(question, BoxAnswer::No) << "the harmless answer";
  EXPECT_EQ(notice, BoxAnswer::Ok);
  // Each message is one line of UTF-8 with the title in brackets. The second text already ends in
  // a line end and does not get another.
  EXPECT_EQ(err, "[GVXX] 終了しますか？\n[GVXX] 失敗しました。\n");
}

}  // namespace
