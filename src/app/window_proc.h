// MainWindowProc: the main window's messages turned into engine key codes and core calls, the
// full-screen switch, the gestures and the developer monitor's records.
#pragma once

#include "platform/events/events.h"

// Engine key codes handed to the core's button entry.
enum EngineKey : int {
  kKeyConfirm = 65,
  kKeyCancel = 66,
  kKeyCtrl = 67,
  kKeyShift = 88,
  kKeyBack = 81,
  kKeyV = 86,
  kKeyMiddle = 90,
  kKeyPageUp = 60,
  kKeyPageDown = 62,
  kKeyLeft = 76,
  kKeyUp = 85,
  kKeyRight = 82,
  kKeyDown = 68,
  kGestureLeft = 114,
  kGestureRight = 115,
  kGestureUp = 117,
  kGestureDown = 118,
};

// The private message that switches between window and full screen (both parameters 0).
constexpr platform::Message kFullScreenToggleMessage = platform::Message::kApp;

// Every handled message returns 0; the others get the default handling.
int MainWindowProc(const platform::Event& e);
int DefaultWindowProc(const platform::Event& e);

// Sends a message to the main window at once (nothing when there is no window).
int SendToMainWindow(const platform::Event& e);

void BeginMouseGesture(int code, int x, int y);
void EndMouseGesture(int code, int x, int y);
// The engine key of a drag by dx, dy: the button's own code below 16 pixels, else a direction.
int GestureKey(int buttonCode, int dx, int dy);
// The engine key of a key-down message; 0 when the key goes nowhere.
int EngineKeyOf(int virtualKey);

// Forgets the gesture start and the previous mouse position (a new window).
void ResetWindowProcState();
