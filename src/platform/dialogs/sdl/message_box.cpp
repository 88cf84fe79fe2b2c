// The message box's buttons, keys, clicks and layout.
#include "platform/dialogs/sdl/message_box.h"

#include <algorithm>

namespace platform::box {
namespace {

// Keeps a box's behaviour apart from its geometry: BoxModel turns keys and mouse presses into an
// answer or a move of the focus, and LayOut turns text and labels into rectangles, using the
// caller's measure function for widths. An empty optional means that the box stays open. Both keep
// the buttons in the same order, so an index found in the layout's areas fits OnPress and
// OnRelease.
constexpr int kMargin = 20;
constexpr int kBandPadding = 12;
constexpr int kButtonHeight = 28;
constexpr int kButtonMinWidth = 88;
constexpr int kButtonGap = 10;
constexpr int kMinWidth = 240;

int IndexOf(const std::vector<Button>& buttons, BoxAnswer answer) {
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i].answer == answer) return static_cast<int>(i);
  return -1;
}

}  // namespace

BoxModel::BoxModel(BoxButtons buttons) {
  if (buttons == BoxButtons::YesNo) {
    // The order matters: focus_ starts at 0, so Yes is the default, and it is also laid out
    // leftmost.
    buttons_ = {{u"はい(Y)", BoxAnswer::Yes, u'Y'}, {u"いいえ(N)", BoxAnswer::No, u'N'}};
  } else {
    buttons_ = {{u"OK", BoxAnswer::Ok, 0}};
  }
}

std::optional<BoxAnswer> BoxModel::OnKey(Key key) {
  const int n = static_cast<int>(buttons_.size());
  const bool hasOk = IndexOf(buttons_, BoxAnswer::Ok) >= 0;
  switch (key) {
    case Key::Enter:
    case Key::Space:
      return buttons_[focus_].answer;
    case Key::Escape:
    case Key::Close:
      // Only a box with an OK button can be dismissed; a question needs an answer.
      if (hasOk) return BoxAnswer::Ok;
      return std::nullopt;
    case Key::Tab:
    case Key::Right:
    case Key::Down:
      focus_ = (focus_ + 1) % n;
      return std::nullopt;
    case Key::BackTab:
    case Key::Left:
    case Key::Up:
      // Adding n first keeps the remainder from going negative: with two buttons, focus 0 gives (0
      // + 2 - 1) % 2 = 1.
      focus_ = (focus_ + n - 1) % n;
      return std::nullopt;
    case Key::Y:
    case Key::N:
      // The OK button's accelerator is 0, so Y and N do nothing in an OK box.
      for (const Button& b : buttons_)
        if (b.accelerator == (key == Key::Y ? u'Y' : u'N')) return b.answer;
      return std::nullopt;
  }
  return std::nullopt;
}

void BoxModel::OnPress(int index) {
  // An index outside the buttons is stored as -1 and leaves the focus where it was.
  pressed_ = index >= 0 && index < static_cast<int>(buttons_.size()) ? index : -1;
  if (pressed_ >= 0) focus_ = pressed_;
}

std::optional<BoxAnswer> BoxModel::OnRelease(int index) {
  const int pressed = pressed_;
  // Cleared whatever the outcome, so a release elsewhere cancels the press and a later release
  // cannot complete it.
  pressed_ = -1;
  if (pressed >= 0 && pressed == index) return buttons_[pressed].answer;
  return std::nullopt;
}

Layout LayOut(const std::u16string& text, const std::vector<Button>& buttons,
              const std::function<int(std::u16string_view)>& measure, int lineHeight) {
  Layout l;
  l.lineHeight = lineHeight;
  // Lines at their ends.
  std::vector<std::u16string> raw;
  std::u16string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      raw.push_back(current);
      current.clear();
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      current += c;
    }
  }
  // Empty text still yields one empty line; "a\n" yields one line and "a\n\n" two.
  if (!current.empty() || raw.empty()) raw.push_back(current);
  // Wrapped at the widest text, a character at a time (Japanese text has no spaces to break at);
  // a surrogate pair stays together.
  for (const std::u16string& line : raw) {
    std::size_t start = 0;
    while (true) {
      std::size_t end = start;
      while (end < line.size()) {
        std::size_t next = end + 1;
        if (next < line.size() && line[end] >= 0xD800 && line[end] < 0xDC00) ++next;
        // The end > start test lets the first character through however wide it is, so each pass
        // advances. At 16 pixels a character, 35 fill 560 and the 36th starts the next line.
        if (end > start && measure(std::u16string_view(line).substr(start, next - start)) > kMaxTextWidth) break;
        end = next;
      }
      l.lines.push_back(line.substr(start, end - start));
      if (end >= line.size()) break;
      start = end;
    }
  }
  int textWidth = 0;
  for (const std::u16string& line : l.lines) textWidth = std::max(textWidth, measure(line));

  std::vector<int> widths;
  int buttonsWidth = 0;
  for (const Button& b : buttons) {
    widths.push_back(std::max(kButtonMinWidth, measure(b.label) + 24));
    buttonsWidth += widths.back();
  }
  // The size is unsigned, so subtracting 1 from an empty list must be avoided.
  buttonsWidth += kButtonGap * static_cast<int>(buttons.size() > 0 ? buttons.size() - 1 : 0);

  // Two buttons of 88 make 88 + 88 + 10 = 186, and 226 with margins, so short text gets the
  // minimum of 240; the buttons then start at x = 34 and 132.
  l.width = std::max({kMinWidth, textWidth + 2 * kMargin, buttonsWidth + 2 * kMargin});
  int y = kMargin;
  for (std::size_t i = 0; i < l.lines.size(); ++i) {
    l.lineOrigins.push_back({kMargin, y});
    y += lineHeight;
  }
  l.bandTop = y + kMargin;
  // One line of height 16 puts the band at 20 + 16 + 20 = 56 and makes the box 56 + 24 + 28 = 108
  // high.
  l.height = l.bandTop + kBandPadding * 2 + kButtonHeight;
  // The buttons sit at the right of the band, in their order.
  int x = l.width - kMargin - buttonsWidth;
  for (int w : widths) {
    l.buttons.push_back({x, l.bandTop + kBandPadding, w, kButtonHeight});
    x += w + kButtonGap;
  }
  return l;
}

}  // namespace platform::box
