// The system-button declarations of the settings, their windows, and the firing of a click.
#include "core/system_button_registry.h"

#include "diagnostics/log_file.h"
#include "platform/debugger/debugger.h"
#include "platform/text/text.h"
#include "settings/configuration.h"
#include "ui/windows/window_manager.h"

// Turns entries of the settings into buttons and later answers a click on one of them.
// RegisterSystemButtons walks this table and then the numbered sub-menu keys, handing each to
// RegisterSystemButton, which parses the entry, creates the button in the set and attaches it to a
// window found by name. FireSystemButton looks the hovered id up in that same set and either runs
// the stored handler or passes the id on as a sub-menu. The sign of the id separates the two
// families, sub-menu ids being negative.
const SystemButtonDeclaration kSystemButtonTable[20] = {
    {u"skip", kButtonSkip},
    {u"auto", kButtonAuto},
    {u"voice", kButtonVoice},
    {u"view up", kButtonViewUp},
    {u"view middle", kButtonViewMiddle},
    {u"view down", kButtonViewDown},
    {u"quick save", kButtonQuickSave},
    {u"quick load", kButtonQuickLoad},
    {u"save", kButtonSave},
    {u"load", kButtonLoad},
    {u"config", kButtonConfig},
    {u"status", kButtonStatus},
    {u"log", kButtonBackLog},
    {u"dress", kButtonDress},
    {u"view", kButtonView},
    {u"auto ex", kButtonAutoEx},
    {u"cut in", kButtonCutIn},
    {u"hold menu", kButtonHoldMenu},
    {u"hold info", kButtonHoldInfo},
    {u"hold levelmeter", kButtonHoldLevelMeter},
};

int RegisterSystemButton(CSystemButtonSet& buttons, UWindowManager& windows, const ConfigSection* section,
                         const char16_t* name, int32_t id, SystemButtonHandler handler,
                         std::vector<std::u16string>& scratch) {
  // The list still holds the items of the previous key, and the count below must be of this key
  // alone.
  scratch.clear();
  if (!GetConfigStringList(section, name, scratch)) return kButtonKeyMissing;
  // The count is tested first so that item 4 exists, and its length so that the four-character
  // loop below stays inside it.
  if (scratch.size() != 5 || scratch[4].size() < 4) {
    GetLog().Print(kLogCritical, u"パラメータの数が足りません'%s'\n", name);
    return kButtonMalformed;
  }
  const uint32_t frames = StrToUL32(scratch[1].c_str(), nullptr, 0);
  const int32_t x = StrToL32(scratch[2].c_str(), nullptr, 0);
  const int32_t y = StrToL32(scratch[3].c_str(), nullptr, 0);
  // A picture that fails leaves no button; the window below is still looked up.
  CSystemButton* button = buttons.Create(scratch[0].c_str(), id, std::move(handler), x, y, frames);

  // Only the first four characters of the window name count, each cut to its low byte; the fifth
  // element stays zero and ends the string. "mainwindow" would look up "main".
  char letters[5] = {};
  for (int i = 0; i < 4; ++i) letters[i] = static_cast<char>(scratch[4][i] & 0xFF);
  IWindowWithSystemButtons* window = windows.FindByName(letters);
  if (!window) return kButtonWithoutWindow;
  window->AddSystemButton(button);
  return kButtonRegistered;
}

void RegisterSystemButtons(CSystemButtonSet& buttons, UWindowManager& windows, const ConfigSection* section,
                           const std::function<SystemButtonHandler(int32_t)>& handlerOf) {
  // One list serves all the calls, so its storage can be reused from key to key.
  std::vector<std::u16string> scratch;
  for (const SystemButtonDeclaration& d : kSystemButtonTable)
    RegisterSystemButton(buttons, windows, section, d.key, d.id, handlerOf ? handlerOf(d.id) : nullptr, scratch);
  // Ids run out long before n does; the bound only keeps the loop finite.
  for (uint32_t n = 1; n <= 0x7FFFFFFFu; ++n) {
    // The first key is "sub menu1", with id 0x80000000. The last n the bound allows would give -2,
    // so no sub-menu button takes -1, the value FireSystemButton leaves for no hover. These
    // buttons get no handler because FireSystemButton sends their ids to `traceSubMenu`.
    const std::u16string key = platform::text::Format(u"sub menu%d", static_cast<int>(n));
    if (RegisterSystemButton(buttons, windows, section, key.c_str(), SubMenuButtonId(n), nullptr, scratch) ==
        kButtonKeyMissing)
      break;
  }
}

void FireSystemButton(const CSystemButtonSet& buttons, int32_t& hovered,
                      const std::function<void(int32_t)>& traceSubMenu) {
  const int32_t id = hovered;
  CSystemButton* button = buttons.Find(id);
  if (button && button->GetFrame() == kButtonHovered) {
    if (IsSubMenuButton(id)) {
      if (traceSubMenu) traceSubMenu(id);
    } else if (SystemButtonHandler handler = buttons.FindHandler(id)) {
      // An id with an empty handler does nothing, as when RegisterSystemButtons was given no
      // `handlerOf`.
      handler();
    }
  }
  // Done after the handler has run, so a value the handler puts into `hovered` is overwritten as
  // well.
  hovered = -1;
}

void TraceSubMenu(const CSystemButtonSet& buttons, int32_t id) {
  CSystemButton* button = buttons.Find(id);
  if (!button || !button->GetOwnerWindow()) return;
  // Undoes SubMenuButtonId: id 0x80000002 gives 2 + 1 = 3 and the trace "sub_menu3", with an
  // underscore where the settings key has a blank.
  const uint32_t n = (static_cast<uint32_t>(id) & 0x7FFFFFFFu) + 1;
  platform::GetDebugger().Output(platform::text::Format(u"sub_menu%d", static_cast<int>(n)));
}
