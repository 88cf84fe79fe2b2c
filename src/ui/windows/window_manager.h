// The window manager: creates and owns the four in-game windows in their fixed order, finds them
// by WindowId, broadcasts the per-frame work, drawing and hover, and reads and writes the
// windows' hold block (common data) and state block (save slots).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "ui/windows/byte_order.h"
#include "ui/windows/game_menu.h"
#include "ui/windows/information_window.h"
#include "ui/windows/level_meter_window.h"
#include "ui/windows/message_window.h"

class SaveReader;
class SaveWriter;

// Four ASCII letters read as a little-endian integer, the first letter in the lowest byte.
using WindowId = uint32_t;

constexpr WindowId kWindowMessage = ReadUInt32LE("mesg");
constexpr WindowId kWindowGameMenu = ReadUInt32LE("game");
constexpr WindowId kWindowInformation = ReadUInt32LE("info");
constexpr WindowId kWindowLevelMeter = ReadUInt32LE("lvmt");

class UWindowManager {
 public:
  UWindowManager() = default;
  virtual ~UWindowManager() { DeleteAll(); }
  UWindowManager(const UWindowManager&) = delete;
  UWindowManager& operator=(const UWindowManager&) = delete;

  void DeleteAll();
  // The first four characters name the window; null or a shorter text finds nothing.
  IWindowWithSystemButtons* FindByName(const char* letters) const;
  IWindowWithSystemButtons* Find(WindowId id) const;

  // Each constructs its window, lets it read its layout (a failed layout still registers it)
  // and returns it; null when the window could not be made.
  CMessageWindow* CreateMessageWindow();
  CGameMenu* CreateGameMenu();
  CInformationWindow* CreateInformationWindow();
  CLevelMeterWindow* CreateLevelMeterWindow();

  void DrawAll(UDIB& target, int32_t x, int32_t y);
  // One byte per window in creation order; stops at the first failure.
  bool SaveHoldStates(SaveWriter& out);
  bool LoadHoldStates(SaveReader& in);
  // The windows' state block of a save slot; stops at the first failure.
  bool SaveStates(SaveWriter& out);
  bool LoadStates(SaveReader& in);
  void ShowAll(bool shown);
  void UpdateFrameAll(UDIB& frame, UDIB& back);
  // The auto-hide rule and the windows' animations; sets redraw when one appeared or vanished.
  void UpdateAll(bool& redraw);
  // When UpdateAll, and with `frameWork` UpdateFrameAll, next have work to do by time.
  void AddFrameDue(platform::FrameDue& due, bool frameWork);
  void UpdateButtonsAll(UDIB& frame, UDIB& back);
  void DrawButtonsAll(UDIB& target, int32_t x, int32_t y);
  // The last window created wins where buttons of several windows are reported.
  int32_t GetHoveredButton() const;
  // Pins or unpins the window; whether it is auto-hidden now is left to the next frame's rule.
  void ToggleHold(WindowId id);

  std::size_t Count() const { return windows_.size(); }
  const std::vector<std::unique_ptr<IWindowWithSystemButtons>>& Windows() const { return windows_; }

 private:
  template <typename Window>
  Window* Create(WindowId id);

  std::vector<std::unique_ptr<IWindowWithSystemButtons>> windows_;
  std::map<WindowId, IWindowWithSystemButtons*> windowMap_;
};
