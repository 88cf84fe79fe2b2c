// The two bases of every drawable thing: IDIBObject (logical and draw position) and
// IGVXXObjectBasic (one owned picture, dirty marking and the 80-byte object state record).
#pragma once

#include <cstdint>

#include "graphics/dib.h"
#include "platform/clock/frame_due.h"

class SaveReader;
class SaveWriter;

// The virtual operations keep the order in which the layer code and the windows rely on them.
class IDIBObject {
 public:
  IDIBObject() = default;
  IDIBObject(const IDIBObject&) = delete;
  IDIBObject& operator=(const IDIBObject&) = delete;
  virtual ~IDIBObject() = default;

  virtual bool LoadImage(const char16_t* name) = 0;
  // Per-frame work; sets *changed when the object drew something new.
  virtual void Update(bool* changed);
  // When Update next has work to do; a class whose Update does anything says when.
  virtual void AddFrameDue(platform::FrameDue& due);
  virtual void Draw(UDIB& destination, int32_t x, int32_t y) = 0;
  // Objects are never copied: every class answers null.
  virtual IDIBObject* Clone() = 0;
  virtual int32_t GetX() const { return x; }
  virtual int32_t GetY() const { return y; }
  virtual int32_t GetDrawX() const { return drawX; }
  virtual int32_t GetDrawY() const { return drawY; }
  virtual int32_t GetWidth() const = 0;
  // The whole strip, all frames together.
  virtual int32_t GetHeight() const = 0;
  // Moves the logical and the draw position together.
  virtual void SetPosition(int32_t newX, int32_t newY);

 protected:
  int32_t x = 0;
  int32_t y = 0;
  int32_t drawX = 0;
  int32_t drawY = 0;
};

class IGVXXObjectBasic : public IDIBObject {
 public:
  static constexpr std::size_t kStateRecordSize = 80;
  // The largest scale and rotation angle (degrees) an object takes, from a key-frame animation
  // or from a saved state record alike: what a save writes, a load accepts.
  static constexpr float kMaxScale = 1000.0f;
  static constexpr float kMaxAngle = 1.0e6f;

  bool LoadImage(const char16_t* name) override;
  void Draw(UDIB& destination, int32_t x, int32_t y) override;
  IDIBObject* Clone() override { return nullptr; }
  int32_t GetWidth() const override { return image.Width(); }
  int32_t GetHeight() const override { return image.Height(); }

  // A playing movie answers true.
  virtual bool IsBusy() { return false; }
  // Called when layer actions are stopped (true from the script's stop command).
  virtual void StopMotion(bool byScript);
  virtual UDIB* GetImage() { return &image; }
  // Grows the frame's dirty rectangle by what the image covers at the draw position.
  virtual void MarkDirty();
  // The record holds no pixels: the owner reloads the picture by name before LoadState.
  virtual bool SaveState(SaveWriter& out);
  // Reads the whole record first, so that a short or damaged record changes nothing.
  virtual bool LoadState(SaveReader& in);

 protected:
  UDIB image;
};
