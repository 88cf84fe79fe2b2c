// The sample game's way home, label "town": after the card choice the street shows
// the custom map's two button layers and asks where to stop; the button clicked sets "#spot" and
// the story says where the player rested. Then the town map opens: an event icon clicked sets
// "#event" and the story tells of it, "next time" leaves it at -1 and the story says so.
#include "support/script_builder.h"
#include "tools/samplegame/sample_game.h"

void AddTownScene(testing_support::ScriptBuilder& s) {
  using testing_support::Imm;
  using testing_support::LocalVar;
  const int spot = s.AddLocal(u"#spot");
  const int event = s.AddLocal(u"#event");
  for (const char16_t* name : {u"#shop", u"#shrine", u"#closed"}) s.AddLocal(name);  // the map's events

  s.Label(u"town");
  s.Command(30, {s.String(u"bg_street"), 1});
  for (const SampleSpot& b : SampleSpots()) s.Command(31, {s.String(b.picture), 160, b.x, b.y});
  s.Command(39, {0, 0});
  s.Message(u"帰りにどこかへ寄りましょう。", u"案内人");
  s.Command(55, {s.String(u"custom map")});
  s.Command(30, {s.String(u"bg_street"), 1});  // the buttons go
  s.Command(39, {0, 0});
  s.TwoOperand(17, 0, LocalVar(spot), Imm(2));
  s.ToOffset(5, u"lake");
  s.Label(u"forest");
  s.Message(u"森の小屋で一休みした。", u"案内人");
  s.ToLabel(3, u"town map");
  s.Label(u"lake");
  s.Message(u"湖の桟橋で一休みした。", u"案内人");

  s.Label(u"town map");
  s.Command(55, {s.String(u"map")});
  s.Command(30, {s.String(u"bg_room"), 1});
  s.Command(39, {0, 0});
  s.TwoOperand(17, 0, LocalVar(event), Imm(1));
  s.ToOffset(5, u"shop");
  s.TwoOperand(17, 0, LocalVar(event), Imm(2));
  s.ToOffset(5, u"shrine");
  s.Label(u"next time");
  s.Message(u"町はまた今度歩くことにした。", u"案内人");
  s.ToLabel(3, u"end");
  s.Label(u"shop");
  s.Message(u"店で町の話を聞いた。", u"案内人");
  s.ToLabel(3, u"end");
  s.Label(u"shrine");
  s.Message(u"神社でお参りをした。", u"案内人");
  s.ToLabel(3, u"end");
}
