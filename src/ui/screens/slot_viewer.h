// USlotViewer, the save/load screen's own part: the details of the slot under the cursor (a copy
// of its thumbnail, its number, the save date and time, the day and time of day of the story and
// the last messages) and the confirmation panel shown before a used slot is overwritten.
#pragma once

#include <cstdint>

#include "graphics/dib.h"
#include "graphics/dib_font.h"
#include "graphics/dib_text.h"
#include "script/slot_preview.h"
#include "ui/screens/day_counter.h"

// One slot position of the page on screen.
struct SlotPageEntry {
  uint8_t enabled = 0;  // the slot can be hovered and chosen
  int32_t slot = -1;    // -1: the position has no slot (past the last one, or not placed)
  int32_t thumbnailX = 0;
  int32_t thumbnailY = 0;
  SlotPreview preview;
  // A file of this game whose head reads whole: it shows its thumbnail and preview and loads.
  bool valid = false;
  // Any file stands in the slot (also one of another script build or a damaged one): saving
  // over it asks first.
  bool used = false;
};

class USlotViewer {
 public:
  USlotViewer() = default;
  USlotViewer(const USlotViewer&) = delete;
  USlotViewer& operator=(const USlotViewer&) = delete;
  virtual ~USlotViewer() = default;

  // Reads section "slot viewer" once it has a "base" picture; tried again at each call until then.
  virtual void LoadLayout();
  // Opens the confirmation over the backdrop (the screen's last drawn frame).
  virtual void Open(const SlotPageEntry& entry, UDIB* backdropSurface);
  // True when it redrew the panel because the button under the cursor changed.
  virtual bool UpdateHover(UDIB& frame, int32_t cursorX, int32_t cursorY);
  // 0 ok, 1 cancel (both close the panel), -1 nothing hovered (it stays open).
  virtual int32_t Decide();
  virtual void DrawSlotDetails(const SlotPageEntry& entry, UDIB& frame, const UDIB* canvas);
  virtual bool IsOpen() const { return backdrop != nullptr; }
  // The cancel input: always 1.
  virtual int32_t Cancel();

  bool IsLayoutLoaded() const { return loaded != 0; }
  const UDIB& Panel() const { return base; }
  const UDIB& OkButton() const { return ok; }
  const UDIB& CancelButton() const { return cancel; }
  int32_t Hovered() const { return hovered; }

 private:
  void DrawDigits(UDIB& frame, int32_t value, int32_t x, int32_t y, int32_t step);
  void DrawCharacters(UDIB& frame, const std::u16string& text, const char16_t* posKey, const char16_t* offsetKey,
                      char16_t separator, uint32_t separatorCell);
  void DrawDay(UDIB& frame, int32_t day);
  void DrawText(const SlotPageEntry& entry, UDIB& frame);

  uint8_t loaded = 0;
  UDIB* backdrop = nullptr;
  int32_t hovered = -2;  // -2 just opened, -1 none, 0 ok, 1 cancel
  UDIB base, noHeader, ok, cancel, numbers, timeZone;
  DayCounterPictures calendar;
  UDIBFont font;
  UDIBText text;
  bool textReady = false;
  uint32_t textColor = 0xFFFFFFFFu;
};
