// The sample game's command scene: the label "commands" runs each of the script's commands once
// on the game's own pictures and sounds, then returns to the title. The end-to-end tests jump to
// it and check the scene after every command.
#include "support/script_builder.h"
#include "tools/samplegame/sample_game.h"

void AddCommandScene(testing_support::ScriptBuilder& s) {
  s.Label(u"commands");
  s.Command(30, {s.String(u"bg_room"), 1});         // background
  s.Command(31, {s.String(u"ev_meeting"), 2, 40, 30});  // picture at (40, 30)
  s.Command(31, {s.String(u"bg01"), 2, 0, 6});      // a small archive picture
  s.Command(32, {1, 2});                            // swap them
  s.Command(33, {1, s.String(u"bg_street")});       // replace the background
  s.Command(34, {2, 0});                            // hide layer 2
  s.Command(34, {2, 1});                            // and show it again
  s.Command(35, {1, 7, 0, 1});                      // frame 0 of 1
  s.Command(35, {1, 4});                            // action 4
  s.Command(36, {1, 0, 0});                         // grayscale filter
  s.Command(37, {s.String(u"ev_meeting")});         // CG seen
  s.Command(38, {0, 1});                            // message window shown
  s.Command(39, {2, 5});                            // cross-fade, 0.5 s
  s.Command(40, {3, 5, s.String(u"white")});        // rule wipe
  s.Command(41, {-1});                              // stop every action
  s.Plain(42);                                      // nothing
  s.Command(43, {255, 255, 255, 1});                // one white flash
  s.Command(44, {10, s.String(u"bgm01")});          // music
  s.Command(46, {s.String(u"rain")});               // looping effect
  s.Command(47, {s.String(u"rain")});               // stopped
  s.Command(48, {s.String(u"ka_bgv01")});           // background voice
  s.Command(49, {-1});                              // every background voice stopped
  s.Command(50, {s.String(u"se01"), 0});            // one-shot effect
  s.Voices({u"ka0001"});                            // a voice
  s.Command(45, {10});                              // music faded out
  s.Command(53, {0, 5});                            // wait 0.5 s
  s.WithOperand(54, s.LabelIndex(u"commands"));     // scene seen
  s.Message(u"すべてのコマンドを実行しました。", u"案内人");  // a message, clicked on
  s.Command(38, {0, 0});                            // message window hidden
  s.Command(30, {s.String(u"black"), 1});           // black background
  s.Command(39, {0, 0});                            // shown at once
  s.Plain(0);                                       // back to the title
}
