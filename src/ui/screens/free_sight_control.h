// CFreeSightControl, the zoom control that the free-sight screen, the dress screen and the
// museum's standing-picture viewer embed: a vertical meter with a knob for the free position and
// three buttons for the fixed views face, bust and hip. It keeps no zoom of its own: it writes
// the view and the position of the system parameters, which the standing pictures read when they
// are drawn.
#pragma once

#include <cstdint>

#include "graphics/dib.h"

class CFreeSightControl {
 public:
  // Added to the base id the embedding screen gives.
  enum : int32_t { kFace = 0, kBust = 1, kHip = 2, kMeter = 3 };
  // The zoom view of the system parameters that the meter sets.
  static constexpr int kFreeView = 3;

  CFreeSightControl() = default;
  CFreeSightControl(const CFreeSightControl&) = delete;
  CFreeSightControl& operator=(const CFreeSightControl&) = delete;
  virtual ~CFreeSightControl() = default;

  // Reads the layout once, takes the position of the standing picture shown for a fixed view,
  // and keeps the base id. True.
  virtual bool Open(int32_t base);
  // Sets the id of the part under the point (untouched when none); true when a drag on the
  // meter moved the free position.
  virtual bool HitTest(int32_t& id, int32_t x, int32_t y);
  // The frames for the hovered id; true when any of them changed.
  virtual bool SetHover(int32_t hovered);
  virtual void Draw(UDIB& destination);
  virtual void Update(UDIB& destination, int32_t hovered);
  // True when the view or the position changed.
  virtual bool Click(int32_t id);
  // Moves the free position by the amount and sets the free view.
  virtual void Scroll(double amount);
  virtual bool LoadLayout();
  // The free position at which the first zoomable standing picture shows the rows of its view.
  virtual void SyncWithBustup();
  // Into 0..1; a NaN becomes 0, so that no position that is no number reaches the pictures.
  virtual float Clamp(float value) const;
  // How far below its layout place the knob stands, inside the meter's height.
  virtual int32_t GetKnobOffset() const;
  // The position under the cursor's row; the current one while the meter has no height.
  virtual float PositionFromCursor() const;

  int32_t BaseId() const { return baseId; }
  const UDIB& Knob() const { return knob; }
  const UDIB& Button(int view) const { return view == kFace ? face : view == kBust ? bust : hip; }

 private:
  int32_t MeterHeight() const;

  uint8_t loaded = 0;
  int32_t baseId = 0;
  int32_t meterLeft = 0, meterTop = 0, meterRight = 0, meterBottom = 0;
  UDIB knob, face, bust, hip;
};
