// Message boxes drawn by ourselves in a small modal SDL window, with the fonts service's
// Japanese face, so that they read the same on every X11 or Wayland desktop (SDL's own box needs
// X core fonts and shows Japanese as garbage). Every box's text also goes to stderr. A box that
// cannot be shown (no display, no window, no face) answers OK, or No to a question: the
// harmless answer.
#include <SDL.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/sdl/message_box.h"
#include "platform/fonts/fonts.h"
#include "platform/text/text.h"

namespace platform {
namespace {

constexpr Uint32 kText = 0x000000, kPage = 0xFFFFFF, kBand = 0xF0F0F0, kButtonFace = 0xE1E1E1,
                 kButtonEdge = 0xADADAD, kFocusEdge = 0x0078D7, kPressedFace = 0xCCE4F7;

// The code points of a UTF-16 text (a lone surrogate stands for itself).
std::vector<char32_t> CodePoints(std::u16string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    out.push_back(c);
  }
  return out;
}

// The glyphs of one face, rendered once each.
class GlyphCache {
 public:
  explicit GlyphCache(std::unique_ptr<IFont> font) : font_(std::move(font)) {}
  struct Glyph {
    GlyphMetrics metrics;
    std::vector<uint8_t> bits;
  };
  const Glyph& Get(char32_t c) {
    auto it = glyphs_.find(c);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    std::vector<uint8_t> buffer;
    int32_t n = c < 0x20 ? -1 : font_->GlyphBitmap(c, 0x10000, g.metrics, buffer);
    if (n < 0) g.metrics = {};
    if (n > 0) g.bits.assign(buffer.begin(), buffer.begin() + n);
    return glyphs_.emplace(c, std::move(g)).first->second;
  }
  int Measure(std::u16string_view s) {
    int w = 0;
    for (char32_t c : CodePoints(s)) w += Get(c).metrics.cellIncX;
    return w;
  }
  int Ascent() const { return font_->Ascent(); }

 private:
  std::unique_ptr<IFont> font_;
  std::map<char32_t, Glyph> glyphs_;
};

// Draws into a 32-bit surface.
class Painter {
 public:
  Painter(SDL_Surface* s, GlyphCache& glyphs) : s_(s), glyphs_(glyphs) {}
  void Fill(const box::Area& a, Uint32 rgb) {
    SDL_Rect r{a.x, a.y, a.width, a.height};
    SDL_FillRect(s_, &r, SDL_MapRGB(s_->format, rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF));
  }
  void Frame(const box::Area& a, int thickness, Uint32 rgb) {
    Fill({a.x, a.y, a.width, thickness}, rgb);
    Fill({a.x, a.y + a.height - thickness, a.width, thickness}, rgb);
    Fill({a.x, a.y, thickness, a.height}, rgb);
    Fill({a.x + a.width - thickness, a.y, thickness, a.height}, rgb);
  }
  // The text with its cell's top-left corner at x, y.
  void Text(std::u16string_view text, int x, int y) {
    const int baseline = y + glyphs_.Ascent();
    for (char32_t c : CodePoints(text)) {
      const GlyphCache::Glyph& g = glyphs_.Get(c);
      const GlyphMetrics& m = g.metrics;
      const uint32_t stride = GlyphRowStride(m.blackBoxX);
      if (!g.bits.empty()) {
        for (uint32_t gy = 0; gy < m.blackBoxY; ++gy)
          for (uint32_t gx = 0; gx < m.blackBoxX; ++gx)
            if (g.bits[gy * stride + gx / 8] & (0x80 >> (gx % 8)))
              Fill({x + m.originX + static_cast<int>(gx), baseline - m.originY + static_cast<int>(gy), 1, 1}, kText);
      }
      x += m.cellIncX;
    }
  }

 private:
  SDL_Surface* s_;
  GlyphCache& glyphs_;
};

std::optional<box::Key> KeyOf(const SDL_Keysym& k) {
  switch (k.sym) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return box::Key::Enter;
    case SDLK_SPACE: return box::Key::Space;
    case SDLK_ESCAPE: return box::Key::Escape;
    case SDLK_TAB: return (k.mod & KMOD_SHIFT) ? box::Key::BackTab : box::Key::Tab;
    case SDLK_LEFT: return box::Key::Left;
    case SDLK_RIGHT: return box::Key::Right;
    case SDLK_UP: return box::Key::Up;
    case SDLK_DOWN: return box::Key::Down;
    case SDLK_y: return box::Key::Y;
    case SDLK_n: return box::Key::N;
    default: return std::nullopt;
  }
}

class SdlDialogs final : public IDialogs {
 public:
  BoxAnswer MessageBox(void* owner, const std::u16string& text, const std::u16string& caption,
                       BoxButtons buttons, BoxIcon /*icon*/) override {
    std::fprintf(stderr, "[%s] %s%s", text::ToUtf8(caption).c_str(), text::ToUtf8(text).c_str(),
                 !text.empty() && (text.back() == u'\n' || text.back() == u'\r') ? "" : "\n");
    std::optional<BoxAnswer> shown = Show(static_cast<SDL_Window*>(owner), text, caption, buttons);
    if (shown) return *shown;
    return buttons == BoxButtons::YesNo ? BoxAnswer::No : BoxAnswer::Ok;
  }

 private:
  static std::optional<BoxAnswer> Show(SDL_Window* owner, const std::u16string& text, const std::u16string& caption,
                                       BoxButtons buttons) {
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) return std::nullopt;
    std::unique_ptr<IFont> font = GetFonts().OpenFace(box::kFaceName, box::kPixelHeight, 400);
    if (!font) return std::nullopt;
    GlyphCache glyphs(std::move(font));
    box::BoxModel model(buttons);
    box::Layout layout = box::LayOut(
        text, model.Buttons(), [&](std::u16string_view s) { return glyphs.Measure(s); }, box::kPixelHeight + 6);

    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The click that brings the box to the front counts (SDL would drop it).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::nullopt;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (owner) {
      int ox, oy, ow, oh;
      SDL_GetWindowPosition(owner, &ox, &oy);
      SDL_GetWindowSize(owner, &ow, &oh);
      x = ox + (ow - layout.width) / 2;
      y = oy + (oh - layout.height) / 2;
    }
    SDL_Window* window = SDL_CreateWindow(text::ToUtf8(caption).c_str(), x, y, layout.width, layout.height,
                                          SDL_WINDOW_HIDDEN | SDL_WINDOW_ALWAYS_ON_TOP);
    if (!window) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return std::nullopt;
    }
    if (owner) SDL_SetWindowModalFor(window, owner);
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    SDL_SetWindowInputFocus(window);
    const Uint32 id = SDL_GetWindowID(window);

    std::optional<BoxAnswer> answer;
    bool drawn = false;
    while (!answer) {
      if (!drawn) {
        if (!Draw(window, glyphs, layout, model)) break;
        drawn = true;
      }
      SDL_Event e;
      if (!SDL_WaitEventTimeout(&e, 100)) {
        // Drawn again now and then: a window system that keeps no copy of the box and sends no
        // expose event (before the box was mapped, say) would leave it blank.
        drawn = false;
        continue;
      }
      // Input to every other window is held off while the box is open, as the owner is disabled.
      switch (e.type) {
        case SDL_WINDOWEVENT:
          if (e.window.windowID != id) break;
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) answer = model.OnKey(box::Key::Close);
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED) drawn = false;
          break;
        case SDL_KEYDOWN:
          if (e.key.windowID != id) break;
          if (std::optional<box::Key> k = KeyOf(e.key.keysym)) {
            answer = model.OnKey(*k);
            drawn = false;
          }
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.windowID != id || e.button.button != SDL_BUTTON_LEFT) break;
          model.OnPress(ButtonAt(layout, e.button.x, e.button.y));
          drawn = false;
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.windowID != id || e.button.button != SDL_BUTTON_LEFT) break;
          answer = model.OnRelease(ButtonAt(layout, e.button.x, e.button.y));
          drawn = false;
          break;
        default:
          break;
      }
    }
    SDL_DestroyWindow(window);
    if (owner) {
      // The owner takes the focus back and draws what the box covered.
      SDL_RaiseWindow(owner);
      SDL_SetWindowInputFocus(owner);
      SDL_Event expose{};
      expose.type = SDL_WINDOWEVENT;
      expose.window.event = SDL_WINDOWEVENT_EXPOSED;
      expose.window.windowID = SDL_GetWindowID(owner);
      SDL_PushEvent(&expose);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return answer;
  }

  static int ButtonAt(const box::Layout& layout, int x, int y) {
    for (std::size_t i = 0; i < layout.buttons.size(); ++i)
      if (layout.buttons[i].Contains(x, y)) return static_cast<int>(i);
    return -1;
  }

  static bool Draw(SDL_Window* window, GlyphCache& glyphs, const box::Layout& layout, const box::BoxModel& model) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return false;
    Painter p(surface, glyphs);
    p.Fill({0, 0, layout.width, layout.bandTop}, kPage);
    p.Fill({0, layout.bandTop, layout.width, layout.height - layout.bandTop}, kBand);
    for (std::size_t i = 0; i < layout.lines.size(); ++i)
      p.Text(layout.lines[i], layout.lineOrigins[i].x, layout.lineOrigins[i].y);
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
      const box::Area& a = layout.buttons[i];
      const bool focused = model.Focus() == static_cast<int>(i);
      p.Fill(a, model.Pressed() == static_cast<int>(i) ? kPressedFace : kButtonFace);
      p.Frame(a, focused ? 2 : 1, focused ? kFocusEdge : kButtonEdge);
      const std::u16string& label = model.Buttons()[i].label;
      p.Text(label, a.x + (a.width - glyphs.Measure(label)) / 2, a.y + (a.height - box::kPixelHeight) / 2);
    }
    return SDL_UpdateWindowSurface(window) == 0;
  }
};

IDialogs* g_override = nullptr;

}  // namespace

IDialogs& GetDialogs() {
  static SdlDialogs real;
  return g_override ? *g_override : real;
}

void SetDialogs(IDialogs* dialogs) { g_override = dialogs; }

}  // namespace platform
