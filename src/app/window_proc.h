// MainWindowProc: the main window's messages turned into engine key codes and core calls, the
// full-screen switch, the gestures and the developer monitor's records.
#pragma once

#include "core/engine_keys.h"
#include "platform/events/events.h"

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
