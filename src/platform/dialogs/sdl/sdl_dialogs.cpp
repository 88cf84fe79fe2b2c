// Message boxes through SDL; without a display the box is written to stderr and answered
// with its first button.
#include <SDL.h>

#include <cstdio>

#include "platform/dialogs/dialogs.h"
#include "platform/text/text.h"

namespace platform {
namespace {

class SdlDialogs final : public IDialogs {
 public:
  BoxAnswer MessageBox(void* owner, const std::u16string& text, const std::u16string& caption,
                       BoxButtons buttons, BoxIcon icon) override {
    std::string t = text::ToUtf8(text);
    std::string c = text::ToUtf8(caption);
    SDL_MessageBoxButtonData okButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"}};
    SDL_MessageBoxButtonData yesNoButtons[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "はい"},
                                               {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "いいえ"}};
    SDL_MessageBoxData data{};
    data.flags = icon == BoxIcon::Error     ? SDL_MESSAGEBOX_ERROR
                 : icon == BoxIcon::Warning ? SDL_MESSAGEBOX_WARNING
                                            : SDL_MESSAGEBOX_INFORMATION;
    data.window = static_cast<SDL_Window*>(owner);
    data.title = c.c_str();
    data.message = t.c_str();
    if (buttons == BoxButtons::YesNo) {
      data.numbuttons = 2;
      data.buttons = yesNoButtons;
    } else {
      data.numbuttons = 1;
      data.buttons = okButtons;
    }
    int pressed = -1;
    bool haveDisplay = SDL_getenv("DISPLAY") || SDL_getenv("WAYLAND_DISPLAY");
    if (haveDisplay && SDL_ShowMessageBox(&data, &pressed) == 0) {
      if (buttons == BoxButtons::YesNo) return pressed == 1 ? BoxAnswer::Yes : BoxAnswer::No;
      return BoxAnswer::Ok;
    }
    std::fprintf(stderr, "[%s] %s\n", c.c_str(), t.c_str());
    return buttons == BoxButtons::YesNo ? BoxAnswer::Yes : BoxAnswer::Ok;
  }
};

IDialogs* g_override = nullptr;

}  // namespace

IDialogs& GetDialogs() {
  static SdlDialogs real;
  return g_override ? *g_override : real;
}

void SetDialogs(IDialogs* dialogs) { g_override = dialogs; }

}  // namespace platform
