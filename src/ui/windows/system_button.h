// The system buttons that sit on the in-game windows and the core's registry of them by
// SystemButtonId. Only what the windows and the core reach is here; the button classes with
// their pictures, hit masks and forced states replace this base.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

class ISystemScreen;
class IWindowWithSystemButtons;
class UDIB;

class CSystemButton {
 public:
  CSystemButton() = default;
  explicit CSystemButton(int32_t buttonId) : id(buttonId) {}
  CSystemButton(const CSystemButton&) = delete;
  CSystemButton& operator=(const CSystemButton&) = delete;
  virtual ~CSystemButton() = default;

  virtual void Draw(UDIB& /*target*/, int32_t /*x*/, int32_t /*y*/) {}
  // Writes the button's id into *hovered when the cursor (game pixels) is on it.
  virtual void UpdateHover(UDIB& /*frame*/, UDIB& /*back*/, int32_t* /*hovered*/, int32_t /*x*/,
                           int32_t /*y*/) {}
  // 0 normal, 1 hovered, 2 on, 3 disabled; redraws the button into the frame.
  virtual void SetState(UDIB& /*frame*/, UDIB& /*back*/, int32_t newState) { state = newState; }
  int32_t GetState() const { return state; }

  // The system screen this button opens (save, load, config, ...), null for none.
  void SetScreen(ISystemScreen* screen) { screen_ = screen; }
  ISystemScreen* GetScreen() const { return screen_; }
  void SetOwnerWindow(IWindowWithSystemButtons* window) { owner_ = window; }
  IWindowWithSystemButtons* GetOwnerWindow() const { return owner_; }

  int32_t id = 0;

 protected:
  int32_t state = 0;

 private:
  ISystemScreen* screen_ = nullptr;
  IWindowWithSystemButtons* owner_ = nullptr;
};

class CSystemButtonSet {
 public:
  CSystemButton* Find(int32_t id) const {
    auto it = buttons_.find(id);
    return it == buttons_.end() ? nullptr : it->second.get();
  }
  bool Exists(int32_t id) const { return Find(id) != nullptr; }
  void Add(int32_t id, std::unique_ptr<CSystemButton> button) { buttons_[id] = std::move(button); }
  void DeleteAll() { buttons_.clear(); }
  std::size_t Count() const { return buttons_.size(); }

 private:
  std::map<int32_t, std::unique_ptr<CSystemButton>> buttons_;
};
