// The process-wide play-state word and its stored copy: which windows are hidden, skip, auto,
// the museum replay, the open system screen and the off-screen thumbnail drawing.
#pragma once

#include <cstdint>
#include <functional>

struct PlayFlags {
  uint32_t current = 0;
  // The word to return to after an interruption (a choice, a mode, a system screen).
  uint32_t stored = 0;
};

constexpr uint32_t kPlayWindowsHidden = 0x1;
constexpr uint32_t kPlaySkip = 0x2;
constexpr uint32_t kPlayAuto = 0x4;
constexpr uint32_t kPlayReplay = 0x8;
// Bits 4 to 7 hold the SystemScreenId of the open screen (16, 32, ... 112), 0 for none.
constexpr uint32_t kPlayScreenMask = 0xF0;
constexpr uint32_t kPlayThumbnail = 0x40000000;

// Created zero on first use and kept for the whole process.
PlayFlags& GetPlayFlags();
// Puts both words back to 0, as at process start (tests start from a clean state with it).
void ResetPlayFlags();

// The tests that the rest of the engine makes on the current word's low byte.
inline bool IsScreenOpen(uint32_t word) { return (word & 0xFF) >= 16; }
inline uint32_t OpenScreenId(uint32_t word) { return word & kPlayScreenMask; }
// Nothing but the replay bit is set.
inline bool OnlyReplayFlag(uint32_t word) { return (word & 0xF7) == 0; }
// The windows are shown and no screen is open.
inline bool WindowsShownNoScreen(uint32_t word) { return (word & 0xF1) == 0; }

// Opens a system screen by its SystemScreenId for the parts below the core that offer one (the
// museum's standing-picture viewer switches to the dress or the free-sight screen): setting the
// screen bits alone would leave the game waiting on a screen that is not there. The core
// installs the opener while it lives; without one nothing opens.
using SystemScreenOpener = std::function<bool(int32_t screen)>;
void SetSystemScreenOpener(SystemScreenOpener opener);
// False when no opener is installed or the screen did not open.
bool RequestSystemScreen(int32_t screen);
