// The sample game's gvxx.dat loads and plays: the opening movie, the title, messages, the choice,
// the card choice and the end.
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
      if (i != 2) EXPECT_EQ(std::u16string(script.GetSpeakerName(rec.speaker)), u"案内人");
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
    ASSERT_EQ(Fetch(), ScriptOpcode::Message);
    ASSERT_TRUE(script.ReferMessage(rec));
    EXPECT_EQ(std::u16string(script.GetMessageText(rec.message)), u"おしまい。");
    ASSERT_EQ(Fetch(), ScriptOpcode::End);
    EXPECT_EQ(*script.ReferRegister(0), static_cast<int32_t>(choice + 1));
  }
  EXPECT_TRUE(boxes.dialogs.boxes.empty());
}
