// SliderBar: a horizontal bar drawn cut to its value with a minimum and a maximum button, the
// record behind the colour and volume bars of the settings screens.
#pragma once

#include <cstdint>

#include "graphics/dib.h"

class ConfigSection;

struct SliderBar {
  // What the bar controls; -1 for a bar whose picture did not load. Every loader sets both.
  int32_t target = -1;
  float value = 0.0f;
  UDIB bar;
  UDIB minButton;
  UDIB maxButton;

  // (mouseX - bar x) / (bar width - 1), at most 1.0; negative (the bar does not change) left of
  // the bar or for a bar too narrow to take a value from.
  float ValueFromCursor() const;
  // The bar cut to trunc(width x value) from its left edge.
  void DrawBar(UDIB& target) const;
  // Both buttons, each in frame 1 while hovered, then the bar.
  void Draw(UDIB& target, int32_t hovered, int32_t minId, int32_t maxId);
  // The bar's rectangle on the page: its draw offset and cell size.
  ImageRect Area() const { return {bar.offsetX, bar.offsetY, bar.cellWidth, bar.cellHeight}; }
};
