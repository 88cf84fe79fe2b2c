// The choice window: layout of the ten designs of "select window", the items' hover redraw in
// the frame and the hand-over of the chosen index to the script machine.
#include "ui/windows/choice_window.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "app/main_window.h"
#include "core/play_flags.h"
#include "diagnostics/log_file.h"
#include "graphics/image_loader.h"
#include "platform/text/text.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"
#include "ui/windows/window.h"

namespace {

// "design0 ..." with the digit of design d.
std::u16string DesignKey(int32_t design, const char16_t* rest) {
  return u"design" + std::u16string(1, static_cast<char16_t>(u'0' + design)) + rest;
}

}  // namespace

void UItem::Init(int32_t index, const UDIB* icon, UDIB* frames, const UDIB* mask, int32_t x, int32_t y,
                 int32_t width, int32_t height, const std::u16string& text, bool alreadyTaken,
                 const SelectItemStyle* style) {
  CSystemParameter& sp = GetSystemParameter();
  index_ = index;
  icon_ = icon;
  frames_ = frames;
  mask_ = mask;
  style_ = style;
  string_ = text;
  x_ = x;
  y_ = y;
  width_ = width;
  height_ = height;
  alreadyTaken_ = alreadyTaken;
  normalColour_ = alreadyTaken ? style->alreadyColour : style->defaultColour;
  currentColour_ = normalColour_;
  hovered_ = false;
  text_.Setup(width, height, &sp.defaultFont, static_cast<uint32_t>(sp.lineLength),
              static_cast<uint32_t>(sp.fontWidth), static_cast<uint32_t>(sp.fontHeight));
  // Colour 0: the text keeps the colours of its markup; the tint of Draw colours the rest.
  text_.DrawString(style->textX, style->textY, string_, style->alignment, 0);
}

bool UItem::UpdateHover(UDIB& frame, UDIB& back, int32_t cursorX, int32_t cursorY) {
  const int64_t dx = static_cast<int64_t>(cursorX) - x_, dy = static_cast<int64_t>(cursorY) - y_;
  const bool inside = dx >= 0 && dy >= 0 && dx < width_ && dy < height_;
  const bool hit = inside && (mask_ == nullptr || mask_->IsMaskSet(static_cast<int32_t>(dx), static_cast<int32_t>(dy)));
  if (hit == hovered_) return hit;
  currentColour_ = hit ? style_->selectColour : normalColour_;
  hovered_ = hit;
  const ImageRect area{x_, y_, width_, height_};
  frame.Blt(kBlendCopy, x_, y_, back, &area, 0);
  Draw(frame);
  GetSystemParameter().frameChanged = 1;
  return hit;
}

void UItem::Draw(UDIB& destination) {
  if (frames_) {
    // The strip is shared by all items: each item picks its frame just before it is drawn.
    frames_->SelectFrame(alreadyTaken_ ? 1 : 0);
    destination.Blt(-1, x_, y_, *frames_, nullptr, 0);
  }
  destination.Blt(kBlendTint, x_, y_, text_, nullptr, currentColour_);
  if (icon_) destination.Blt(-1, x_ - icon_->Width(), y_, *icon_, nullptr, 0);
}

void UItem::GetCenter(int32_t& x, int32_t& y) const {
  x = x_ + width_ / 2;
  y = y_ + height_ / 2;
}

bool USelect::Open() {
  CSystemParameter& sp = GetSystemParameter();
  CScript& script = sp.script;
  const int32_t n = script.GetOptionCount();
  if (n <= 0) return false;
  Clear();
  const ConfigSection* section = GetConfiguration().FindSection(u"select window");

  int32_t design = script.GetOptionKind();
  if (design == -2) design = GetConfigInt(section, u"option2 auto type");
  if (design < 0 || design >= kDesignCount) design = 0;
  design_ = design;

  // Each picture of the design that cannot be loaded is logged, and the choice is shown with
  // the others: the script must never pass a choice the player was not offered.
  const char16_t* itemName = ConfigSection::GetString(section, DesignKey(design, u" item"));
  const auto load = [](const std::u16string& name, UDIB& into) {
    if (!name.empty() && LoadImageByName(name.c_str(), into)) return true;
    into.Release();
    GetLog().Print(kLogWarning, u"USelect::Open : 選択肢の画像を読み込めません : %s\n",
                   name.empty() ? u"(null)" : name.c_str());
    return false;
  };
  const std::u16string stripName = itemName ? itemName : u"";
  const bool stripLoaded = load(stripName, image);
  if (stripLoaded) {
    image.SetFrameCount(2);
    image.SelectFrame(0);
  }
  const bool maskLoaded = load(itemName ? platform::text::Format(u"%s_hit", itemName) : u"", mask_);
  headerShown_ = itemName && GetConfigInt(section, DesignKey(design, u" header/footer")) != 0;
  header_.Release();
  footer_.Release();
  if (headerShown_) {
    LoadImageByName(platform::text::Format(u"%s_head", itemName).c_str(), header_);
    LoadImageByName(platform::text::Format(u"%s_foot", itemName).c_str(), footer_);
  }
  icons_.Release();
  if (const char16_t* iconName = ConfigSection::GetString(section, DesignKey(design, u" icon name")))
    LoadImageByName(iconName, icons_);

  style_ = {};
  int tx = 0, ty = 0;
  if (GetConfigIntPair(section, DesignKey(design, u" text pos"), tx, ty)) {
    style_.textX = tx;
    style_.textY = ty;
  }
  style_.alignment = GetConfigInt(section, DesignKey(design, u" alignment"));
  style_.defaultColour = GetConfigUnsigned(section, DesignKey(design, u" default color"));
  style_.alreadyColour = GetConfigUnsigned(section, DesignKey(design, u" already color"));
  style_.selectColour = GetConfigUnsigned(section, DesignKey(design, u" select color"));

  // The item's size: the mask's, else the strip's frame, else one line of text.
  int32_t mw = 0, mh = 0;
  if (maskLoaded) {
    mw = mask_.Width(), mh = mask_.Height();
  } else if (stripLoaded) {
    mw = image.cellWidth, mh = image.cellHeight;
  } else {
    const CMainWindow& window = GetMainWindow();
    const int64_t line = static_cast<int64_t>(sp.lineLength) * sp.fontWidth;
    mw = static_cast<int32_t>(std::clamp<int64_t>(line, 1, std::max(1, window.gameWidth)));
    mh = std::clamp(sp.fontHeight, 1, std::max(1, window.gameHeight));
  }

  // The layout's formulas: ">> 1" halves toward minus infinity, except the shift of the items,
  // whose halving rounds toward zero. They are worked in 64 bits, and a place far off the
  // screen (from extreme layout values) is held where the drawing's sums stay inside the int
  // range.
  const auto place = WindowPlace;
  const int64_t width = GetMainWindow().gameWidth;
  const int64_t hh = headerShown_ && header_.Width() > 0 ? header_.Height() : 0;
  const int64_t fh = headerShown_ && footer_.Width() > 0 ? footer_.Height() : 0;
  const int64_t gap = GetConfigInt(section, DesignKey(design, u" interval"));
  const int64_t shift = GetConfigInt(section, DesignKey(design, u" interval width"));
  const int64_t datum = GetConfigInt(section, u"vertical datum line");
  const int64_t count = n, itemHeight = mh;
  const int64_t x0 = (width >> 1) - (mw >> 1);
  const int64_t y0 = datum - (((count - 1) * gap + count * itemHeight + fh + hh) >> 1);
  headerX_ = place(x0);
  headerY_ = place(y0);
  footerX_ = place(x0);
  footerY_ = place(y0 + hh + count * (itemHeight + gap));

  items_.assign(static_cast<std::size_t>(n), UItem());
  for (int32_t i = 0; i < n; ++i) {
    const OptionEntry& option = script.GetOptions()[static_cast<std::size_t>(i)];
    const UDIB* icon = nullptr;
    const int64_t child = static_cast<int64_t>(option.type) - 1;
    if (child >= 0 && child < static_cast<int64_t>(icons_.childCount) && icons_.children)
      icon = &icons_.children[child];
    const char16_t* text = script.GetOptionText(static_cast<unsigned>(i));
    const int32_t x = place(x0 - ((count - 1) * shift) / 2 + i * shift);
    const int32_t y = place(y0 + hh + i * (itemHeight + gap));
    items_[static_cast<std::size_t>(i)].Init(i, icon, stripLoaded ? &image : nullptr, maskLoaded ? &mask_ : nullptr, x,
                                             y, mw, mh, text ? text : u"",
                                             script.GetOptionChosenCount(static_cast<unsigned>(i)) != 0, &style_);
  }
  return true;
}

void USelect::UpdateHover(UDIB& frame, UDIB& back) {
  const CSystemParameter& sp = GetSystemParameter();
  hovered_ = -1;
  for (UItem& item : items_)
    if (item.UpdateHover(frame, back, sp.mouseX, sp.mouseY)) hovered_ = item.GetIndex();
}

void USelect::Draw(UDIB& destination) {
  if (items_.empty() || (GetPlayFlags().current & kPlayWindowsHidden)) return;
  if (headerShown_ && header_.Width() > 0) destination.Blt(-1, headerX_, headerY_, header_, nullptr, 0);
  for (UItem& item : items_) item.Draw(destination);
  if (headerShown_ && footer_.Width() > 0) destination.Blt(-1, footerX_, footerY_, footer_, nullptr, 0);
}

bool USelect::Decide() {
  if (hovered_ < 0) return false;
  GetSystemParameter().script.DoOptionIndex(static_cast<unsigned>(hovered_));
  Clear();
  return true;
}

void USelect::Clear() {
  hovered_ = -1;
  items_.clear();
}

bool USelect::PointToItem(int32_t index, int32_t& x, int32_t& y) const {
  if (items_.empty()) return false;
  const int32_t n = static_cast<int32_t>(items_.size());
  if (index < 0) index = n - 1;
  if (index >= n) index = 0;
  items_[static_cast<std::size_t>(index)].GetCenter(x, y);
  return true;
}
