// Helpers of the window tests: a button hit inside a rectangle, a concrete window, and the
// system parameters' cursor and dirty rectangle put back after each test.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock/manual/manual_clock.h"
#include "settings/system_parameter.h"
#include "ui/windows/window_with_system_buttons.h"

// Hit where left <= x < right and top <= y < bottom; records its draws.
class RectButton : public CSystemButton {
 public:
  RectButton(int32_t buttonId, int32_t l, int32_t t, int32_t r, int32_t b, std::vector<int32_t>* drawLog = nullptr)
      : CSystemButton(buttonId), left(l), top(t), right(r), bottom(b), log(drawLog) {}
  void UpdateHover(UDIB&, UDIB&, int32_t* hovered, int32_t x, int32_t y) override {
    if (left <= x && x < right && top <= y && y < bottom) *hovered = id;
  }
  void Draw(UDIB&, int32_t, int32_t) override {
    if (log) log->push_back(id);
  }
  int32_t left, top, right, bottom;
  std::vector<int32_t>* log;
};

class TestWindow : public IWindowWithSystemButtons {
 public:
  bool LoadImage(const char16_t*) override { return true; }
  void Draw(UDIB&, int32_t, int32_t) override {}
  void UpdateFrame(UDIB&, UDIB&) override {}
  UDIB& Picture() { return image; }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& sp = GetSystemParameter();
    savedMouseX = sp.mouseX;
    savedMouseY = sp.mouseY;
    savedDirty = sp.dirtyRect;
    sp.dirtyRect = {10000, 10000, -10000, -10000};
  }
  void TearDown() override {
    auto& sp = GetSystemParameter();
    sp.mouseX = savedMouseX;
    sp.mouseY = savedMouseY;
    sp.dirtyRect = savedDirty;
  }
  static void MoveCursor(int x, int y) {
    GetSystemParameter().mouseX = x;
    GetSystemParameter().mouseY = y;
  }
  static bool DirtyTouched() { return GetSystemParameter().dirtyRect.right > -10000; }

  platform::ScopedManualClock clock{5000};
  int savedMouseX = 0, savedMouseY = 0;
  CSystemParameter::DirtyRect savedDirty;
  UDIB frame, back;
};
