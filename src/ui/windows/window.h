// IWindow: the base of the windows drawn over the scene. It is a drawable object with one owned
// picture (its screen position is the picture's draw offset) that the game can hide.
#pragma once

#include <cstdint>

#include "graphics/dib.h"

class SaveReader;
class SaveWriter;

// The operations keep the drawable-object order (load, update, draw, positions, state) so that
// the windows can sit on the scene's object base unchanged.
class IWindow {
 public:
  IWindow() = default;
  IWindow(const IWindow&) = delete;
  IWindow& operator=(const IWindow&) = delete;
  virtual ~IWindow() = default;

  // Each window reads its own picture or layout.
  virtual bool LoadImage(const char16_t* name) = 0;
  // Per-frame work; sets *changed when the window appeared, vanished or drew something new.
  virtual void Update(bool* changed);
  virtual void Draw(UDIB& destination, int32_t x, int32_t y) = 0;
  virtual int32_t GetX() const { return x_; }
  virtual int32_t GetY() const { return y_; }
  virtual int32_t GetDrawX() const { return drawX_; }
  virtual int32_t GetDrawY() const { return drawY_; }
  virtual int32_t GetWidth() const { return image.Width(); }
  virtual int32_t GetHeight() const { return image.Height(); }
  // Moves the logical and the draw position and the picture's draw offset together.
  virtual void SetPosition(int32_t x, int32_t y);
  virtual UDIB* GetImage() { return &image; }
  // Grows the frame's dirty rectangle by the picture's current cell at its draw offset.
  virtual void MarkDirty();
  // The windows keep only their hide word in the save slots.
  virtual bool SaveState(SaveWriter& out);
  virtual bool LoadState(SaveReader& in);

  // Visible only while no switch hides the window.
  virtual bool IsVisible() const { return hideFlags == 0; }
  // Bit 0: hidden by the game.
  virtual void SetShown(bool shown);
  // Bit 1: a second switch, kept for the saved word's sake.
  virtual void SetShownSecondary(bool shown);

  uint32_t hideFlags = 0;

 protected:
  UDIB image;
  int32_t x_ = 0;
  int32_t y_ = 0;
  int32_t drawX_ = 0;
  int32_t drawY_ = 0;
};
