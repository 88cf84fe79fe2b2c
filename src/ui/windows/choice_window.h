// The choice window (USelect): the registered choices laid out as a column of framed text items
// from section "select window", the one under the cursor highlighted, a click handed to the script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/dib.h"
#include "graphics/dib_text.h"
#include "scene/dib_object.h"

// How the items of one design write their text: position inside the item, alignment and the
// three colours (colour references, red in the low byte).
struct SelectItemStyle {
  int32_t textX = 0;
  int32_t textY = 0;
  int32_t alignment = 0;
  uint32_t defaultColour = 0;
  uint32_t alreadyColour = 0;
  uint32_t selectColour = 0;
};

// One choice on the screen. It points at the pictures and the style of its USelect, which
// outlives it; the text surface is its own.
class UItem {
 public:
  UItem() = default;
  UItem(const UItem&) = default;
  UItem& operator=(const UItem&) = default;
  virtual ~UItem() = default;

  // frames and mask may be null (their pictures could not be loaded): the item of width x height
  // then shows its text alone, and is hit by its rectangle.
  virtual void Init(int32_t index, const UDIB* icon, UDIB* frames, const UDIB* mask, int32_t x, int32_t y,
                    int32_t width, int32_t height, const std::u16string& text, bool alreadyTaken,
                    const SelectItemStyle* style);
  // True when the cursor (game pixels) is on the item's mask (without one, on its rectangle). A
  // change of the hovered state redraws the item into the frame over the back surface's pixels
  // and marks the frame changed.
  virtual bool UpdateHover(UDIB& frame, UDIB& back, int32_t cursorX, int32_t cursorY);
  virtual void Draw(UDIB& destination);
  virtual int32_t GetIndex() const { return index_; }
  virtual void GetCenter(int32_t& x, int32_t& y) const;

  int32_t X() const { return x_; }
  int32_t Y() const { return y_; }
  bool IsHovered() const { return hovered_; }
  bool IsAlreadyTaken() const { return alreadyTaken_; }
  uint32_t CurrentColour() const { return currentColour_; }
  const UDIB* Icon() const { return icon_; }
  const UDIBText& TextSurface() const { return text_; }

 private:
  int32_t index_ = 0;
  const UDIB* icon_ = nullptr;
  UDIB* frames_ = nullptr;
  const UDIB* mask_ = nullptr;
  UDIBText text_;
  const SelectItemStyle* style_ = nullptr;
  std::u16string string_;
  int32_t x_ = 0;
  int32_t y_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  bool alreadyTaken_ = false;
  uint32_t normalColour_ = 0;
  uint32_t currentColour_ = 0;
  bool hovered_ = false;
};

// Its image is the item frame strip (frame 0 a new choice, frame 1 one taken before).
class USelect : public IGVXXObjectBasic {
 public:
  static constexpr int kDesignCount = 10;

  USelect() = default;
  // The items point into this object.
  USelect(const USelect&) = delete;
  USelect& operator=(const USelect&) = delete;
  ~USelect() override = default;

  using IGVXXObjectBasic::Draw;
  // Builds the items for the choices registered in the script machine; false only when there is
  // none. An item picture or mask that cannot be loaded is logged and the choice is shown with
  // what could be: the item takes the size of the mask, else of the strip's frame, else of one
  // line of text.
  virtual bool Open();
  virtual void UpdateHover(UDIB& frame, UDIB& back);
  // Header, items and footer; nothing while the windows are hidden or there are no items.
  virtual void Draw(UDIB& destination);
  // Hands the hovered choice to the script machine and clears; false when none is hovered.
  virtual bool Decide();
  virtual void Clear();
  // The centre of item `index`, wrapped into the items (below 0 the last, past the end the
  // first); false when there are no items.
  bool PointToItem(int32_t index, int32_t& x, int32_t& y) const;

  int32_t GetHovered() const { return hovered_; }
  int32_t GetDesign() const { return design_; }
  const std::vector<UItem>& Items() const { return items_; }
  bool HasHeader() const { return headerShown_; }
  int32_t HeaderX() const { return headerX_; }
  int32_t HeaderY() const { return headerY_; }
  int32_t FooterX() const { return footerX_; }
  int32_t FooterY() const { return footerY_; }

 private:
  UDIB mask_;
  UDIB header_;
  UDIB footer_;
  UDIB icons_;
  bool headerShown_ = false;
  int32_t headerX_ = 0, headerY_ = 0, footerX_ = 0, footerY_ = 0;
  SelectItemStyle style_;
  std::vector<UItem> items_;
  int32_t hovered_ = -1;
  int32_t design_ = 0;
};
