// The day counter's layout values, read from a calendar section.
#include "ui/screens/day_counter.h"

#include "graphics/image_loader.h"
#include "settings/configuration.h"

// Copies a calendar section's two numbers and five pictures into the struct. Each picture loads on
// its own, so one that fails does not stop those after it.
void DayCounterPictures::Load(const ConfigSection* section) {
  daySpBorder = GetConfigInt(section, u"day sp border");
  dayNoOffset = GetConfigInt(section, u"day no offset");
  LoadImageFromConfig(section, u"week no", weekNo);
  LoadImageFromConfig(section, u"week day", weekDay);
  LoadImageFromConfig(section, u"day no", dayNo);
  LoadImageFromConfig(section, u"day unit", dayUnit);
  LoadImageFromConfig(section, u"day sp", daySp);
}
