// The SDL2 display: a renderer with one streaming ARGB8888 texture of the frame size (that
// format's bytes are B, G, R, A, the engine's own order), into which only the rows that
// changed since the last frame are uploaded; the bottom-up frame is flipped when it is drawn.
// Where the renderer draws in software (SDL's own, or an OpenGL that is only a software
// rasteriser), drawing through it costs several times what writing the changed rows straight
// into the window's own surface costs, so the window is made again without a renderer and the
// frame goes to the window surface.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/sdl/sdl_window.h"
#include "platform/events/events.h"
#include "platform/text/text.h"

namespace platform {
namespace {

SDL_Window* g_window = nullptr;

class SdlDisplay final : public IDisplay {
 public:
  ~SdlDisplay() override { DestroyWindow(); }

  bool CreateWindow(const std::u16string& title, int clientWidth, int clientHeight) override {
    if (window_) return false;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
      std::fprintf(stderr, "gvxx: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
      return false;
    }
    // SIGINT and SIGTERM stay the application's own (they close the window; see the app).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A click that activates the window reaches it, as on the original platform; SDL would drop
    // every click within 10 ms of the focus coming in.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!OpenWindow(title, clientWidth, clientHeight, true)) return false;
    if (RendersInSoftware()) {
      // Closing the video subsystem closes the display connection, and with it the rasteriser's
      // threads; the window comes back without a renderer.
      CloseWindow();
      if (!OpenWindow(title, clientWidth, clientHeight, false)) return false;
    }
    SDL_StopTextInput();
    g_window = window_;
    return true;
  }

  void DestroyWindow() override {
    if (!window_) return;
    CloseWindow();
    g_window = nullptr;
    exclusive_ = false;
  }

  bool HasWindow() override { return window_ != nullptr; }
  void* NativeHandle() override { return window_; }

  void SetTitle(const std::u16string& title) override {
    if (window_) SDL_SetWindowTitle(window_, text::ToUtf8(title).c_str());
  }

  Size GetScreenSize() override {
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(DisplayIndex(), &mode) != 0) return {};
    return {mode.w, mode.h};
  }

  Rect GetWorkArea() override {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(DisplayIndex(), &r) != 0) {
      Size s = GetScreenSize();
      return {0, 0, s.width, s.height};
    }
    return {r.x, r.y, r.w, r.h};
  }

  void ShowWindowed(const Rect& client) override {
    if (!window_) return;
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP))
      SDL_SetWindowFullscreen(window_, 0);
    exclusive_ = false;
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, client.width, client.height);
    SDL_SetWindowPosition(window_, client.x, client.y);
    SDL_ShowWindow(window_);
  }

  void ShowFullScreen(const Rect& area) override {
    (void)area;  // the display (exclusive) or the desktop (otherwise) decides the rectangle
    if (!window_) return;
    if (!exclusive_) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowWindow(window_);
  }

  bool CanChangeDisplayMode(int width, int height) override {
    SDL_DisplayMode m;
    return FindMode(width, height, m);
  }

  bool ChangeDisplayMode(int width, int height) override {
    SDL_DisplayMode found;
    if (!FindMode(width, height, found)) return false;
    Size before = GetScreenSize();
    if (SDL_SetWindowDisplayMode(window_, &found) != 0) return false;
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0) return false;
    exclusive_ = true;
    Size after = GetScreenSize();
    if (after != before) GetEvents().Post(Event::DisplayChange(after.width, after.height));
    return true;
  }

  bool RestoreDisplayMode() override {
    if (!window_ || !exclusive_) return true;
    Size before = GetScreenSize();
    if (SDL_SetWindowFullscreen(window_, 0) != 0) return false;
    exclusive_ = false;
    Size after = GetScreenSize();
    if (after != before) GetEvents().Post(Event::DisplayChange(after.width, after.height));
    return true;
  }

  bool GetClientRect(Rect& out) override {
    if (!window_) return false;
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    else SDL_GetWindowSizeInPixels(window_, &w, &h);
    out = {0, 0, w, h};
    return true;
  }

  void Present(const FrameView& f, const Rect& dst) override {
    if (!window_ || !f.pixels || f.width <= 0 || f.height <= 0) return;
    if (!renderer_) {
      PresentToSurface(f, dst);
      return;
    }
    if (!texture_ || texW_ != f.width || texH_ != f.height) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   f.width, f.height);
      if (!texture_) return;
      SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
      texW_ = f.width;
      texH_ = f.height;
      shadow_.assign(static_cast<size_t>(f.width) * f.height * 4, 0);
      dirtyAll_ = true;
    }
    Upload(f);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect d{dst.x, dst.y, dst.width, dst.height};
    SDL_RenderCopyEx(renderer_, texture_, nullptr, &d, 0.0, nullptr, SDL_FLIP_VERTICAL);
    SDL_RenderPresent(renderer_);
  }

  bool GetCursorPos(int& x, int& y) override {
    if (!window_) return false;
    // Over the window, the position of the last pointer message. The global query is refreshed
    // on X11 only by raw device motion, so it misses a pointer that another program warped.
    if (SDL_GetMouseFocus() == window_) {
      SDL_GetMouseState(&x, &y);
      return true;
    }
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(window_, &wx, &wy);
    x = gx - wx;
    y = gy - wy;
    return true;
  }

  bool WarpCursor(int x, int y) override {
    if (!window_) return false;
    SDL_WarpMouseInWindow(window_, x, y);
    return true;
  }

  void ShowCursor(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

  void Raise() override {
    if (!window_) return;
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
  }

 private:
  bool OpenWindow(const std::u16string& title, int clientWidth, int clientHeight, bool withRenderer) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "gvxx: SDL video: %s\n", SDL_GetError());
      return false;
    }
    std::string utf8 = text::ToUtf8(title);
    window_ = SDL_CreateWindow(utf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               clientWidth > 0 ? clientWidth : 1, clientHeight > 0 ? clientHeight : 1,
                               SDL_WINDOW_HIDDEN);
    if (!window_) {
      std::fprintf(stderr, "gvxx: SDL window: %s\n", SDL_GetError());
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return false;
    }
    if (!withRenderer) return true;
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) {
      std::fprintf(stderr, "gvxx: SDL renderer: %s\n", SDL_GetError());
      CloseWindow();
      return false;
    }
    return true;
  }

  void CloseWindow() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    texW_ = texH_ = 0;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    shadow_.clear();
    surface_ = nullptr;
    surfacePixels_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Whether the renderer SDL chose draws in software: its own software renderer, or an OpenGL
  // that is only a software rasteriser. A render driver the user named is kept.
  bool RendersInSoftware() {
    SDL_RendererInfo info;
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return false;
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01) : nullptr;  // GL_RENDERER
    if (!name) return false;
    const char* text = reinterpret_cast<const char*>(name);
    return std::strstr(text, "llvmpipe") || std::strstr(text, "softpipe") || std::strstr(text, "swrast") ||
           std::strstr(text, "Software Rasterizer");
  }

  // The frame written into the window's surface: the changed rows turned top-down where it is
  // shown 1:1, the whole picture stretched (nearest neighbour) into a letterbox otherwise.
  void PresentToSurface(const FrameView& f, const Rect& dst) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s || !s->pixels) return;
    if (s != surface_ || s->pixels != surfacePixels_ || s->w != surfaceW_ || s->h != surfaceH_ ||
        !(dst == surfaceDst_) || texW_ != f.width || texH_ != f.height) {
      surface_ = s;
      surfacePixels_ = s->pixels;
      surfaceW_ = s->w;
      surfaceH_ = s->h;
      surfaceDst_ = dst;
      texW_ = f.width;
      texH_ = f.height;
      shadow_.assign(static_cast<size_t>(f.width) * f.height * 4, 0);
      dirtyAll_ = true;
      SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    }
    int first = -1, last = -1;
    ChangedRows(f, first, last);
    if (first >= 0 && (!SDL_MUSTLOCK(s) || SDL_LockSurface(s) == 0)) {
      if (dst.width == f.width && dst.height == f.height) {
        for (int row = first; row <= last; ++row) {
          const auto* src = reinterpret_cast<const uint32_t*>(f.pixels + static_cast<ptrdiff_t>(row) * f.stride);
          PutRow(s, dst.x, dst.y + (f.height - 1 - row), src, f.width);
        }
      } else {
        StretchInto(f, dst, s);
      }
      if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    }
    // The whole window goes out: a paint asks for what an exposure lost, changed or not.
    SDL_UpdateWindowSurface(window_);
  }

  // Pixels (B, G, R, A) at x, y of the surface, cut to it and converted when the surface keeps
  // another layout.
  void PutRow(SDL_Surface* s, int x, int y, const uint32_t* src, int count) {
    if (y < 0 || y >= s->h) return;
    if (x < 0) {
      src -= x;
      count += x;
      x = 0;
    }
    if (x + count > s->w) count = s->w - x;
    if (count <= 0) return;
    uint8_t* out = static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch +
                   static_cast<ptrdiff_t>(x) * s->format->BytesPerPixel;
    const Uint32 format = s->format->format;
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
      std::memcpy(out, src, static_cast<size_t>(count) * 4);
    } else {
      SDL_ConvertPixels(count, 1, SDL_PIXELFORMAT_ARGB8888, src, count * 4, format, out, s->pitch);
    }
  }

  // The source pixel under the centre of output pixel i of n, for a source of `size` pixels.
  static int Nearest(int i, int n, int size) {
    return static_cast<int>((2 * static_cast<int64_t>(i) + 1) * size / (2 * static_cast<int64_t>(n)));
  }

  void StretchInto(const FrameView& f, const Rect& dst, SDL_Surface* s) {
    if (dst.width <= 0 || dst.height <= 0) return;
    columns_.resize(static_cast<size_t>(dst.width));
    for (int dx = 0; dx < dst.width; ++dx)
      columns_[static_cast<size_t>(dx)] = Nearest(dx, dst.width, f.width);
    stretched_.resize(static_cast<size_t>(dst.width));
    for (int dy = 0; dy < dst.height; ++dy) {
      const int sy = Nearest(dy, dst.height, f.height);
      const auto* src = reinterpret_cast<const uint32_t*>(f.pixels + static_cast<ptrdiff_t>(f.height - 1 - sy) * f.stride);
      for (int dx = 0; dx < dst.width; ++dx) stretched_[static_cast<size_t>(dx)] = src[columns_[static_cast<size_t>(dx)]];
      PutRow(s, dst.x, dst.y + dy, stretched_.data(), dst.width);
    }
  }

  // A mode of the display of exactly this size, where the video driver changes modes (X11).
  bool FindMode(int width, int height, SDL_DisplayMode& out) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!window_ || !driver || std::strcmp(driver, "x11") != 0) return false;
    int index = DisplayIndex();
    for (int i = 0, n = SDL_GetNumDisplayModes(index); i < n; ++i) {
      if (SDL_GetDisplayMode(index, i, &out) == 0 && out.w == width && out.h == height) return true;
    }
    return false;
  }

  int DisplayIndex() {
    int i = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    return i < 0 ? 0 : i;
  }

  // The first and last stored rows (bottom-up) that differ from the last frame, kept for the
  // next; -1 when none does.
  void ChangedRows(const FrameView& f, int& first, int& last) {
    const size_t rowBytes = static_cast<size_t>(f.width) * 4;
    first = last = -1;
    for (int row = 0; row < f.height; ++row) {
      const uint8_t* src = f.pixels + static_cast<ptrdiff_t>(row) * f.stride;
      uint8_t* keep = &shadow_[row * rowBytes];
      if (dirtyAll_ || std::memcmp(src, keep, rowBytes) != 0) {
        std::memcpy(keep, src, rowBytes);
        if (first < 0) first = row;
        last = row;
      }
    }
    dirtyAll_ = false;
  }

  // Uploads the stored rows (bottom-up, as the texture keeps them) that differ from the last
  // upload, as one band from the first to the last changed row.
  void Upload(const FrameView& f) {
    int first = -1, last = -1;
    ChangedRows(f, first, last);
    if (first < 0) return;
    SDL_Rect band{0, first, f.width, last - first + 1};
    SDL_UpdateTexture(texture_, &band, f.pixels + static_cast<ptrdiff_t>(first) * f.stride, f.stride);
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texW_ = 0, texH_ = 0;
  std::vector<uint8_t> shadow_;
  bool dirtyAll_ = true;
  // The window surface last drawn into, its size and the letterbox drawn on it.
  SDL_Surface* surface_ = nullptr;
  void* surfacePixels_ = nullptr;
  int surfaceW_ = 0, surfaceH_ = 0;
  Rect surfaceDst_;
  std::vector<int> columns_;
  std::vector<uint32_t> stretched_;
  bool exclusive_ = false;
};

IDisplay* g_override = nullptr;

}  // namespace

namespace sdl {
SDL_Window* MainWindow() { return g_window; }
}  // namespace sdl

IDisplay& GetDisplay() {
  static SdlDisplay real;
  return g_override ? *g_override : real;
}

void SetDisplay(IDisplay* display) { g_override = display; }

}  // namespace platform
