// The window manager: creates and owns the four in-game windows in their fixed order, finds them
// by WindowId and broadcasts the per-frame work, drawing and hover to all of them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "core/byte_order.h"
#include "ui/windows/game_menu.h"
#include "ui/windows/message_window.h"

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

  void DeleteAll() {
    windowMap_.clear();
    windows_.clear();
  }

  IWindowWithSystemButtons* FindByName(const char* letters) const { return Find(ReadUInt32LE(letters)); }
  IWindowWithSystemButtons* Find(WindowId id) const {
    auto it = windowMap_.find(id);
    return it == windowMap_.end() ? nullptr : it->second;
  }

  CMessageWindow* CreateMessageWindow() { return Create<CMessageWindow>(kWindowMessage); }
  CGameMenu* CreateGameMenu() { return Create<CGameMenu>(kWindowGameMenu); }
  CInformationWindow* CreateInformationWindow() { return Create<CInformationWindow>(kWindowInformation); }
  CLevelMeterWindow* CreateLevelMeterWindow() { return Create<CLevelMeterWindow>(kWindowLevelMeter); }

  void DrawAll(UDIB& target, int32_t x, int32_t y) {
    for (auto& w : windows_) w->Draw(target, x, y);
  }
  void ShowAll(bool shown) {
    for (auto& w : windows_) w->SetShown(shown);
  }
  void UpdateFrameAll(UDIB& frame, UDIB& back) {
    for (auto& w : windows_) w->UpdateFrame(frame, back);
  }
  void UpdateAll(bool& redraw) {
    for (auto& w : windows_) w->Update(redraw);
  }
  void UpdateButtonsAll(UDIB& frame, UDIB& back) {
    for (auto& w : windows_)
      if (w->IsVisible()) w->UpdateButtons(frame, back);
  }
  void DrawButtonsAll(UDIB& target, int32_t x, int32_t y) {
    for (auto& w : windows_)
      if (w->IsVisible()) w->DrawButtons(target, x, y);
  }
  // The last window created wins where buttons of several windows are reported.
  int32_t GetHoveredButton() const {
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
      int32_t id = (*it)->GetHoveredButton();
      if (id != -1) return id;
    }
    return -1;
  }
  void ToggleHold(WindowId id) {
    if (IWindowWithSystemButtons* w = Find(id)) w->SetHold(!w->IsHeld());
  }
  std::size_t Count() const { return windows_.size(); }

 private:
  template <typename Window>
  Window* Create(WindowId id) {
    auto window = std::unique_ptr<Window>(new (std::nothrow) Window());
    if (!window) return nullptr;
    window->LoadImage(nullptr);  // a window whose layout failed is still registered
    Window* raw = window.get();
    windows_.push_back(std::move(window));
    windowMap_[id] = raw;
    return raw;
  }

  std::vector<std::unique_ptr<IWindowWithSystemButtons>> windows_;
  std::map<WindowId, IWindowWithSystemButtons*> windowMap_;
};
