// The window list and its broadcasts, and the two persistent blocks of the windows.
#include "ui/windows/window_manager.h"

#include <cstring>
#include <new>

#include "script/save_stream.h"

// Keeps an owning list in creation order and a map of plain pointers into it. Create fills both;
// broadcasts walk the list and lookups by id use the map. The save and load passes add no ids or
// counts of their own, so the same windows must already exist in the same order when a block is
// read back. Later windows draw over earlier ones, and the hover search runs backwards to match.
void UWindowManager::DeleteAll() {
  windowMap_.clear();
  windows_.clear();
}

IWindowWithSystemButtons* UWindowManager::FindByName(const char* letters) const {
  // The length check keeps the four-byte read inside the text. Letters after the fourth are
  // ignored: "mesg2" finds the message window, while "message" reads as "mess" and finds nothing.
  if (!letters || std::strlen(letters) < 4) return nullptr;
  return Find(ReadUInt32LE(letters));
}

IWindowWithSystemButtons* UWindowManager::Find(WindowId id) const {
  auto it = windowMap_.find(id);
  return it == windowMap_.end() ? nullptr : it->second;
}

template <typename Window>
Window* UWindowManager::Create(WindowId id) {
  try {
    auto window = std::make_unique<Window>();
    window->LoadImage(nullptr);  // the window reads its own layout section
    // The plain pointer is taken before the move, which leaves the unique_ptr empty.
    Window* raw = window.get();
    windows_.push_back(std::move(window));
    windowMap_[id] = raw;
    return raw;
  } catch (...) {
    return nullptr;
  }
}

CMessageWindow* UWindowManager::CreateMessageWindow() { return Create<CMessageWindow>(kWindowMessage); }
CGameMenu* UWindowManager::CreateGameMenu() { return Create<CGameMenu>(kWindowGameMenu); }
CInformationWindow* UWindowManager::CreateInformationWindow() {
  return Create<CInformationWindow>(kWindowInformation);
}
CLevelMeterWindow* UWindowManager::CreateLevelMeterWindow() {
  return Create<CLevelMeterWindow>(kWindowLevelMeter);
}

void UWindowManager::DrawAll(UDIB& target, int32_t x, int32_t y) {
  for (auto& w : windows_) w->Draw(target, x, y);
}

bool UWindowManager::SaveHoldStates(SaveWriter& out) {
  for (auto& w : windows_)
    if (!w->SaveHoldState(out)) return false;
  return true;
}

bool UWindowManager::LoadHoldStates(SaveReader& in) {
  // There is no rollback: windows read before a failure keep what they loaded.
  for (auto& w : windows_)
    if (!w->LoadHoldState(in)) return false;
  return true;
}

bool UWindowManager::SaveStates(SaveWriter& out) {
  for (auto& w : windows_)
    if (!w->SaveState(out)) return false;
  return true;
}

bool UWindowManager::LoadStates(SaveReader& in) {
  for (auto& w : windows_)
    if (!w->LoadState(in)) return false;
  return true;
}

void UWindowManager::ShowAll(bool shown) {
  for (auto& w : windows_) w->SetShown(shown);
}

void UWindowManager::UpdateFrameAll(UDIB& frame, UDIB& back) {
  for (auto& w : windows_) w->UpdateFrame(frame, back);
}

void UWindowManager::UpdateAll(bool& redraw) {
  // The flag is passed on without being cleared, so the caller sets it to false beforehand.
  for (auto& w : windows_) w->Update(&redraw);
}

void UWindowManager::AddFrameDue(platform::FrameDue& due, bool frameWork) {
  for (auto& w : windows_) {
    w->AddFrameDue(due);
    if (frameWork) w->AddFrameWorkDue(due);
  }
}

void UWindowManager::UpdateButtonsAll(UDIB& frame, UDIB& back) {
  for (auto& w : windows_)
    if (w->IsVisible()) w->UpdateButtons(frame, back);
}

void UWindowManager::DrawButtonsAll(UDIB& target, int32_t x, int32_t y) {
  for (auto& w : windows_)
    if (w->IsVisible()) w->DrawButtons(target, x, y);
}

int32_t UWindowManager::GetHoveredButton() const {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
    const int32_t id = (*it)->GetHoveredButton();
    // UpdateButtonsAll skips hidden windows, so their stored id can be stale; the base
    // GetHoveredButton answers -1 for them.
    if (id != -1) return id;
  }
  return -1;
}

void UWindowManager::ToggleHold(WindowId id) {
  if (IWindowWithSystemButtons* w = Find(id)) w->SetHold(!w->IsHeld());
}
