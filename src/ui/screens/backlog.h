// UBackLog, the backlog screen: the last messages of the script's history four at a time with the
// speaker's name, scrolled by buttons, a scroll bar and the core's scroll input, and the replay of
// a clicked message's voices. It keeps no texts: every scroll decodes the shown entries again.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "graphics/dib.h"
#include "graphics/dib_text.h"
#include "ui/screens/system_screen.h"

class UBackLog : public ISystemScreen {
 public:
  // Hit ids; a message row i with voices is kRowFirst + i.
  enum : int32_t { kUpButton = 0, kDownButton = 1, kTrackAbove = 2, kTrackBelow = 3, kRowFirst = 4 };
  static constexpr int kRowCount = 4;
  // Holding the confirm input on a button or the track repeats its step every frame, but only
  // once it has been held this long: the press itself has already stepped once.
  static constexpr uint32_t kHoldRepeatDelayMs = 400;

  bool Open(int32_t id, UDIB* backdropSurface, UDIB* canvasSurface, UDIB* spare) override;
  bool Update(UDIB& frame) override;
  bool Act() override;
  void Scroll(double amount) override;

  int32_t FirstShown() const { return first; }
  int32_t MaxFirst() const { return maxFirst; }
  int32_t HistoryCount() const { return historyCount; }
  double BarRatio() const { return barRatio; }
  int32_t KnobTop() const { return knobTop; }
  int32_t KnobBottom() const { return knobBottom; }
  int32_t RowHeight() const { return rowHeight; }
  int32_t RowVoiceCount(int row) const { return rowVoices[static_cast<std::size_t>(row)].count; }
  const UDIBText& Row(int row) const { return rows[static_cast<std::size_t>(row)]; }

 private:
  // The voices of a row's message: their count, and the history entry they are decoded from
  // again when the row is clicked.
  struct RowVoices {
    int32_t count = 0;
    int32_t entry = -1;
  };

  void LoadLayout();
  int32_t HitTest() const;
  void BuildRow(int row, int32_t entry);
  void PlayRowVoices(int row);
  void Draw(UDIB& frame, int32_t hovered);

  std::array<UDIBText, kRowCount> rows;
  uint32_t nameColour = 0;
  std::array<RowVoices, kRowCount> rowVoices{};
  UDIB bar, upButton, downButton, logo, voiceIcon, voiceFrame;
  uint32_t voiceColour = 0;
  int32_t historyCount = 0;
  double barRatio = 1.0;
  int32_t knobTop = 0, knobBottom = 0;
  int32_t first = 0, maxFirst = 0;
  int32_t rowHeight = 0;
  // When the confirm input began to be held over a button or the track; empty while it is not.
  std::optional<uint32_t> heldSince;
};
