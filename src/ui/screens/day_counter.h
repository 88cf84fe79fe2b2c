// The pictures and numbers of a day counter as a calendar layout names them ("week no", "week
// day", "day no", "day unit", "day sp", "day sp border", "day no offset"), read the same way by
// the slot viewer and the map; each draws them by its own rule.
#pragma once

#include <cstdint>

#include "graphics/dib.h"

class ConfigSection;

struct DayCounterPictures {
  int32_t daySpBorder = 0;
  int32_t dayNoOffset = 0;
  UDIB weekNo, weekDay, dayNo, dayUnit, daySp;

  void Load(const ConfigSection* section);
};
