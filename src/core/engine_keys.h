// The engine key codes: what the window procedure turns keys, buttons and gestures into, and
// what the core's input dispatch reads.
#pragma once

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
