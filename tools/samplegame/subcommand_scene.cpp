// The sample game's sub-command scene: the label "subcommands" fades into a street with a
// cross-fade, shows two messages together as a sync group, sets the layer-action level, pans a
// voice, keeps and restores the play flags, draws a random number and returns to the title.
#include "support/script_builder.h"
#include "tools/samplegame/sample_game.h"

void AddSubCommandScene(testing_support::ScriptBuilder& s) {
  s.Label(u"subcommands");
  s.Command(30, {s.String(u"bg_street"), 1});           // the street
  s.Command(39, {2, 3});                                // cross-fade, 0.3 s
  s.Command(55, {s.String(u"ActionType2")});            // layer actions of level 2
  s.Command(55, {s.String(u"store flags")});            // skip and auto stop here
  s.Command(55, {s.String(u"pan L01")});                // voice 01 from the left
  s.Command(55, {s.String(u"random #route, 2")});       // 0 to 2
  s.Command(55, {s.String(u"sync2")});                  // the next two messages together
  s.Message(u"二つのメッセージが", u"案内人");
  s.Message(u"一緒に表示されます。", u"案内人");
  s.Command(55, {s.String(u"pan off")});
  s.Command(55, {s.String(u"restore flags")});
  s.Command(30, {s.String(u"black"), 1});
  s.Command(39, {24, 2});                               // fade, 0.2 s
  s.Plain(0);                                           // back to the title
}

void AddMovieScene(testing_support::ScriptBuilder& s) {
  s.Label(u"movies");
  s.Command(31, {s.String(u"mv_clock"), 13, 40, 30});     // a movie layer at (40, 30)
  s.Command(39, {0, 0});                                  // shown at once
  s.Command(53, {2, 0});                                  // until the layers are idle
  s.Message(u"動画のレイヤーを再生しました。", u"案内人");
  s.Command(55, {s.String(u"staffroll")});                // no such movie: skipped
  s.Command(30, {s.String(u"black"), 1});
  s.Command(39, {0, 0});
  s.Plain(0);
}
