// Key-frame animations: the parsed contents of one "anm" file (a layer element of frame
// elements in an XML-like text) and the interpolated values for any frame number.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>

// The values of one frame; flags say which channels it carries.
struct KeyFrame {
  static constexpr uint32_t kPosition = 0x01;
  static constexpr uint32_t kOpacity = 0x02;
  static constexpr uint32_t kScale = 0x04;
  static constexpr uint32_t kView = 0x08;
  static constexpr uint32_t kAngleX = 0x10;
  static constexpr uint32_t kAngleY = 0x20;
  static constexpr uint32_t kAngleZ = 0x40;

  uint32_t flags = 0;
  int32_t frame = 0;
  int32_t x = 0, y = 0;
  double opacity = 0;  // 0..1
  double scale = 0;    // 1.0 = 100 %
  double angleX = 0, angleY = 0, angleZ = 0;  // degrees
  int32_t viewLeft = 0, viewTop = 0, viewRight = 0, viewBottom = 0;
};

class AnimationDefinition {
 public:
  struct Point {
    int32_t x = 0, y = 0;
  };
  struct View {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
  };

  // Reads the named file of the anm category; true when its layer element parsed completely.
  bool Load(const char16_t* name, int32_t baseFrame);
  // The same from the text itself (fuzzing and tests).
  bool Parse(std::string_view text, int32_t baseFrame);
  // False outside begin..end. The last result is cached by frame number.
  bool GetKeyFrame(int32_t frame, KeyFrame& out);

  double fps = 29.97;
  int32_t begin = 0;
  int32_t end = 0;
  int32_t cachedFrame = -1;
  int32_t baseFrame = 0;
  double anchorX = 0.5, anchorY = 0.5;
  uint8_t continueFlag = 0;
  int32_t frontFrame = 0, backFrame = 0;
  KeyFrame cachedKey;
  std::map<int32_t, Point> position;
  std::map<int32_t, double> opacity;
  std::map<int32_t, double> scale;
  std::map<int32_t, double> xAngle, yAngle, zAngle;
  std::map<int32_t, View> view;

 // Puts each channel of the key frame under its frame number (a later one replaces it).
  void Store(const KeyFrame& key);

 private:
  void ResetFields(int32_t base);
  bool cacheValid_ = false;
};
