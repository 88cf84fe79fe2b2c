// The SDL2 events backend: SDL's queue mapped to the window messages the main window handles.
// Alt held (or F10) turns a key into a system key, as on the platform the engine was made for.
#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/display/sdl/sdl_window.h"
#include "platform/events/events.h"
#include "platform/events/queue/event_queue.h"
#include "platform/events/sdl/sdl_keys.h"
#include "platform/events/virtual_keys.h"

namespace platform {

namespace sdl {

// Collects SDL's input and turns it into the window messages and virtual-key codes the engine
// reads. The inherited queue calls Pump before it takes its lock; Pump hands each SDL event to
// Translate, which posts the resulting messages, and Post takes that same lock, so Pump must run
// without it. Keys pass through KeyCode and VirtualKeyFromSdl on the way. The held buttons and
// last mouse position are kept between events, since a wheel message is built from them. GetEvents
// gives out this backend unless SetEvents has installed another.
int VirtualKeyFromSdl(SDL_Keycode key, bool numLock) {
  // Must run before the range tests below: they would turn the pad's 8 into the numeric-pad code
  // 0x68 where kUp is wanted.
  if (!numLock) {
    switch (key) {
      case SDLK_KP_8: return vk::kUp;
      case SDLK_KP_2: return vk::kDown;
      case SDLK_KP_4: return vk::kLeft;
      case SDLK_KP_6: return vk::kRight;
      case SDLK_KP_9: return vk::kPrior;
      case SDLK_KP_3: return vk::kNext;
      case SDLK_KP_7: return vk::kHome;
      case SDLK_KP_1: return vk::kEnd;
      case SDLK_KP_0: return vk::kInsert;
      case SDLK_KP_PERIOD: return vk::kDelete;
      case SDLK_KP_5: return vk::kClear;
      default: break;
    }
  }
  // Letter keycodes are the lowercase ASCII values, while the virtual-key codes follow the
  // capitals: SDLK_c gives 0x41 + 2 = 0x43.
  if (key >= SDLK_a && key <= SDLK_z) return vk::kA + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return vk::k0 + (key - SDLK_0);
  // SDL numbers the pad 1 to 9 and puts 0 after 9, so 0 is left to the switch below. Pad 5 gives
  // 0x60 + 1 + 4 = 0x65.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return vk::kNumpad0 + 1 + (key - SDLK_KP_1);
  if (key >= SDLK_F1 && key <= SDLK_F12) return vk::kF1 + (key - SDLK_F1);
  switch (key) {
    case SDLK_KP_0: return vk::kNumpad0;
    case SDLK_BACKSPACE: return vk::kBack;
    case SDLK_TAB: return vk::kTab;
    case SDLK_RETURN: case SDLK_KP_ENTER: return vk::kReturn;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return vk::kShift;
    case SDLK_LCTRL: case SDLK_RCTRL: return vk::kControl;
    case SDLK_LALT: case SDLK_RALT: return vk::kMenu;
    case SDLK_PAUSE: return vk::kPause;
    case SDLK_ESCAPE: return vk::kEscape;
    case SDLK_SPACE: return vk::kSpace;
    case SDLK_PAGEUP: return vk::kPrior;
    case SDLK_PAGEDOWN: return vk::kNext;
    case SDLK_END: return vk::kEnd;
    case SDLK_HOME: return vk::kHome;
    case SDLK_LEFT: return vk::kLeft;
    case SDLK_UP: return vk::kUp;
    case SDLK_RIGHT: return vk::kRight;
    case SDLK_DOWN: return vk::kDown;
    case SDLK_INSERT: return vk::kInsert;
    case SDLK_DELETE: return vk::kDelete;
    default: return 0;
  }
}

}  // namespace sdl

namespace {

class SdlEvents final : public EventQueue {
 protected:
  // Without video or a main window nothing is polled, and the events stay in SDL's own queue.
  void Pump() override {
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !sdl::MainWindow()) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate(e);
  }

  // The X connection of the window: once a pump has emptied the client's queue, new input
  // makes it readable. Other video drivers are collected at intervals instead.
  int SystemDescriptor() override {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_Window* window = sdl::MainWindow();
    SDL_SysWMinfo info;
    // SDL reads the version out of the structure before filling it, so it has to be set before the
    // call.
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
      return ConnectionNumber(info.info.x11.display);
#endif
    return -1;
  }
  // Asked only when SystemDescriptor gave -1. True makes Wait collect input every 10 ms; without a
  // window it can sleep until a post or its time-out.
  bool NeedsPumping() override { return sdl::MainWindow() != nullptr; }

 private:
  // Posts no message, one, or two (Alt with a letter) for an SDL event; kinds not listed are
  // dropped.
  void Translate(const SDL_Event& e) {
    switch (e.type) {
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED: PostActivate(true); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: PostActivate(false); break;
          case SDL_WINDOWEVENT_EXPOSED: Post(Event::Of(Message::kPaint)); break;
          case SDL_WINDOWEVENT_CLOSE: Post(Event::Of(Message::kClose)); break;
          default: break;
        }
        break;
      case SDL_KEYDOWN: {
        int code = KeyCode(e.key.keysym);
        // Code 0 marks a key without a virtual-key code; it yields no message.
        if (!code) break;
        bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        bool repeat = e.key.repeat != 0;
        // F10 alone is a system key with altDown false; Alt+F4 arrives as kSysKeyDown with key
        // 0x73 and altDown true.
        if (alt || code == vk::kF10 || code == vk::kMenu) {
          Post(Event::Key(Message::kSysKeyDown, code, repeat, alt));
          // A letter with Alt opens the keyboard menu, which reaches the window procedure as
          // a system command carrying the character.
          if (alt && code >= vk::kA && code <= vk::kA + 25) {
            Event cmd = Event::Of(Message::kSysCommand);
            cmd.key = kScKeyMenu;
            // Alt+F: code 0x46 is 5 past kA, so the character is 'f', lowercase whatever Shift
            // says. Auto-repeat posts the command again with each repeated key down.
            cmd.param = 'a' + (code - vk::kA);
            Post(cmd);
          }
        } else {
          Post(Event::Key(Message::kKeyDown, code, repeat, false));
        }
        break;
      }
      case SDL_KEYUP: {
        int code = KeyCode(e.key.keysym);
        // Message has no system form of a release, so Alt and F10 also come up as kKeyUp.
        if (code) Post(Event::Key(Message::kKeyUp, code));
        break;
      }
      case SDL_MOUSEMOTION:
        mouseX_ = e.motion.x;
        mouseY_ = e.motion.y;
        Post(Event::Mouse(Message::kMouseMove, mouseX_, mouseY_, Flags()));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        uint32_t bit = 0;
        if (e.button.button == SDL_BUTTON_LEFT) bit = kMouseLeft;
        if (e.button.button == SDL_BUTTON_RIGHT) bit = kMouseRight;
        if (e.button.button == SDL_BUTTON_MIDDLE) bit = kMouseMiddle;
        // Leaves before held_ changes, so extra buttons never show up in the flags.
        if (!bit) break;
        // The flags of a button message include the button that has just gone down.
        held_ = down ? (held_ | bit) : (held_ & ~bit);
        mouseX_ = e.button.x;
        mouseY_ = e.button.y;
        Message m = bit == kMouseLeft    ? (down ? Message::kLButtonDown : Message::kLButtonUp)
                    : bit == kMouseRight ? (down ? Message::kRButtonDown : Message::kRButtonUp)
                                         : (down ? Message::kMButtonDown : Message::kMButtonUp);
        Post(Event::Mouse(m, mouseX_, mouseY_, Flags()));
        break;
      }
      case SDL_MOUSEWHEEL: {
        if (e.wheel.y == 0) break;  // a sideways turn has no message here
        // A flipped wheel reports the opposite sign; negating restores positive as away from the
        // user. A flipped -1 becomes 1, a wheelDelta of 120.
        int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        Event w = Event::Mouse(Message::kMouseWheel, mouseX_, mouseY_, Flags());
        w.wheelDelta = y * 120;
        Post(w);
        break;
      }
      default:
        break;
    }
  }

  // Takes NumLock from the key event itself, so the pad is read as it stood at that key press.
  static int KeyCode(const SDL_Keysym& key) {
    return sdl::VirtualKeyFromSdl(key.sym, (key.mod & KMOD_NUM) != 0);
  }

  void PostActivate(bool active) {
    Event a = Event::Of(Message::kActivate);
    a.active = active;
    Post(a);
  }

  // Joins the tracked buttons with the modifiers SDL reports at translation time: left button with
  // Ctrl gives 0x0001 | 0x0008 = 0x0009.
  uint32_t Flags() const {
    uint32_t f = held_;
    SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT) f |= kMouseShift;
    if (mod & KMOD_CTRL) f |= kMouseControl;
    return f;
  }

  // MouseFlags bits of left, right and middle only; Shift and Control are added in Flags.
  uint32_t held_ = 0;
  int mouseX_ = 0, mouseY_ = 0;
};

IEvents* g_override = nullptr;

}  // namespace

// The real backend is built on the first call, even with an override installed, and lives until
// the program ends.
IEvents& GetEvents() {
  static SdlEvents real;
  return g_override ? *g_override : real;
}

// Moves no messages: what waits in the real queue is still there when nullptr brings it back.
void SetEvents(IEvents* events) { g_override = events; }

}  // namespace platform
