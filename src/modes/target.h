// UTarget, the card choice over the current scene: the cards whose bits the script set in
// register 2 slide and fade in, light up under the cursor, the chosen one glides to its place
// while the others leave, and "ok" hands its value back in register 2 ("cancel" starts again).
// Laid out by section "target select"; the core opens it in CoreMode 9 and updates it every
// frame while the windows are shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/dib.h"
#include "scene/dib_object.h"

// One card: its value and a picture of three frames stacked (0 normal, 1 under the cursor,
// 2 the hit shape, where alpha 128 or more hits).
class UCard {
 public:
  static constexpr uint32_t kFrames = 3;
  static constexpr uint32_t kHitFrame = 2;

  UCard() = default;
  UCard(const UCard&) = default;
  UCard& operator=(const UCard&) = default;
  virtual ~UCard() = default;

  // A picture that cannot be loaded leaves an empty card that never hits.
  virtual void Init(int32_t value, const char16_t* name);
  // Whether the cursor (game pixels) is on the hit shape. A change redraws the card in its new
  // look into the frame over the back surface's pixels and marks the frame changed.
  virtual bool UpdateHover(UDIB& frame, UDIB& back, int32_t cursorX, int32_t cursorY);
  // With its own blend mode and opacity at (x, y) plus its draw offset.
  virtual void Draw(UDIB& target, int32_t x, int32_t y);
  virtual void ResetFrame();
  virtual int32_t GetValue() const { return value; }
  virtual UDIB* GetImage() { return &image; }

  const UDIB& Image() const { return image; }
  bool IsHovered() const { return hover != 0; }

 private:
  int32_t value = 0;
  UDIB image;
  uint8_t hover = 0;
};

class UTarget : public IGVXXObjectBasic {
 public:
  enum Phase : int32_t { kIntro = 0, kChoose = 1, kMove = 2, kConfirm = 3 };
  // The intro and the move each take this long.
  static constexpr uint32_t kPhaseMs = 200;
  // Register 2: the mask of the offered cards on the way in, the chosen card's value on the way
  // out.
  static constexpr int kCardRegister = 2;

  using IGVXXObjectBasic::Draw;
  using IGVXXObjectBasic::Update;

  // Offers the cards of register 2's mask, laid out in the work area; false without the section
  // "target select", without register 2, with a mask of 0 or one that names no defined card.
  // Draws nothing.
  virtual bool Open();
  // One frame of the current phase; back holds the scene without the view.
  virtual void Update(UDIB& frame, UDIB& back);
  // The selection as it stands, once its phase has been drawn; nothing while the windows are
  // hidden.
  virtual void Draw(UDIB& target);
  // The player confirmed: moves the choice on; true once "ok" has put the chosen card's value
  // into register 2.
  virtual bool Decide();
  virtual void Clear();

  int32_t GetPhase() const { return phase; }
  bool HasEntered() const { return entered; }
  // The card numbers offered, in ascending order.
  const std::vector<std::size_t>& Offered() const { return offered; }
  // The selected card's number, or -1.
  int32_t Selected() const { return selected; }
  const std::vector<UCard>& Cards() const { return cards; }
  const UDIB& OkImage() const { return okImage; }
  const UDIB& CancelImage() const { return cancelImage; }
  int32_t MoveX() const { return moveX; }
  int32_t MoveY() const { return moveY; }

 private:
  void ReadLayout();
  void LayOut();
  // Copies the back surface into the frame over the work area and over everything the view drew
  // since the last restore, so that nothing it moved leaves a trail.
  void RestoreWorkArea(UDIB& frame, UDIB& back);
  void DrawCard(std::size_t card, UDIB& target, int32_t x, int32_t y);
  void DrawPicture(UDIB& picture, UDIB& target);
  void NoteDrawn(const UDIB& picture, int32_t x, int32_t y);
  void DrawConfirm(UDIB& target);
  UCard* SelectedCard();

  // Made once by the first open that finds "target0", never resized afterwards.
  std::vector<UCard> cards;
  std::vector<std::size_t> offered;
  UDIB okImage;
  UDIB cancelImage;
  bool entered = false;
  int32_t phase = kIntro;
  uint32_t phaseStart = 0;
  int32_t selected = -1;
  // The work area's left, top, right and bottom.
  int32_t workLeft = 0, workTop = 0, workRight = 0, workBottom = 0;
  int32_t cardWidth = 0, cardHeight = 0;
  int32_t selectedX = 0, selectedY = 0;
  int32_t moveX = 0, moveY = 0;
  int32_t perRow = 0;
  // What the view drew since the last restore (left, top, right, bottom; empty when right <= left).
  int64_t drawnLeft = 0, drawnTop = 0, drawnRight = 0, drawnBottom = 0;
};
