// Builds map-information files ("GVX MAP INFO r3") for the tests, the fuzz seeds and the sample
// game. Names are ASCII (code page 932 keeps them as they are).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct MapInfoPlace {
  int16_t x = 0, y = 0;
  std::vector<std::pair<int32_t, int32_t>> positions;
};
struct MapInfoItem {
  int32_t threshold = 0;
  std::vector<int16_t> codes;  // one per time zone: low byte place, high byte icon
};
struct MapInfoEvent {
  std::string a, b;
  std::vector<MapInfoItem> items;
};
struct MapInfo {
  std::string timeZoneVariable;
  std::vector<int32_t> timeZones;
  std::vector<std::string> icons;
  std::vector<MapInfoPlace> places;
  std::vector<MapInfoEvent> events;
  std::vector<std::string> results;
};

// A code: icon number in the high byte, place number (from 1) in the low one.
inline int16_t MapCode(int icon, int place) { return static_cast<int16_t>((icon & 0xFF) << 8 | (place & 0xFF)); }

std::vector<uint8_t> BuildMapInfo(const MapInfo& info);

}  // namespace testing_support
