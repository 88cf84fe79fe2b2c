// What a message box does, apart from drawing it: its buttons with their labels, the default
// button, and the keys and clicks that choose one, as the message boxes of the platform the
// engine was made for behave. An OK box is closed by Enter, Space, Esc or its close button; a
// Yes/No box only by choosing one of its buttons (Enter or Space on the focused one, Y or N,
// or a click). Tab and the arrows move the focus; the first button has it at the start.
// Also the layout of a box: the lines of its text and where its buttons lie.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"

namespace platform::box {

// The face and the character height every box is drawn with.
inline constexpr char16_t kFaceName[] = u"IPAGothic";
inline constexpr int kPixelHeight = 16;

enum class Key { Enter, Space, Escape, Tab, BackTab, Left, Right, Up, Down, Y, N, Close };

struct Button {
  std::u16string label;
  BoxAnswer answer;
  char16_t accelerator;  // 0 for none
};

class BoxModel {
 public:
  explicit BoxModel(BoxButtons buttons);

  const std::vector<Button>& Buttons() const { return buttons_; }
  int Focus() const { return focus_; }
  // The button held down by the mouse, or -1.
  int Pressed() const { return pressed_; }

  // The answer the key gives, if it closes the box; otherwise it may move the focus.
  std::optional<BoxAnswer> OnKey(Key key);
  // The mouse button goes down over button index (-1 outside every button): it takes the focus.
  void OnPress(int index);
  // The mouse button comes up over index: a click when it went down over the same button.
  std::optional<BoxAnswer> OnRelease(int index);

 private:
  std::vector<Button> buttons_;
  int focus_ = 0;
  int pressed_ = -1;
};

struct Point {
  int x = 0, y = 0;
};
struct Area {
  int x = 0, y = 0, width = 0, height = 0;
  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

// Where a box's parts lie, for text measured by width (the advance of a run of characters).
struct Layout {
  int width = 0, height = 0;
  std::vector<std::u16string> lines;
  std::vector<Point> lineOrigins;  // top-left corner of each line's cell
  int lineHeight = 0;
  int bandTop = 0;  // where the button band begins
  std::vector<Area> buttons;
};

inline constexpr int kMaxTextWidth = 560;

// Splits the text at its line ends (CR LF, LF or CR; a last line end adds no empty line) and
// wraps lines wider than kMaxTextWidth.
Layout LayOut(const std::u16string& text, const std::vector<Button>& buttons,
              const std::function<int(std::u16string_view)>& measure, int lineHeight);

}  // namespace platform::box
