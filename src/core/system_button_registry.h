// How the core declares its system buttons from section "system button" of the settings (the
// twenty built-in buttons, then "sub menu%d"), puts each on its window, and fires the one that
// a click finds under the cursor.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/windows/system_button.h"

class ConfigSection;
class UWindowManager;

// Results of RegisterSystemButton.
enum SystemButtonRegistration : int {
  kButtonKeyMissing = -1,   // nothing created
  kButtonRegistered = 0,    // created (unless its picture failed) and put on its window
  kButtonMalformed = 1,     // not five items, or a window name under four characters; logged
  kButtonWithoutWindow = 2, // created and kept, but on no window: never drawn nor hovered
};

struct SystemButtonDeclaration {
  const char16_t* key;
  int32_t id;
};

// The built-in buttons in the order they are registered: a later one is drawn over an earlier
// one and wins the hover where they overlap.
extern const SystemButtonDeclaration kSystemButtonTable[20];

// The id of sub-menu button n (1, 2, ...): n - 1 with the top bit set.
constexpr int32_t SubMenuButtonId(uint32_t n) { return static_cast<int32_t>(0x80000000u + n - 1); }
constexpr bool IsSubMenuButton(int32_t id) { return id < 0; }

// Reads key `name` ("picture, patterns, x, y, window") into the reused `scratch` list and
// registers the button.
int RegisterSystemButton(CSystemButtonSet& buttons, UWindowManager& windows, const ConfigSection* section,
                         const char16_t* name, int32_t id, SystemButtonHandler handler,
                         std::vector<std::u16string>& scratch);

// The table with the handler that `handlerOf` gives each id, then "sub menu1", "sub menu2", ...
// until the first missing key (a malformed one does not stop the series).
void RegisterSystemButtons(CSystemButtonSet& buttons, UWindowManager& windows, const ConfigSection* section,
                           const std::function<SystemButtonHandler(int32_t)>& handlerOf);

// Fires the button `hovered` names, only while it shows its hover frame: a sub-menu button goes
// to `traceSubMenu`, any other runs its handler. `hovered` becomes -1 in every case.
void FireSystemButton(const CSystemButtonSet& buttons, int32_t& hovered,
                      const std::function<void(int32_t)>& traceSubMenu);

// The trace of a sub-menu button, "sub_menu%d" with n = (id without the top bit) + 1, written to
// the debugger when the button exists and sits on a window.
void TraceSubMenu(const CSystemButtonSet& buttons, int32_t id);
