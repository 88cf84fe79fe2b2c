// The sample game's gvxx.ini and the gvxx.cfg sections of the start-up: default font, log, main
// window size and save thumbnail, window colour, default volumes, wears and the free-sight screen.
#include "support/startup_file_builder.h"
#include "tools/samplegame/sample_game.h"

// Writes gvxx.ini at once, but only collects the gvxx.cfg settings in game.config, which is shared
// with the other parts and written after they have added theirs. Its result therefore tells
// whether the ini file was written and says nothing about gvxx.cfg. Values are passed as text,
// including numbers and lists.
bool AddStartupAndSettings(SampleGame& game) {
  testing_support::StartupFileBuilder ini;
  ini.appId = u"GVXXSAMPLE";
  ini.title = u"GVXX サンプル";
  ini.givenName = u"太郎";
  ini.familyName = u"山田";
  ini.backlogScrollStep = 3;
  ini.screenMode = 1;
  ini.cursorHideMs = 3000;
  // Leaving here keeps game.config untouched when the ini file cannot be written.
  if (!game.WriteFile("gvxx.ini", ini.Bytes())) return false;

  game.config.Line(u"; gvxx sample game settings");
  game.config.Section(u"default font")
      .Key(u"size", u"20")
      .Key(u"width", u"22")
      .Key(u"height", u"26")
      .Key(u"line length", u"30")
      .Key(u"weight", u"400")
      .Key(u"fontface", u"ＭＳ ゴシック")
      .Key(u"eudcfontface", u"gaiji.ttf");
  game.config.Section(u"log").Key(u"name", u"gvxx.log").Key(u"level", u"debug");
  // A ratio of 0.2 makes 160 x 120 of the 800 x 600 window, the same fifth that the thumbnail
  // masks of the scene and standing pictures use.
  game.config.Section(u"main window").Key(u"width", u"800").Key(u"height", u"600").Key(u"thumbnail ratio", u"0.2");
  game.config.Section(u"message window").Key(u"bg color", u"0x80000000");
  game.config.Section(u"default volume")
      .Key(u"bgm", u"0.8")
      .Key(u"attenuated bgm", u"0.5")
      .Key(u"se", u"0.8")
      .Key(u"bgs", u"0.6")
      .Key(u"voice", u"1.0")
      .Key(u"bgv", u"0.6");
  // Character 1 lists wears 0 and 1 because AddStandingPictures draws both.
  game.config.Section(u"bustup setting")
      .Key(u"ch1 max wear no", u"2")
      .Key(u"ch1 displayed wear", u"0, 1")
      .Key(u"ch1 nude", u"0")
      .Key(u"ch2 max wear no", u"1")
      .Key(u"ch2 displayed wear", u"0")
      .Key(u"ch2 nude", u"0");
  game.config.Section(u"free-sight screen")
      .Key(u"mode", u"1")
      .Key(u"fixed position", u"600, 750, 900")
      .Key(u"fixed position01a", u"600, 760, 900");
  return true;
}
