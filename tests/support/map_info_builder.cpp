/*
 * Flattens a MapInfo into one byte vector by appending its parts in a fixed order. Lists start
 * with a one-byte count, so none may hold more than 255 elements; numbers are little-endian and
 * texts end with a zero byte. Nothing is aligned or indexed, so a reader has to walk the parts in
 * the same order.
 */
#include "support/map_info_builder.h"

#include <cstring>

namespace testing_support {

namespace {

void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Text(std::vector<uint8_t>& out, const std::string& s) {
  out.insert(out.end(), s.begin(), s.end());
  out.push_back(0);
}

}  // namespace

std::vector<uint8_t> BuildMapInfo(const MapInfo& info) {
  std::vector<uint8_t> out;
  const char signature[16] = "GVX MAP INFO r3";
  // Fifteen characters and the terminating zero fill the sixteen bytes.
  out.insert(out.end(), signature, signature + 16);
  Text(out, info.timeZoneVariable);
  out.push_back(static_cast<uint8_t>(info.timeZones.size()));
  for (int32_t t : info.timeZones) Put(out, static_cast<uint32_t>(t), 4);
  out.push_back(static_cast<uint8_t>(info.icons.size()));
  for (const std::string& icon : info.icons) Text(out, icon);
  out.push_back(static_cast<uint8_t>(info.places.size()));
  for (const MapInfoPlace& place : info.places) {
    out.push_back(0);
    // Going through uint16_t keeps the two's complement bits: -2 is stored as FE FF.
    Put(out, static_cast<uint16_t>(place.x), 2);
    Put(out, static_cast<uint16_t>(place.y), 2);
    out.push_back(static_cast<uint8_t>(place.positions.size()));
    for (const auto& [x, y] : place.positions) {
      Put(out, static_cast<uint32_t>(x), 4);
      Put(out, static_cast<uint32_t>(y), 4);
    }
  }
  out.push_back(static_cast<uint8_t>(info.events.size()));
  for (const MapInfoEvent& event : info.events) {
    Text(out, event.a);
    Text(out, event.b);
    out.push_back(static_cast<uint8_t>(event.items.size()));
    for (const MapInfoItem& item : event.items) {
      Put(out, static_cast<uint32_t>(item.threshold), 4);
      out.push_back(static_cast<uint8_t>(item.codes.size()));
      // Low byte first, so the place precedes the icon: MapCode(3, 1) is 0x0301 and is stored as
      // 01 03.
      for (int16_t code : item.codes) Put(out, static_cast<uint16_t>(code), 2);
    }
  }
  out.push_back(static_cast<uint8_t>(info.results.size()));
  for (const std::string& result : info.results) Text(out, result);
  return out;
}

}  // namespace testing_support
