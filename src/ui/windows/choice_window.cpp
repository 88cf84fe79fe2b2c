// The choice window: layout of the ten designs of "select window", the items' hover redraw in
// the frame and the hand-over of the chosen index to the script machine.
#include "ui/windows/choice_window.h"

#include <string>

#include "diagnostics/log_file.h"
#include "graphics/image_loader.h"
#include "platform/text/text.h"
#include "settings/configuration.h"
#include "settings/game_window.h"
#include "settings/play_flags.h"
#include "settings/system_parameter.h"

namespace {

// "design0 ..." with the digit of design d.
std::u16string DesignKey(int32_t design, const char16_t* rest) {
  return u"design" + std::u16string(1, static_cast<char16_t>(u'0' + design)) + rest;
}

}  // namespace

void UItem::Init(int32_t index, const UDIB* icon, UDIB* frames, const UDIB* mask, int32_t x, int32_t y,
                 const std::u16string& text, bool alreadyTaken, const SelectItemStyle* style) {
  CSystemParameter& sp = GetSystemParameter();
  index_ = index;
  icon_ = icon;
  frames_ = frames;
  mask_ = mask;
  style_ = style;
  string_ = text;
  x_ = x;
  y_ = y;
  alreadyTaken_ = alreadyTaken;
  normalColour_ = alreadyTaken ? style->alreadyColour : style->defaultColour;
  currentColour_ = normalColour_;
  hovered_ = false;
  text_.Setup(mask->Width(), mask->Height(), &sp.defaultFont, static_cast<uint32_t>(sp.lineLength),
              static_cast<uint32_t>(sp.fontWidth), static_cast<uint32_t>(sp.fontHeight));
  // Colour 0: the text keeps the colours of its markup; the tint of Draw colours the rest.
  text_.DrawString(style->textX, style->textY, string_, style->alignment, 0);
}

bool UItem::UpdateHover(UDIB& frame, UDIB& back, int32_t cursorX, int32_t cursorY) {
  const bool hit = mask_ && mask_->IsMaskSet(cursorX - x_, cursorY - y_);
  if (hit == hovered_) return hit;
  currentColour_ = hit ? style_->selectColour : normalColour_;
  hovered_ = hit;
  const ImageRect area{x_, y_, mask_->Width(), mask_->Height()};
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
  x = x_ + (mask_ ? mask_->Width() / 2 : 0);
  y = y_ + (mask_ ? mask_->Height() / 2 : 0);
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

  const char16_t* itemName = ConfigSection::GetString(section, DesignKey(design, u" item"));
  if (!itemName || !LoadImageByName(itemName, image)) {
    GetLog().Print(kLogWarning, u"USelect::Open : 選択肢の画像を読み込めません : %s\n",
                   itemName ? itemName : u"(null)");
    return false;
  }
  image.SetFrameCount(2);
  image.SelectFrame(0);
  const std::u16string maskName = platform::text::Format(u"%s_hit", itemName);
  if (!LoadImageByName(maskName.c_str(), mask_)) {
    GetLog().Print(kLogWarning, u"USelect::Open : 選択肢の画像を読み込めません : %s\n", maskName.c_str());
    image.Release();
    return false;
  }
  headerShown_ = GetConfigInt(section, DesignKey(design, u" header/footer")) != 0;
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

  // Layout in 32-bit integers as stored: ">> 1" halves toward minus infinity, except the shift
  // of the items, whose halving rounds toward zero.
  const int32_t width = GetGameGeometry().gameWidth;
  const int32_t mw = mask_.Width(), mh = mask_.Height();
  const int32_t hh = headerShown_ && header_.Width() > 0 ? header_.Height() : 0;
  const int32_t fh = headerShown_ && footer_.Width() > 0 ? footer_.Height() : 0;
  const int32_t gap = GetConfigInt(section, DesignKey(design, u" interval"));
  const int32_t shift = GetConfigInt(section, DesignKey(design, u" interval width"));
  const int32_t datum = GetConfigInt(section, u"vertical datum line");
  const int32_t x0 = (width >> 1) - (mw >> 1);
  const int32_t y0 = datum - (((n - 1) * gap + n * mh + fh + hh) >> 1);
  headerX_ = x0;
  headerY_ = y0;
  footerX_ = x0;
  footerY_ = y0 + hh + n * (mh + gap);

  items_.assign(static_cast<std::size_t>(n), UItem());
  for (int32_t i = 0; i < n; ++i) {
    const OptionEntry& option = script.GetOptions()[static_cast<std::size_t>(i)];
    const UDIB* icon = nullptr;
    const int64_t child = static_cast<int64_t>(option.type) - 1;
    if (child >= 0 && child < static_cast<int64_t>(icons_.childCount) && icons_.children)
      icon = &icons_.children[child];
    const char16_t* text = script.GetOptionText(static_cast<unsigned>(i));
    const int32_t x = x0 - ((n - 1) * shift) / 2 + i * shift;
    const int32_t y = y0 + hh + i * (mh + gap);
    items_[static_cast<std::size_t>(i)].Init(i, icon, &image, &mask_, x, y, text ? text : u"",
                                             script.GetOptionChosenCount(static_cast<unsigned>(i)) != 0,
                                             &style_);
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
