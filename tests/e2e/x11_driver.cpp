// The test's own X client.
#include "x11_driver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <algorithm>
#include <thread>

namespace e2e {
namespace {

// Finds windows, reads the screen and sends input over one Xlib connection. Open makes the
// connection and looks up the XTest calls at run time, so it must succeed before a search or
// request. Windows are found by walking the tree down from the root and comparing titles; the
// waits poll that search, or the input focus, until a deadline. Raise, Warp, Press and Click end
// in XSync, so the server has processed their requests when they return.
Display* D(void* p) { return static_cast<Display*>(p); }

// A window the driver looks at may go away at any time; the request then fails harmlessly.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// Reads at most 1024 units of 32 bits, 4096 bytes. A missing property, another type than
// UTF8_STRING or a vanished window gives an empty title.
std::string TitleOf(Display* d, Window w) {
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return title;
}

// Depth first, so a window placed inside another one is found too. A child that isn't viewable is
// skipped with its whole subtree, since nothing below it can be on the screen.
Window FindMapped(Display* d, Window parent, const std::string& title) {
  Window root, up, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, parent, &root, &up, &children, &n)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < n && !found; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
    if (TitleOf(d, children[i]) == title) found = children[i];
    if (!found) found = FindMapped(d, children[i], title);
  }
  if (children) XFree(children);
  return found;
}

}  // namespace

XDriver::~XDriver() {
  // The display closes first: XTest hooks its own clean-up into the connection, and that code must
  // still be loaded when it runs.
  if (display_) XCloseDisplay(D(display_));
  if (xtst_) dlclose(xtst_);
}

bool XDriver::Open(const std::string& display) {
  display_ = XOpenDisplay(display.c_str());
  if (!display_) return false;
  // Xlib's default handler ends the process on an error such as BadWindow. The replacement holds
  // for the whole process, not just this connection.
  XSetErrorHandler(IgnoreError);
  xtst_ = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
  // A missing library doesn't fail Open; only CanSendInput tells.
  if (xtst_) {
    using QueryFn = int (*)(Display*, int*, int*, int*, int*);
    auto query = reinterpret_cast<QueryFn>(dlsym(xtst_, "XTestQueryExtension"));
    int a, b, c, e;
    // The library alone isn't enough: the server must offer the extension as well.
    if (query && query(D(display_), &a, &b, &c, &e)) {
      fakeKey_ = reinterpret_cast<decltype(fakeKey_)>(dlsym(xtst_, "XTestFakeKeyEvent"));
      fakeButton_ = reinterpret_cast<decltype(fakeButton_)>(dlsym(xtst_, "XTestFakeButtonEvent"));
    }
    // CanSendInput looks at fakeKey_ alone, so it is cleared unless both calls were found.
    if (!fakeKey_ || !fakeButton_) fakeKey_ = nullptr;
  }
  return true;
}

// The search runs at least once, even with a zero time-out.
unsigned long XDriver::WaitForWindow(const std::string& title, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  do {
    Window w = FindMapped(D(display_), DefaultRootWindow(D(display_)), title);
    if (w) return w;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < end);
  return 0;
}

bool XDriver::WaitWindowGone(const std::string& title, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  do {
    if (!FindMapped(D(display_), DefaultRootWindow(D(display_)), title)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

bool XDriver::WaitForFocus(unsigned long window, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  do {
    Window focus;
    int revert;
    XGetInputFocus(D(display_), &focus, &revert);
    if (focus == window) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

bool XDriver::Capture(unsigned long window, XImageCopy& out) {
  // What the screen shows of the window: its part of the root window, cut to the screen.
  Display* d = D(display_);
  XWindowAttributes a, root;
  int x, y;
  if (!XGetWindowAttributes(d, window, &a) || !XGetWindowAttributes(d, DefaultRootWindow(d), &root) ||
      !Origin(window, x, y))
    return false;
  // A 200 pixel wide window at x = -50 gives left 0 and right 150: the copy is 150 wide, and its
  // column 0 is the window's column 50.
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min(x + a.width, root.width), bottom = std::min(y + a.height, root.height);
  if (right <= left || bottom <= top) return false;
  // Reading the root includes whatever covers the window. A rectangle reaching off the root would
  // be refused, hence the cut above.
  XImage* image = XGetImage(d, DefaultRootWindow(d), left, top, right - left, bottom - top, AllPlanes, ZPixmap);
  if (!image) return false;
  out.width = right - left;
  out.height = bottom - top;
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int row = 0; row < out.height; ++row)
    for (int col = 0; col < out.width; ++col)
      out.pixels[static_cast<std::size_t>(row) * out.width + col] = XGetPixel(image, col, row) & 0xFFFFFF;
  XDestroyImage(image);
  return true;
}

bool XDriver::Origin(unsigned long window, int& x, int& y) {
  Window child;
  return XTranslateCoordinates(D(display_), window, DefaultRootWindow(D(display_)), 0, 0, &x, &y, &child);
}

void XDriver::Raise(unsigned long window) {
  XRaiseWindow(D(display_), window);
  XSync(D(display_), False);
}

void XDriver::Warp(unsigned long window, int x, int y) {
  XWarpPointer(D(display_), None, window, 0, 0, 0, 0, x, y);
  XSync(D(display_), False);
}

bool XDriver::Pointer(int& rootX, int& rootY) {
  Window root, child;
  int wx, wy;
  unsigned int mask;
  return XQueryPointer(D(display_), DefaultRootWindow(D(display_)), &root, &child, &rootX, &rootY, &wx, &wy, &mask);
}

bool XDriver::Press(const char* keysym, bool down) {
  if (!fakeKey_) return false;
  // An unknown name or a key missing from the keyboard map gives code 0. Only the key itself is
  // sent, with no Shift: "a" and "A" press the same key.
  KeyCode code = XKeysymToKeycode(D(display_), XStringToKeysym(keysym));
  if (!code) return false;
  fakeKey_(display_, code, down ? True : False, 0);
  XSync(D(display_), False);
  return true;
}

bool XDriver::Tap(const char* keysym) { return Press(keysym, true) && Press(keysym, false); }

bool XDriver::Click(int button) {
  if (!fakeButton_) return false;
  // Both events go out with no delay and before the one XSync, so the release can already be
  // waiting when the program handles the press.
  fakeButton_(display_, static_cast<unsigned>(button), True, 0);
  fakeButton_(display_, static_cast<unsigned>(button), False, 0);
  XSync(D(display_), False);
  return true;
}

void XDriver::Sync() { XSync(D(display_), False); }

}  // namespace e2e
