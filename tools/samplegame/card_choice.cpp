// The sample game's card choice: three cards (sun, moon, star) drawn as three-frame strips
// (normal, lit, hit shape with rounded corners), an "ok" and a "cancel" button, section
// "target select", and the story's scene that offers them and follows the card chosen.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/bmp_builder.h"
#include "support/script_builder.h"
#include "tools/samplegame/sample_game.h"

namespace {

constexpr int kCorner = 10;
constexpr uint32_t kClear = 0x00000000u;

std::u16string Wide(const std::string& s) { return {s.begin(), s.end()}; }

// The shape of a card's symbol, centred at (0, 0).
bool InSymbol(int symbol, int dx, int dy) {
  switch (symbol) {
    case 0: return dx * dx + dy * dy <= 30 * 30;  // the sun
    case 1: {
      const int sx = dx - 14;  // the moon: a disc with a disc cut out of its right side
      return dx * dx + dy * dy <= 30 * 30 && sx * sx + dy * dy > 26 * 26;
    }
    default: return std::abs(dx) + std::abs(dy) <= 34;  // the star
  }
}

// Outside the rounded corners of a w x h rectangle.
bool OutsideCorners(int x, int y, int w, int h) {
  const int cx = x < kCorner ? kCorner - x : x >= w - kCorner ? x - (w - kCorner - 1) : 0;
  const int cy = y < kCorner ? kCorner - y : y >= h - kCorner ? y - (h - kCorner - 1) : 0;
  return cx > 0 && cy > 0 && cx * cx + cy * cy > kCorner * kCorner;
}

// Frame 0 (top) the card as it lies, frame 1 lit under the cursor, frame 2 its hit shape.
std::vector<uint8_t> CardStrip(const SampleCard& card) {
  const int w = kSampleCardWidth, h = kSampleCardHeight;
  std::vector<uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(w) * h * 3);
  for (int y = h * 3 - 1; y >= 0; --y) {
    const int frame = y / h, inY = y % h;
    for (int x = 0; x < w; ++x) {
      if (OutsideCorners(x, inY, w, h)) {
        pixels.push_back(kClear);
      } else if (frame == 2) {
        pixels.push_back(0xFFFFFFFFu);
      } else {
        const bool edge = x < 3 || x >= w - 3 || inY < 3 || inY >= h - 3;
        const uint32_t face = frame == 0 ? kSampleCardFace : kSampleCardLitFace;
        const uint32_t border = frame == 0 ? 0xFFC0C8E0u : 0xFFFFD060u;
        pixels.push_back(edge ? border : InSymbol(card.symbol, x - w / 2, inY - h / 2) ? card.colour : face);
      }
    }
  }
  return testing_support::MakeBmp32(w, h * 3, pixels);
}

// The distance from (px, py) to the segment (ax, ay)-(bx, by) is at most 3.
bool OnStroke(int px, int py, int ax, int ay, int bx, int by) {
  const double vx = bx - ax, vy = by - ay, wx = px - ax, wy = py - ay;
  double t = (wx * vx + wy * vy) / (vx * vx + vy * vy);
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  const double ex = wx - t * vx, ey = wy - t * vy;
  return ex * ex + ey * ey <= 9.0;
}

// A button of three frames: normal, lit, hit shape; a check mark on "ok", a cross on "cancel".
std::vector<uint8_t> ButtonStrip(bool ok) {
  const int w = kSampleCardButtonWidth, h = kSampleCardButtonHeight;
  const uint32_t fill[2] = {ok ? 0xFF2E7040u : 0xFF703030u, ok ? 0xFF50C070u : 0xFFD05050u};
  std::vector<uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(w) * h * 3);
  for (int y = h * 3 - 1; y >= 0; --y) {
    const int frame = y / h, inY = y % h;
    for (int x = 0; x < w; ++x) {
      if (frame == 2) {
        pixels.push_back(0xFFFFFFFFu);
        continue;
      }
      const int cx = w / 2, cy = h / 2;
      const bool mark = ok ? OnStroke(x, inY, cx - 14, cy, cx - 4, cy + 12) ||
                                 OnStroke(x, inY, cx - 4, cy + 12, cx + 16, cy - 14)
                           : OnStroke(x, inY, cx - 12, cy - 12, cx + 12, cy + 12) ||
                                 OnStroke(x, inY, cx - 12, cy + 12, cx + 12, cy - 12);
      const bool edge = x == 0 || x == w - 1 || inY == 0 || inY == h - 1;
      pixels.push_back(edge || mark ? 0xFFF0F0F0u : fill[frame]);
    }
  }
  return testing_support::MakeBmp32(w, h * 3, pixels);
}

}  // namespace

const std::vector<SampleCard>& SampleCards() {
  // Three in one row centred on the work area's middle (400, 225), 150 apart.
  static const std::vector<SampleCard> cards = {
      {"card_sun", 1, 0, 0xFFFFB030u, 175, 130},
      {"card_moon", 2, 1, 0xFFF0F0C0u, 325, 130},
      {"card_star", 3, 2, 0xFF80D0FFu, 475, 130},
  };
  return cards;
}

SamplePoint SampleCardButton(bool ok) {
  return {kSampleCardButtonX + kSampleCardButtonWidth / 2,
          (ok ? kSampleOkY : kSampleCancelY) + kSampleCardButtonHeight / 2};
}

bool AddCardChoice(SampleGame& game) {
  auto& section = game.config.Section(u"target select");
  bool ok = true;
  for (std::size_t n = 0; n < SampleCards().size(); ++n) {
    const SampleCard& card = SampleCards()[n];
    section.Key(Wide("target" + std::to_string(n)), Wide(card.picture + ", " + std::to_string(card.value)));
    ok = ok && game.WriteFile("graphics/system/" + card.picture + ".bmp", CardStrip(card));
  }
  section.Key(u"ok", SpriteValue("card_ok", 3, kSampleCardButtonX, kSampleOkY))
      .Key(u"cancel", SpriteValue("card_cancel", 3, kSampleCardButtonX, kSampleCancelY))
      // Above the message window and its buttons.
      .Key(u"work area", u"40, 20, 760, 430")
      .Key(u"card size", u"150, 190")
      .Key(u"max", u"3")
      .Key(u"selected card pos",
           Wide(std::to_string(kSampleChosenCardX) + ", " + std::to_string(kSampleChosenCardY)));
  return ok && game.WriteFile("graphics/system/card_ok.bmp", ButtonStrip(true)) &&
         game.WriteFile("graphics/system/card_cancel.bmp", ButtonStrip(false));
}

void AddCardScene(testing_support::ScriptBuilder& s) {
  using testing_support::Imm;
  using testing_support::LocalVar;
  using testing_support::MoveImm;
  const int card = s.AddLocal(u"#card");
  s.AddRegister(2, 0x103, card);  // the cards offered, then the one chosen
  s.Label(u"cards");
  s.Move(1, LocalVar(card), MoveImm(7));  // cards 0, 1 and 2
  s.Message(u"最後に、お守りのカードを一枚選んでください。", u"案内人");
  s.Command(55, {s.String(u"target")});
  s.TwoOperand(17, 0, LocalVar(card), Imm(1));
  s.ToOffset(5, u"card_sun");
  s.TwoOperand(17, 0, LocalVar(card), Imm(2));
  s.ToOffset(5, u"card_moon");
  s.Label(u"card_star");
  s.Message(u"星のカードが道を照らしてくれる。", u"案内人");
  s.ToLabel(3, u"end");
  s.Label(u"card_sun");
  s.Message(u"太陽のカードが背中を押してくれる。", u"案内人");
  s.ToLabel(3, u"end");
  s.Label(u"card_moon");
  s.Message(u"月のカードが静かに見守ってくれる。", u"案内人");
  s.ToLabel(3, u"end");
}
