// The slider bar's value from the cursor and its drawing.
#include "ui/screens/slider_bar.h"

#include "settings/system_parameter.h"

float SliderBar::ValueFromCursor() const {
  const int32_t width = bar.Width();
  if (width < 2) return -1.0f;
  const float v = static_cast<float>(GetSystemParameter().mouseX - bar.offsetX) / static_cast<float>(width - 1);
  // The hit area may reach past the bar's right end; a colour byte must not go past 255.
  return v > 1.0f ? 1.0f : v;
}

void SliderBar::DrawBar(UDIB& targetSurface) const {
  const auto cut = static_cast<int32_t>(static_cast<float>(bar.Width()) * value);
  const ImageRect part{bar.cellX, bar.cellY, cut, bar.cellHeight};
  targetSurface.Blt(-1, 0, 0, bar, &part, 0);
}

void SliderBar::Draw(UDIB& targetSurface, int32_t hovered, int32_t minId, int32_t maxId) {
  minButton.SelectFrame(hovered == minId ? 1 : 0);
  maxButton.SelectFrame(hovered == maxId ? 1 : 0);
  targetSurface.Blt(-1, 0, 0, minButton, nullptr, 0);
  targetSurface.Blt(-1, 0, 0, maxButton, nullptr, 0);
  DrawBar(targetSurface);
}
