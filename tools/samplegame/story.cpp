// The sample game's story, gvxx.dat, assembled with the script builder: the labels the engine
// jumps to ("boot", "title", "demo"), a few messages with a speaker, a choice that sets a
// variable, and the end that returns to the title.
#include "support/script_builder.h"
#include "tools/samplegame/sample_game.h"

bool AddStory(SampleGame& game) {
  using namespace testing_support;
  ScriptBuilder s;
  const int cleared = s.AddGlobal(u"@cleared");
  const int route = s.AddLocal(u"#route");
  s.AddRegister(0, 0x102, cleared);  // the save preview's first value
  s.AddRegister(1, 0x103, route);    // and its second

  s.Label(u"boot");
  s.ToLabel(3, u"title");

  // Reached at start-up and again when the game returns to the title.
  s.Label(u"title");
  s.Command(55, {s.String(u"title")});

  // The title's start item jumps here.
  s.Label(u"demo");
  s.Move(1, LocalVar(route), MoveImm(0));
  s.Message(u"ようこそ、サンプルゲームへ。", u"案内人");
  s.Message(u"どちらへ進みますか？", u"案内人");
  s.OptionJump(0, u"right", u"右の道へ", 1);
  s.OptionJump(1, u"left", u"左の道へ", 2);
  s.Select(0);

  s.Label(u"right");
  s.Move(1, LocalVar(route), MoveImm(1));
  s.Message(u"右の道は明るい森へ続いていた。", u"案内人");
  s.ToLabel(3, u"end");

  s.Label(u"left");
  s.Move(1, LocalVar(route), MoveImm(2));
  s.Message(u"左の道は静かな湖へ続いていた。", u"案内人");

  s.Label(u"end");
  s.OneOperand(27, 1, GlobalVar(cleared));
  s.Message(u"おしまい。");
  s.Plain(0);

  AddCommandScene(s);
  return game.WriteFile("gvxx.dat", s.Build());
}
