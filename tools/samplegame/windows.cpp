// The sample game's message window: its picture, a four-frame prompt icon, a cut-in icon and
// the "message window" layout that places them and sets the typing speed.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/samplegame/sample_game.h"

bool AddWindows(SampleGame& game) {
  // White, so that the player's window colour alone gives the window its look.
  const std::string window = StripBmp(760, 150, {{255, 255, 255}});
  const std::string prompt = StripBmp(16, 16, {{255, 255, 255}, {200, 200, 255}, {140, 140, 255}, {200, 200, 255}});
  const std::string cutIn = StripBmp(24, 12, {{90, 90, 90}, {255, 200, 60}});
  game.config.Section(u"message window")
      .Key(u"base window", u"mesg_window")
      .Key(u"text", u"40, 44, 680, 96")
      .Key(u"name", u"30, 10, 300, 26")
      .Key(u"name color", u"0xFFFFE080")
      .Key(u"unagashi icon", u"mesg_prompt")
      .Key(u"unagashi pos", u"720, 120")
      .Key(u"unagashi info", u"0, 0, 0, 4")
      .Key(u"unagashi speed", u"150")
      .Key(u"cut-in icon", u"mesg_cutin")
      .Key(u"cut-in pos", u"720, 8")
      .Key(u"base speed", u"10");
  return game.WriteFile("graphics/system/mesg_window.bmp", window) &&
         game.WriteFile("graphics/system/mesg_prompt.bmp", prompt) &&
         game.WriteFile("graphics/system/mesg_cutin.bmp", cutIn);
}
