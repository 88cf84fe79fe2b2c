// UEXMapConfiguration, the map-information file ("GVX MAP INFO r3") that gives the map its places
// and the events standing on them: the file read once with its script variables bound by name,
// and the icons of each place worked out for the current time zone at every open of the map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/dib.h"

class UEXMapConfiguration {
 public:
  // The counts of the file are signed bytes; 128 and above are refused.
  static constexpr int32_t kCountLimit = 128;
  static constexpr int32_t kMaxPlace = 128;
  static constexpr std::size_t kSignatureSize = 16;
  static constexpr std::size_t kMaxText = 255;

  struct Icon {
    int16_t event = 0;
    UDIB picture;  // two frames: 0 normal, 1 under the cursor
  };
  struct Point {
    int32_t x = 0, y = 0;
  };
  struct Place {
    int16_t x = 0, y = 0;
    std::vector<Point> positions;
  };
  struct Item {
    int32_t threshold = 0;
    std::vector<int16_t> codes;  // one per time zone
  };
  struct Event {
    std::u16string nameA, nameB;
    int32_t* a = nullptr;
    int32_t* b = nullptr;
    std::vector<Item> items;
  };

  virtual ~UEXMapConfiguration() = default;

  // Reads the file at the path as given. False when it cannot be opened or its signature
  // differs (the map then does not open). A file damaged after the signature (too short, a
  // count at or above the limit, a text without its end, a name the script does not define) is
  // refused with a log line: it leaves the object loaded with no place, no event and no time
  // zone, so the map shows without events.
  bool Load(std::u16string_view path);
  // The same on bytes already in memory.
  bool Parse(const uint8_t* data, std::size_t size);
  // Resets the result variables to -1 and rebuilds the icon lists for the time zone the
  // time-zone variable names now. False only when an icon picture cannot be loaded; a value
  // outside the time-zone table is logged and shows no event.
  bool Update();
  bool LoadIcon(UDIB& surface, int32_t number) const;
  bool SetResultVariable(const char16_t* name, int32_t index);
  void SetFirstResult(int32_t value);
  bool GetPlacePosition(int32_t place, int32_t& x, int32_t& y) const;
  bool GetIconPosition(int32_t place, int32_t j, int32_t& x, int32_t& y) const;
  const std::vector<Icon>& GetPlaceIcons(int32_t place) const;

  bool IsLoaded() const { return loaded; }
  bool HasTimeZoneVariable() const { return timeZoneVariable != nullptr; }
  int32_t TimeZoneValue() const { return timeZoneVariable ? *timeZoneVariable : -1; }
  int32_t TimeZoneIndex() const { return timeZoneIndex; }
  int32_t TimeZoneCount() const { return static_cast<int32_t>(timeZones.size()); }
  int32_t PlaceCount() const { return static_cast<int32_t>(places.size()); }
  int32_t EventCount() const { return static_cast<int32_t>(events.size()); }

 private:
  void Forget();
  // Looks every name up again: the script's variables move when it loads another image.
  bool Bind();

  bool loaded = false;
  int32_t timeZoneIndex = -1;
  std::vector<std::vector<Icon>> placeIcons;
  std::u16string timeZoneName;
  int32_t* timeZoneVariable = nullptr;
  std::vector<int32_t> timeZones;
  std::vector<std::u16string> iconNames;
  std::vector<Place> places;
  std::vector<Event> events;
  std::vector<std::u16string> resultNames;
  std::vector<int32_t*> results;
};
