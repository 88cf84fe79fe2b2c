// The system buttons that sit on the in-game windows and the core's registry of them by
// SystemButtonId. Buttons are declared in the layout section "system button".
#pragma once

#include <cstdint>
#include <map>
#include <memory>

class ISystemScreen;

class CSystemButton {
 public:
  virtual ~CSystemButton() = default;
  // The system screen this button opens (save, load, config, ...), null for none.
  void SetScreen(ISystemScreen* screen) { screen_ = screen; }
  ISystemScreen* GetScreen() const { return screen_; }

 private:
  ISystemScreen* screen_ = nullptr;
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
