// The window-message service: the messages the main window's procedure handles, as our own
// records with Windows virtual-key codes. The real backend maps SDL events; tests script a queue.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Message numbers keep the values of the messages they stand for, which keeps logs and the
// private message 0x8000 recognisable.
enum class Message : uint32_t {
  kCreate = 0x0001,
  kDestroy = 0x0002,
  kActivate = 0x0006,
  kPaint = 0x000F,
  kClose = 0x0010,
  kQuit = 0x0012,
  kCopyData = 0x004A,
  kDisplayChange = 0x007E,
  kNcMouseMove = 0x00A0,
  kKeyDown = 0x0100,
  kKeyUp = 0x0101,
  kSysKeyDown = 0x0104,
  kSysCommand = 0x0112,
  kMouseMove = 0x0200,
  kLButtonDown = 0x0201,
  kLButtonUp = 0x0202,
  kRButtonDown = 0x0204,
  kRButtonUp = 0x0205,
  kMButtonDown = 0x0207,
  kMButtonUp = 0x0208,
  kMouseWheel = 0x020A,
  kApp = 0x8000,  // the first application-private message
};

// Mouse buttons held at the time of a mouse message (the key flags of the message).
enum MouseFlags : uint32_t {
  kMouseLeft = 0x0001,
  kMouseRight = 0x0002,
  kMouseShift = 0x0004,
  kMouseControl = 0x0008,
  kMouseMiddle = 0x0010,
};

// System commands that reach the window procedure.
enum SystemCommand : int {
  kScKeyMenu = 0xF100,
  kScScreenSave = 0xF140,
  kScMonitorPower = 0xF170,
};

struct Event {
  Message message = Message::kPaint;
  int key = 0;            // key messages: virtual-key code; system command: the command
  bool repeat = false;    // key down sent again by auto-repeat
  bool altDown = false;   // Alt held (system key messages)
  int x = 0, y = 0;       // mouse: client pixels; display change: the new display size
  int wheelDelta = 0;     // multiples of 120, positive away from the user
  uint32_t buttons = 0;   // MouseFlags held
  bool active = false;    // activation: true when the window becomes active
  int param = 0;          // close: 0 for the user's request; system command: the key character
  int param2 = 0;         // the application's private messages: the second parameter
  uint32_t copyNumber = 0;
  std::vector<uint8_t> copyData;

  static Event Of(Message m) {
    Event e;
    e.message = m;
    return e;
  }
  static Event Key(Message m, int vk, bool repeat = false, bool alt = false) {
    Event e = Of(m);
    e.key = vk;
    e.repeat = repeat;
    e.altDown = alt;
    return e;
  }
  static Event Mouse(Message m, int x, int y, uint32_t buttons = 0) {
    Event e = Of(m);
    e.x = x;
    e.y = y;
    e.buttons = buttons;
    return e;
  }
  static Event DisplayChange(int width, int height) {
    Event e = Of(Message::kDisplayChange);
    e.x = width;
    e.y = height;
    return e;
  }
};

inline bool IsMouseButtonDown(Message m) {
  return m == Message::kLButtonDown || m == Message::kRButtonDown || m == Message::kMButtonDown;
}

inline bool IsMouseButtonMessage(Message m) {
  switch (m) {
    case Message::kLButtonDown: case Message::kLButtonUp: case Message::kRButtonDown:
    case Message::kRButtonUp: case Message::kMButtonDown: case Message::kMButtonUp:
      return true;
    default:
      return false;
  }
}

class IEvents {
 public:
  virtual ~IEvents() = default;
  // True when a message waits; collects the system's pending input first.
  virtual bool Peek() = 0;
  // Removes the first waiting message; false when none waits.
  virtual bool Get(Event& out) = 0;
  // Appends a message (posting to the main window, or the quit message); any thread may post,
  // and a post wakes a Wait in progress.
  virtual void Post(Event e) = 0;
  // Returns once a message waits, `descriptor` (unless -1) can be read, or `timeoutMs` have
  // passed on the clock; at once when a message waits already or the time-out is 0.
  virtual void Wait(uint32_t timeoutMs, int descriptor) = 0;
  // Removes the first waiting mouse-button message; false when there is none.
  virtual bool RemovePendingMouseButton() = 0;
  // Whether a mouse button has gone down in a message that waits, leaving it where it is.
  virtual bool HasPendingButtonPress() = 0;
  // Drops everything waiting (a new window starts with an empty queue).
  virtual void Clear() = 0;
};

IEvents& GetEvents();
// Installs an events backend (nullptr puts the real one back). The caller keeps ownership.
void SetEvents(IEvents* events);

}  // namespace platform
