// The system buttons that sit on the in-game windows (skip, auto, voice, quick save and load, the
// screens, the views, the toggles, the holds) and the core's registry of them by SystemButtonId.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "graphics/dib.h"
#include "platform/clock/frame_due.h"

class IWindowWithSystemButtons;

// What a system button asks of the system screen it opens; the screens sit above the windows and
// ISystemScreen is one.
class ISystemButtonScreen {
 public:
  virtual ~ISystemButtonScreen() = default;
  // Asked during the button's hover test; no screen changes the state.
  virtual void AdjustButtonState(int32_t* /*state*/) {}
};

// The ids of the twenty built-in buttons; sub-menu buttons are 0x80000000 + n - 1 (negative).
enum SystemButtonId : int32_t {
  kButtonSkip = 0,
  kButtonAuto = 1,
  kButtonVoice = 2,
  kButtonQuickSave = 3,
  kButtonQuickLoad = 4,
  kButtonSave = 5,
  kButtonLoad = 6,
  kButtonConfig = 7,
  kButtonStatus = 8,
  kButtonBackLog = 9,
  kButtonDress = 10,
  kButtonView = 11,
  kButtonAutoEx = 12,
  kButtonCutIn = 13,
  kButtonHoldMenu = 14,
  kButtonHoldInfo = 15,
  kButtonHoldLevelMeter = 16,
  kButtonViewUp = 17,
  kButtonViewMiddle = 18,
  kButtonViewDown = 19,
};

// The button states, which are also the frames of the picture strip.
enum SystemButtonState : int32_t {
  kButtonNormal = 0,
  kButtonHovered = 1,
  kButtonOn = 2,
  kButtonDisabled = 3,
};

class CSystemButton {
 public:
  CSystemButton() = default;
  explicit CSystemButton(int32_t buttonId) : id(buttonId) {}
  CSystemButton(const CSystemButton&) = delete;
  CSystemButton& operator=(const CSystemButton&) = delete;
  virtual ~CSystemButton() = default;

  // The picture by name and its mask "<name>_hit"; the picture is split into four frames.
  virtual bool LoadImage(const char16_t* name);
  // The picture at (x, y) plus its draw offset, with its own blend mode.
  virtual void Draw(UDIB& target, int32_t x, int32_t y);
  virtual int32_t GetX() const { return x_; }
  virtual int32_t GetY() const { return y_; }
  virtual int32_t GetDrawX() const { return drawX_; }
  virtual int32_t GetDrawY() const { return drawY_; }
  virtual int32_t GetWidth() const { return image.Width(); }
  virtual int32_t GetHeight() const { return image.Height(); }
  // Moves the logical and draw position and the draw offsets of the picture and the mask.
  virtual void SetPosition(int32_t x, int32_t y);

  // Forces the state from the game (subclasses), tests the mask at the cursor (game pixels),
  // writes the id into *hovered on a hit and redraws the button when its frame changes.
  virtual void UpdateHover(UDIB& frame, UDIB& back, int32_t* hovered, int32_t x, int32_t y);
  // When the state the game forces next changes by time alone.
  virtual void AddFrameDue(platform::FrameDue& /*due*/) const {}
  // Draws the frame of the state straight into the frame surface, over the back surface.
  virtual void Redraw(UDIB& frame, UDIB& back);
  virtual void SetState(UDIB& frame, UDIB& back, int32_t newState);
  // State 0 and frame 0, without drawing.
  virtual void ResetState();
  // The frame now shown; the core fires a button only while it shows 1 (hovered).
  virtual int32_t GetFrame() const { return static_cast<int32_t>(image.frame); }
  virtual void AttachScreen(ISystemButtonScreen* screen) { screen_ = screen; }
  virtual void SetOwnerWindow(IWindowWithSystemButtons* window) { owner_ = window; }
  virtual IWindowWithSystemButtons* GetOwnerWindow() const { return owner_; }

  // Splits the picture into n frames (0 counts as 1) and shows frame 0.
  void SetFrameCount(uint32_t n) { image.SetFrameCount(n); }
  void SetScreen(ISystemButtonScreen* screen) { AttachScreen(screen); }
  ISystemButtonScreen* GetScreen() const { return screen_; }
  int32_t GetState() const { return state; }
  UDIB& Image() { return image; }
  UDIB& HitMask() { return hitMask; }

  int32_t id = 0;

 protected:
  // The state the game forces before the hover test, or -1 to keep it (the base forces nothing);
  // the subclasses differ only in this.
  virtual int32_t ForcedState() const { return -1; }

  UDIB image;
  UDIB hitMask;
  int32_t state = kButtonNormal;

 private:
  int32_t x_ = 0, y_ = 0, drawX_ = 0, drawY_ = 0;
  ISystemButtonScreen* screen_ = nullptr;
  IWindowWithSystemButtons* owner_ = nullptr;
};

// On while skipping; disabled at a choice, a target selection and the custom map.
class CSkipButton : public CSystemButton {
 public:
  using CSystemButton::CSystemButton;

 protected:
  int32_t ForcedState() const override;
};

// On in auto mode; disabled as the skip button.
class CAutoButton : public CSystemButton {
 public:
  using CSystemButton::CSystemButton;

 protected:
  int32_t ForcedState() const override;
};

// On while a message voice plays; disabled as the skip button.
class CVoiceButton : public CSystemButton {
 public:
  using CSystemButton::CSystemButton;

 protected:
  int32_t ForcedState() const override;
};

// Disabled during a scene replay or a museum viewer (save, load, status, dress).
class CDisableInReplayButton : public CSystemButton {
 public:
  using CSystemButton::CSystemButton;

 protected:
  int32_t ForcedState() const override;
};

// Quick save and quick load: disabled in a replay, on for a second after it acted.
class CQSaveButton : public CSystemButton {
 public:
  using CSystemButton::CSystemButton;
  // The button shows "on" until now + 1000 ms (compared unsigned, so a wrapped clock ends it).
  virtual void StartCooldown(uint32_t now) { cooldownEnd = now + 1000; }
  uint32_t GetCooldownEnd() const { return cooldownEnd; }
  // A loaded slot starts without the second of "on".
  void ClearCooldown() { cooldownEnd = 0; }
  void AddFrameDue(platform::FrameDue& due) const override;

 protected:
  int32_t ForcedState() const override;

 private:
  uint32_t cooldownEnd = 0;
};

// The three zoom views: on while the free-sight view is the button's (17 + view).
class CViewButton : public CSystemButton {
 public:
  using CSystemButton::CSystemButton;

 protected:
  int32_t ForcedState() const override;
};

// A core operation run when its button is clicked; empty for none.
using SystemButtonHandler = std::function<void()>;

// The core's registry: id -> (button, handler), in id order. It owns the buttons.
class CSystemButtonSet {
 public:
  CSystemButtonSet() = default;
  CSystemButtonSet(const CSystemButtonSet&) = delete;
  CSystemButtonSet& operator=(const CSystemButtonSet&) = delete;
  ~CSystemButtonSet() { DeleteAll(); }

  // Makes the class of the id, loads its picture and mask, places it and splits it into
  // `frames` frames (0 counts as 1); null, with nothing entered, when a picture fails.
  CSystemButton* Create(const char16_t* name, int32_t id, SystemButtonHandler handler, int32_t x,
                        int32_t y, uint32_t frames);
  // Enters a button made elsewhere (the tests); it replaces and deletes one of the same id.
  CSystemButton* Insert(int32_t id, std::unique_ptr<CSystemButton> button, SystemButtonHandler handler);
  CSystemButton* Add(int32_t id, std::unique_ptr<CSystemButton> button) { return Insert(id, std::move(button), {}); }
  CSystemButton* Find(int32_t id) const;
  bool Exists(int32_t id) const { return Find(id) != nullptr; }
  // The handler of the id; an empty one when the id has none or is not registered.
  SystemButtonHandler FindHandler(int32_t id) const;
  void AttachScreen(int32_t id, ISystemButtonScreen* screen);
  void ResetAll();
  void DeleteAll() { entries_.clear(); }
  std::size_t Count() const { return entries_.size(); }

  // The class the factory makes for an id.
  static std::unique_ptr<CSystemButton> MakeButton(int32_t id);

 private:
  struct Entry {
    std::unique_ptr<CSystemButton> button;
    SystemButtonHandler handler;
  };
  std::map<int32_t, Entry> entries_;
};
