// The information window's layout and its calendar drawing.
#include "ui/windows/information_window.h"

#include "graphics/image_loader.h"
#include "script/script.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"

namespace {

// Draws a calendar from two script variables, which LoadImage binds once by name and Draw reads
// through the kept pointers each time. A day that is a multiple of the special period shows one
// picture in place of week, weekday and number. The time of day is drawn independently of the day.
// A missing or empty name yields null, which Draw takes as nothing to show.
int32_t* ReferLayoutVariable(const ConfigSection* section, const char16_t* key) {
  const char16_t* name = ConfigSection::GetString(section, key);
  if (!name || !name[0]) return nullptr;
  return GetSystemParameter().GetScript().ReferVariable(name);
}

}  // namespace

bool CInformationWindow::LoadImage(const char16_t*) {
  const ConfigSection* section = GetConfiguration().FindSection(u"information window");
  const char16_t* base = ConfigSection::GetString(section, u"base");
  if (!base || !LoadImageByName(base, image)) return false;
  LoadAutoHideSettings(section);
  specialDayPeriod = GetConfigInt(section, u"day sp border");
  digitOffset = GetConfigInt(section, u"day no offset");
  LoadImageFromConfig(section, u"week no", weekNumber);
  LoadImageFromConfig(section, u"week day", weekDay);
  LoadImageFromConfig(section, u"day no", dayDigit);
  LoadImageFromConfig(section, u"day unit", dayUnit);
  LoadImageFromConfig(section, u"day sp", specialDay);
  LoadImageFromConfig(section, u"time zone", timeZone);
  dayVariable = ReferLayoutVariable(section, u"day");
  timeVariable = ReferLayoutVariable(section, u"time");
  LoadIcon(section, u"hold icon", u"hold pos", holdIcon);
  int32_t px = 0, py = 0;
  ReadBasePosition(section, px, py);
  SetPosition(px, py);
  ClearHoveredButton();
  return true;
}

void CInformationWindow::SetPosition(int32_t px, int32_t py) {
  // The calendar's sprites are placed in game pixels by their own layout values.
  IWindow::SetPosition(px, py);
  PlaceIcon(holdIcon, px, py);
}

void CInformationWindow::Draw(UDIB& target, int32_t dx, int32_t dy) {
  if (!IsVisible()) return;
  // A negative day hides the base picture and the hold icon too, not just the calendar; the time
  // picture below can still appear.
  if (dayVariable && *dayVariable >= 0) {
    const int32_t d = *dayVariable;
    holdIcon.picture.SelectFrame(held);
    DrawPicture(target, image, dx, dy);
    DrawPicture(target, holdIcon.picture, dx, dy);
    // The test for a positive period also keeps the remainder from dividing by zero. With a period
    // of 30, day 60 shows frame 2 and day 0 shows frame 0; without a period, day 0 leaves the bare
    // base.
    if (specialDayPeriod > 0 && d % specialDayPeriod == 0) {
      specialDay.SelectFrame(static_cast<uint32_t>(d / specialDayPeriod));
      DrawPicture(target, specialDay, dx, dy);
    } else if (d > 0) {
      // Days count from 0 within a week: day 17 gives week frame 2 and weekday frame 3.
      weekNumber.SelectFrame(static_cast<uint32_t>(d / 7));
      weekDay.SelectFrame(static_cast<uint32_t>(d % 7));
      DrawPicture(target, weekNumber, dx, dy);
      DrawPicture(target, weekDay, dx, dy);
      DrawPicture(target, dayUnit, dx, dy);
      if (digitOffset != 0) {
        // Least significant digit first, each one step further along.
        uint32_t step = static_cast<uint32_t>(dx);
        // Day 25 draws 5 at dx and then 2 at dx + digitOffset, so a negative offset puts the tens
        // to the left of the units.
        for (int32_t rest = d; rest > 0; rest /= 10) {
          dayDigit.SelectFrame(static_cast<uint32_t>(rest % 10));
          DrawPicture(target, dayDigit, static_cast<int32_t>(step), dy);
          step += static_cast<uint32_t>(digitOffset);
        }
      }
    }
  }
  if (timeVariable && *timeVariable > 0) {
    timeZone.SelectFrame(static_cast<uint32_t>(*timeVariable));
    DrawPicture(target, timeZone, dx, dy);
  }
}
