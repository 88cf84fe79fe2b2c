// The font context that text surfaces draw their glyphs from: the main font and an optional
// private font file. For now only its creation, which the start-up settings need.
#pragma once

class UDIBFont {
 public:
  // point size, weight and face are required; privateFontFile may be null.
  bool Create(int pointSize, int weight, const char16_t* faceName, const char16_t* privateFontFile);
};
