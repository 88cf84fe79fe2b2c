// The card choice: its layout read once, the offered cards laid out in rows, the four phases
// (in, choose, move, confirm) drawn frame by frame into the frame surface, and the decision.
#include "modes/target.h"

#include <algorithm>
#include <string>

#include "diagnostics/log_file.h"
#include "graphics/image_loader.h"
#include "platform/clock/clock.h"
#include "settings/configuration.h"
#include "settings/play_flags.h"
#include "settings/system_parameter.h"

namespace {

// Turns a register mask into a player's choice through a small state machine. Open lists the
// offered card indices and stores each card's place in its picture's offsets; Update then draws
// each phase as a shift from those places, and Decide moves from phase to phase on a click. The
// flag "entered" is cleared at every phase change and set again by Update, so Draw and Decide do
// nothing until the new phase has had its first frame. The selection is a card number, not a
// position in the offered list.
constexpr int32_t kFullOpacity = 255;

// Plain decimal without padding, so 0 gives "target0" and 12 gives "target12"; digits are ASCII,
// which lets them be widened one by one.
std::u16string CardKey(std::size_t n) {
  const std::string digits = std::to_string(n);
  return u"target" + std::u16string(digits.begin(), digits.end());
}

// Offsets are 32-bit; positions computed from outside values are kept in range on the way.
int32_t ToOffset(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

// --- UCard ---

void UCard::Init(int32_t cardValue, const char16_t* name) {
  value = cardValue;
  LoadImageByName(name, image);
  image.SetFrameCount(kFrames);
  hover = 0;
}

// Acts only on a change: while the hit matches the stored state it returns at once without
// drawing. The test uses the hit frame whatever look is shown, so lighting the card cannot alter
// where it hits.
bool UCard::UpdateHover(UDIB& frame, UDIB& back, int32_t cursorX, int32_t cursorY) {
  const bool hit = image.IsOpaqueAt(cursorX, cursorY, kHitFrame);
  if (hit == (hover != 0)) return hit;
  image.SelectFrame(hit ? 1 : 0);
  hover = hit ? 1 : 0;
  // The card is drawn with its own blending, so its old look would show through unless the back's
  // pixels are put there first. The rectangle starts at the picture's offset, which is where Draw
  // with 0, 0 puts it.
  const ImageRect under{image.offsetX, image.offsetY, image.cellWidth, image.cellHeight};
  frame.Blt(kBlendCopy, under.x, under.y, back, &under, 0);
  Draw(frame, 0, 0);
  GetSystemParameter().frameChanged = 1;
  return hit;
}

void UCard::Draw(UDIB& target, int32_t x, int32_t y) { target.Blt(-1, x, y, image, nullptr, 0); }

// The look and the hover flag go back together; were the flag left set, UpdateHover would see no
// change and not light the card again.
void UCard::ResetFrame() {
  if (image.frameCount > 0 && image.frame != 0) image.SelectFrame(0);
  hover = 0;
}

// --- UTarget ---

bool UTarget::Open() {
  const ConfigSection* section = GetConfiguration().FindSection(u"target select");
  int32_t* mask = GetSystemParameter().script.ReferRegister(kCardRegister);
  // Refused before Clear, so these failures leave the previous state as it was, while a mask
  // naming no defined card leaves it cleared.
  if (mask == nullptr || *mask == 0 || section == nullptr) return false;
  if (cards.empty()) ReadLayout();
  Clear();
  const uint32_t bits = static_cast<uint32_t>(*mask);
  // Bit i offers card i: a mask of 10 (binary 1010) offers cards 1 and 3, in that order. Bits past
  // the defined cards are logged and skipped.
  for (std::size_t i = 0; i < 32; ++i) {
    if ((bits >> i & 1u) == 0) continue;
    if (i < cards.size()) {
      offered.push_back(i);
    } else {
      GetLog().Print(kLogWarning, u"UTarget::Open : カード%dは定義されていません\n", static_cast<int>(i));
    }
  }
  if (offered.empty()) return false;
  LayOut();
  phaseStart = platform::TimeMs();
  return true;
}

void UTarget::ReadLayout() {
  const ConfigSection* section = GetConfiguration().FindSection(u"target select");
  // Leaves "cards" empty, so the next Open reads the layout again.
  if (ConfigSection::GetString(section, CardKey(0)) == nullptr) return;
  std::size_t count = 0;
  while (ConfigSection::GetString(section, CardKey(count)) != nullptr) ++count;
  // Keys are counted up to the first gap: target0, target1 and target3 make two cards.
  cards.resize(count);
  for (std::size_t n = 0; n < count; ++n) {
    // The picture name, then the value (its base from its prefix).
    std::vector<std::u16string> fields;
    GetConfigStringList(section, CardKey(n), fields, 0, 2);
    int32_t cardValue = 0;
    // A card without a value is kept with 0, since dropping it would shift the later cards away
    // from their mask bits.
    if (fields.size() >= 2 && !fields[1].empty()) {
      cardValue = StrToL32(fields[1].c_str(), nullptr, 0);
    } else {
      GetLog().Print(kLogWarning, u"UTarget::Open : target%dに値がありません。0とします\n",
                     static_cast<int>(n));
    }
    cards[n].Init(cardValue, fields.empty() ? u"" : fields[0].c_str());
  }
  LoadImageFromConfig(section, u"ok", okImage);
  LoadImageFromConfig(section, u"cancel", cancelImage);
  GetConfigRect(section, u"work area", workLeft, workTop, workRight, workBottom);
  GetConfigIntPair(section, u"card size", cardWidth, cardHeight);
  perRow = GetConfigInt(section, u"max");
  GetConfigIntPair(section, u"selected card pos", selectedX, selectedY);
}

void UTarget::LayOut() {
  const int64_t n = static_cast<int64_t>(offered.size());
  // Sums and products are done in 64 bits and clamped only when stored, so extreme settings cannot
  // overflow on the way.
  const int64_t w = cardWidth, h = cardHeight;
  const int64_t centreX = workLeft + (static_cast<int64_t>(workRight) - workLeft) / 2;
  const int64_t centreY = workTop + (static_cast<int64_t>(workBottom) - workTop) / 2;
  // Compared unsigned, so a negative "max" is no limit; a "max" of 0 (or none) is one row too,
  // where rows of 0 cards would divide by zero.
  const bool oneRow = perRow == 0 || static_cast<uint32_t>(n) <= static_cast<uint32_t>(perRow);
  const int64_t m = oneRow ? n : perRow;
  // One row is centred on the middle line; otherwise the first row ends on that line and the
  // second starts there. With the middle at 240 and a height of 200, the rows start at 40 and 240.
  int64_t top = oneRow ? centreY - h / 2 : centreY - h;
  for (int64_t first = 0; first < n; first += m, top += h) {
    const int64_t inRow = std::min(m, n - first);
    // Each row is centred by its own count. Five cards 100 wide, three to a row, around x 320: the
    // first row starts at 170, the second, with two cards, at 220.
    const int64_t x0 = centreX - (w * inRow) / 2;
    for (int64_t k = 0; k < inRow; ++k) {
      // Goes through the offered list, so cards missing from the mask leave no hole in the row.
      UCard& card = cards[offered[static_cast<std::size_t>(first + k)]];
      card.ResetFrame();
      card.GetImage()->offsetX = ToOffset(x0 + k * w);
      card.GetImage()->offsetY = ToOffset(top);
    }
  }
}

// Drops the state of one choice only; the loaded cards and the layout stay for the next Open.
void UTarget::Clear() {
  phase = kIntro;
  entered = false;
  phaseStart = platform::TimeMs();
  selected = -1;
  offered.clear();
  drawnLeft = drawnTop = drawnRight = drawnBottom = 0;
}

UCard* UTarget::SelectedCard() {
  // The sign is tested before the cast, which would turn -1 into a huge index.
  if (selected < 0 || static_cast<std::size_t>(selected) >= cards.size()) return nullptr;
  return &cards[static_cast<std::size_t>(selected)];
}

void UTarget::NoteDrawn(const UDIB& picture, int32_t x, int32_t y) {
  const int64_t left = static_cast<int64_t>(x) + picture.offsetX, top = static_cast<int64_t>(y) + picture.offsetY;
  const int64_t right = left + picture.cellWidth, bottom = top + picture.cellHeight;
  if (right <= left || bottom <= top) return;
  // The first rectangle replaces the empty one; merging with its zeros would stretch the area to
  // the corner at 0, 0. Later ones widen it: 100 to 200 and 300 to 400 become 100 to 400.
  if (drawnRight <= drawnLeft) {
    drawnLeft = left, drawnTop = top, drawnRight = right, drawnBottom = bottom;
    return;
  }
  drawnLeft = std::min(drawnLeft, left);
  drawnTop = std::min(drawnTop, top);
  drawnRight = std::max(drawnRight, right);
  drawnBottom = std::max(drawnBottom, bottom);
}

void UTarget::DrawCard(std::size_t card, UDIB& target, int32_t x, int32_t y) {
  cards[card].Draw(target, x, y);
  NoteDrawn(cards[card].Image(), x, y);
}

void UTarget::DrawPicture(UDIB& picture, UDIB& target) {
  target.Blt(-1, 0, 0, picture, nullptr, 0);
  NoteDrawn(picture, 0, 0);
}

void UTarget::RestoreWorkArea(UDIB& frame, UDIB& back) {
  // Source and destination share coordinates, so the area is cut to what both surfaces have: -50
  // to 150 becomes 0 to 150.
  auto restore = [&](int64_t left, int64_t top, int64_t right, int64_t bottom) {
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    right = std::min<int64_t>({right, back.Width(), frame.Width()});
    bottom = std::min<int64_t>({bottom, back.Height(), frame.Height()});
    if (right <= left || bottom <= top) return;
    const ImageRect area{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
                         static_cast<int32_t>(bottom - top)};
    frame.Blt(kBlendCopy, area.x, area.y, back, &area, 0);
  };
  // The work area is given by its edges, as the cards are centred in it; what the view drew
  // outside it (a card sliding in or out, the chosen card's place, "ok" and "cancel") goes too.
  restore(workLeft, workTop, workRight, workBottom);
  restore(drawnLeft, drawnTop, drawnRight, drawnBottom);
  // Emptied only after the restore has used it; what is drawn from here on is what the next
  // restore must cover.
  drawnLeft = drawnTop = drawnRight = drawnBottom = 0;
}

void UTarget::DrawConfirm(UDIB& target) {
  if (UCard* card = SelectedCard()) {
    card->Draw(target, moveX, moveY);
    NoteDrawn(card->Image(), moveX, moveY);
  }
  DrawPicture(okImage, target);
  DrawPicture(cancelImage, target);
}

void UTarget::Update(UDIB& frame, UDIB& back) {
  CSystemParameter& sp = GetSystemParameter();
  // Unsigned subtraction stays right when the counter wraps: a start of 4294967290 and a reading
  // of 10 give 16.
  const uint32_t t = platform::TimeMs() - phaseStart;
  switch (phase) {
    case kIntro: {
      if (!entered) {
        // After "cancel" the chosen card is still lit from the last round.
        for (std::size_t card : offered) cards[card].ResetFrame();
        entered = true;
      }
      if (t >= kPhaseMs) {
        phase = kChoose;
        entered = false;
        sp.frameChanged = 1;
        return;
      }
      RestoreWorkArea(frame, back);
      // In from 200 pixels to the right, fading in.
      const auto opacity = static_cast<uint8_t>(static_cast<double>(t) / kPhaseMs * 255.0);
      for (std::size_t card : offered) {
        cards[card].GetImage()->opacity = opacity;
        DrawCard(card, frame, static_cast<int32_t>(kPhaseMs - t), 0);
      }
      sp.frameChanged = 1;
      return;
    }
    case kChoose: {
      if (!entered) {
        RestoreWorkArea(frame, back);
        for (std::size_t card : offered) {
          // A click may have cut the intro short, leaving the cards half faded.
          cards[card].GetImage()->opacity = kFullOpacity;
          DrawCard(card, frame, 0, 0);
        }
        sp.frameChanged = 1;
        entered = true;
      }
      // Where cards overlap, the last one under the cursor is the one chosen.
      selected = -1;
      // No early exit on a hit: each card must be asked, or the one the cursor left would stay
      // lit.
      for (std::size_t card : offered)
        if (cards[card].UpdateHover(frame, back, sp.mouseX, sp.mouseY)) selected = static_cast<int32_t>(card);
      return;
    }
    case kMove: {
      entered = true;
      if (t >= kPhaseMs) {
        phase = kConfirm;
        entered = false;
        return;
      }
      const double f = static_cast<double>(t) / kPhaseMs;
      RestoreWorkArea(frame, back);
      if (selected >= 0) {
        DrawCard(static_cast<std::size_t>(selected), frame, static_cast<int32_t>(f * moveX),
                 static_cast<int32_t>(f * moveY));
      }
      // The others out to the left, fading out.
      const auto fade = static_cast<uint8_t>(255.0 - f * 255.0);
      for (std::size_t card : offered) {
        if (static_cast<int32_t>(card) == selected) continue;
        cards[card].GetImage()->opacity = fade;
        // Converted to signed before the minus; negating the unsigned time would wrap.
        DrawCard(card, frame, -static_cast<int32_t>(t), 0);
      }
      sp.frameChanged = 1;
      return;
    }
    case kConfirm: {
      if (!entered) {
        RestoreWorkArea(frame, back);
        // Decide reads frame 1 as "under the cursor", so a look left from an earlier confirm must
        // not survive into this one.
        for (UDIB* picture : {&okImage, &cancelImage})
          if (picture->frameCount > 0 && picture->frame != 0) picture->SelectFrame(0);
        DrawConfirm(frame);
        sp.frameChanged = 1;
        entered = true;
      }
      for (UDIB* picture : {&okImage, &cancelImage}) {
        const bool hit = picture->IsOpaqueAt(sp.mouseX, sp.mouseY, UCard::kHitFrame);
        if (!picture->SelectFrame(hit ? 1 : 0)) continue;
        const ImageRect under{picture->offsetX, picture->offsetY, picture->cellWidth, picture->cellHeight};
        frame.Blt(kBlendCopy, under.x, under.y, back, &under, 0);
        DrawPicture(*picture, frame);
        sp.frameChanged = 1;
      }
      return;
    }
    default: return;
  }
}

void UTarget::Draw(UDIB& target) {
  if (!entered || (GetPlayFlags().current & kPlayWindowsHidden) != 0 || offered.empty()) return;
  if (phase == kConfirm) {
    DrawConfirm(target);
    return;
  }
  for (std::size_t card : offered) DrawCard(card, target, 0, 0);
}

bool UTarget::Decide() {
  // A click before the phase's first frame is ignored, so two quick clicks cannot run through a
  // phase unseen.
  if (!entered) return false;
  switch (phase) {
    case kIntro:
      // A click skips the intro.
      entered = false;
      phase = kChoose;
      return false;
    case kChoose: {
      const UCard* card = SelectedCard();
      if (card == nullptr) return false;
      entered = false;
      phase = kMove;
      phaseStart = platform::TimeMs();
      // The shift from the card's place in its row to the chosen place: from x 170 to 300 it is
      // 130. Update scales it over the move and DrawConfirm applies it whole.
      moveX = ToOffset(static_cast<int64_t>(selectedX) - card->Image().offsetX);
      moveY = ToOffset(static_cast<int64_t>(selectedY) - card->Image().offsetY);
      return false;
    }
    case kMove:
      // A click skips the move.
      entered = false;
      phase = kConfirm;
      return false;
    case kConfirm:
      if (okImage.frame == 1) {
        const UCard* card = SelectedCard();
        if (card == nullptr) return false;
        // This overwrites the mask, so the script has to set the register again before another
        // choice.
        if (int32_t* chosen = GetSystemParameter().script.ReferRegister(kCardRegister)) *chosen = card->GetValue();
        Clear();
        return true;
      }
      if (cancelImage.frame == 1) {
        // The same cards come in again.
        entered = false;
        // The offered list and the offsets are kept, so no new layout is needed.
        phase = kIntro;
        phaseStart = platform::TimeMs();
        selected = -1;
      }
      return false;
    default: return false;
  }
}
