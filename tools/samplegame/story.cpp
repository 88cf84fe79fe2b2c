// The sample game's story, gvxx.dat, assembled with the script builder: the labels the engine
// jumps to ("boot" with the opening movie, "title", "demo"), a prologue of marked-up messages
// (one of them voiced) that the title's start item begins and that follows at once when no title
// screen opens, a few messages with a speaker, a choice that sets a variable, a card choice that
// branches on the card chosen, the way home with a custom map and the town map, and the end,
// which opens the museum.
#include "support/script_builder.h"
#include "tools/samplegame/sample_game.h"

bool AddStory(SampleGame& game) {
  using namespace testing_support;
  ScriptBuilder s;
  const int cleared = s.AddGlobal(u"@cleared");
  const int route = s.AddLocal(u"#route");
  s.AddLocal(u"#day");   // the information window's calendar
  s.AddLocal(u"#time");
  s.AddRegister(0, 0x102, cleared);  // the save preview's first value
  s.AddRegister(1, 0x103, route);    // and its second

  s.Label(u"boot");
  s.Command(55, {s.String(u"op")});  // the opening movie, over everything
  s.ToLabel(3, u"title");

  // Reached at start-up and again when the game returns to the title.
  s.Label(u"title");
  s.Command(55, {s.String(u"title")});

  // The title's start item jumps here; without a title screen the story goes on here at once.
  // A room with a standing picture, then messages in the window with a name, size and colour
  // markup, and one long enough to break across lines.
  s.Label(u"demo");
  s.Command(30, {s.String(u"bg_room"), 1});
  s.Command(31, {s.String(u"bu01u0010a01"), 3, kSampleBustupX, 0});  // character 1 in wear 01
  s.Command(39, {0, 0});
  s.Message(u"ここはサンプルゲームの部屋です。", u"案内人");
  s.Message(u"文字は\\b大きく\\m、\\s小さく\\m、<color ff8040>色を付けて</color>表示できます。", u"案内人",
            {u"ka0001"});
  s.Message(u"長いメッセージはウィンドウの幅に合わせて自動的に折り返され、クリックするたびに次のメッセージへ進みます。"
            u"\\n改行も入れられます。", u"\\A\\B");

  s.Move(1, LocalVar(route), MoveImm(0));
  s.Message(u"ようこそ、サンプルゲームへ。", u"案内人");
  s.Message(u"どちらへ進みますか？", u"案内人");
  s.OptionJump(0, u"right", u"右の道へ", 1);
  s.OptionJump(1, u"left", u"左の道へ", 2);
  s.Select(0);

  s.Label(u"right");
  s.Move(1, LocalVar(route), MoveImm(1));
  s.Message(u"右の道は明るい森へ続いていた。", u"案内人");
  s.ToLabel(3, u"cards");

  s.Label(u"left");
  s.Move(1, LocalVar(route), MoveImm(2));
  s.Message(u"左の道は静かな湖へ続いていた。", u"案内人");

  // Either road comes to the card choice, then home through the town (town_scene.cpp), and
  // on to "end".
  AddCardScene(s);
  AddTownScene(s);

  s.Label(u"end");
  s.OneOperand(27, 1, GlobalVar(cleared));
  s.Message(u"おしまい。");
  s.ToLabel(3, u"museum");  // the extras, whose return button leads to the title

  AddCommandScene(s);
  AddSubCommandScene(s);
  AddMovieScene(s);
  AddMuseumScene(s);
  return game.WriteFile("gvxx.dat", s.Build());
}
