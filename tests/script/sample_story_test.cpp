// The sample game's gvxx.dat loads and plays: the opening movie, the title, messages, the choice,
// the card choice, the way home through the custom map and the town map, and the end.
#include "script/script.h"
#include "script_fixture.h"
#include "tools/samplegame/sample_game.h"

TEST_F(ScriptTest, SampleStoryPlaysThroughEitherRoute) {
  SampleGame game;
  game.folder = dir.Path();
  ASSERT_TRUE(AddStory(game));
  ASSERT_TRUE(script.Init());
  for (unsigned choice : {0u, 1u}) {
    SCOPED_TRACE(choice);
    script.Reset();
    for (const char16_t* sub : {u"op", u"title"}) {  // the opening movie, then the title
      ASSERT_EQ(Fetch(), ScriptOpcode::System);
      EXPECT_EQ(std::u16string(script.GetString(script.GetFrameSlot(1))), sub);
    }
    // Where the title's start item begins: the prologue's room and its three messages, then
    // two more up to the choice.
    ASSERT_EQ(script.LabelJump(u"demo"), 0);
    ASSERT_EQ(Fetch(), ScriptOpcode::Image);
    ASSERT_EQ(Fetch(), ScriptOpcode::ImageAt);  // the standing picture
    ASSERT_EQ(Fetch(), ScriptOpcode::Transition);
    MessageRecord rec;
    for (int i = 0; i < 5; ++i) {
      ASSERT_EQ(Fetch(), ScriptOpcode::Message);
      ASSERT_TRUE(script.ReferMessage(rec));
      if (i != 2) {
        EXPECT_EQ(std::u16string(script.GetSpeakerName(rec.speaker)), u"案内人");
      }
    }
    ASSERT_EQ(Fetch(), ScriptOpcode::Select);
    ASSERT_EQ(script.GetOptionCount(), 2);
    ASSERT_EQ(script.DoOptionIndex(choice), 0);
    ASSERT_EQ(Fetch(), ScriptOpcode::Message);
    EXPECT_EQ(*script.ReferRegister(1), static_cast<int32_t>(choice + 1));
    // The card choice: its question, then the cards of register 2's mask; the card chosen
    // (the sun on one road, the moon on the other) picks the message that follows.
    ASSERT_EQ(Fetch(), ScriptOpcode::Message);
    ASSERT_EQ(Fetch(), ScriptOpcode::System);
    EXPECT_EQ(std::u16string(script.GetString(script.GetFrameSlot(1))), u"target");
    ASSERT_NE(script.ReferRegister(2), nullptr);
    EXPECT_EQ(*script.ReferRegister(2), 7);
    *script.ReferRegister(2) = static_cast<int32_t>(choice + 1);
    ASSERT_EQ(Fetch(), ScriptOpcode::Message);
    ASSERT_TRUE(script.ReferMessage(rec));
    EXPECT_EQ(std::u16string(script.GetMessageText(rec.message)),
              choice == 0 ? u"太陽のカードが背中を押してくれる。" : u"月のカードが静かに見守ってくれる。");
    // The way home: the street with the custom map's two buttons and its question.
    ASSERT_EQ(Fetch(), ScriptOpcode::Image);
    ASSERT_EQ(Fetch(), ScriptOpcode::ImageAt);
    ASSERT_EQ(Fetch(), ScriptOpcode::ImageAt);
    ASSERT_EQ(Fetch(), ScriptOpcode::Transition);
    ASSERT_EQ(Fetch(), ScriptOpcode::Message);
    ASSERT_EQ(Fetch(), ScriptOpcode::System);
    EXPECT_EQ(std::u16string(script.GetString(script.GetFrameSlot(1))), u"custom map");
    // What the player picks: the lake (2) after the first road, the forest (1) after the second;
    // on the map an event (1, the shop) after the first, "next time" (-1) after the second.
    const struct {
      int32_t spot, event;
      const char16_t *rested, *told;
    } picked[] = {{2, 1, u"湖の桟橋で一休みした。", u"店で町の話を聞いた。"},
                  {1, -1, u"森の小屋で一休みした。", u"町はまた今度歩くことにした。"}};
    *script.ReferVariable(u"#spot") = picked[choice].spot;
    ASSERT_EQ(Fetch(), ScriptOpcode::Image);
    ASSERT_EQ(Fetch(), ScriptOpcode::Transition);
    ASSERT_EQ(Fetch(), ScriptOpcode::Message);
    ASSERT_TRUE(script.ReferMessage(rec));
    EXPECT_EQ(std::u16string(script.GetMessageText(rec.message)), picked[choice].rested);
    ASSERT_EQ(Fetch(), ScriptOpcode::System);
    EXPECT_EQ(std::u16string(script.GetString(script.GetFrameSlot(1))), u"map");
    *script.ReferVariable(u"#event") = picked[choice].event;
    ASSERT_EQ(Fetch(), ScriptOpcode::Image);
    ASSERT_EQ(Fetch(), ScriptOpcode::Transition);
    ASSERT_EQ(Fetch(), ScriptOpcode::Message);
    ASSERT_TRUE(script.ReferMessage(rec));
    EXPECT_EQ(std::u16string(script.GetMessageText(rec.message)), picked[choice].told);
    ASSERT_EQ(Fetch(), ScriptOpcode::Message);
    ASSERT_TRUE(script.ReferMessage(rec));
    EXPECT_EQ(std::u16string(script.GetMessageText(rec.message)), u"おしまい。");
    ASSERT_EQ(Fetch(), ScriptOpcode::System);  // the museum; a museum that cannot open ends
    EXPECT_EQ(std::u16string(script.GetString(script.GetFrameSlot(1))), u"museum");
    ASSERT_EQ(Fetch(), ScriptOpcode::End);
    EXPECT_EQ(*script.ReferRegister(0), static_cast<int32_t>(choice + 1));
  }
  EXPECT_TRUE(boxes.dialogs.boxes.empty());
}
