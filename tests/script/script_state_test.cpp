// Choices, counters, read flags, the message history, variables and registers, and the script's
// blocks in the save files.
#include "script/save_stream.h"
#include "platform/text/text.h"
#include "script/script.h"
#include "script_fixture.h"

using namespace testing_support;

namespace {

// boot: two jumping choices and a select; "a" and "b" are their targets.
ScriptBuilder ChoiceStory() {
  // Register 1000 stands for kind 0x102, index 0, which is the global "@answer". The targets end
  // in different commands, Image and Nop, so the next Fetch tells which choice was taken.
  ScriptBuilder b;
  b.AddGlobal(u"@answer");
  b.AddRegister(1000, 0x102, 0);
  b.Label(u"boot");
  b.OptionJump(0, u"a", u"左へ", 11);
  b.OptionJump(1, u"b", u"右へ", 22);
  b.Select(5);
  b.Label(u"a");
  b.Plain(ScriptOpcode::Image);
  b.Label(u"b");
  b.Plain(ScriptOpcode::Nop);
  return b;
}

// Comparing two of these blocks compares all the state that a slot keeps, so tests can check at
// once that nothing changed.
std::vector<uint8_t> Saved(const CScript& s) {
  SaveWriter w;
  s.SaveState(w);
  return w.Take();
}

// The block holds three arrays, each behind its own four-byte count: counters, read flags and
// globals.
std::vector<uint8_t> SavedCommon(const CScript& s) {
  SaveWriter w;
  s.SaveCommonState(w);
  return w.Take();
}

}  // namespace

TEST_F(ScriptTest, JumpingChoicesAreRegisteredAndDecided) {
  ASSERT_TRUE(Load(ChoiceStory()));
  ASSERT_EQ(Fetch(), ScriptOpcode::Select);
  ASSERT_EQ(script.GetOptionCount(), 2);
  EXPECT_EQ(script.GetOptionKind(), 0);
  EXPECT_EQ(std::u16string(script.GetOptionText(1)), u"右へ");
  EXPECT_EQ(script.GetOptionText(2), nullptr);
  const OptionEntry& e = script.GetOptions()[1];
  EXPECT_EQ(e.reservedA, 0xFFFF);
  EXPECT_EQ(e.type, 22);
  // The label is already resolved to a code offset when the choice is registered.
  EXPECT_EQ(e.target, script.GetLabelOffset(script.FindLabel(u"b")));
  // An index outside the list returns -1 and keeps the choices, so the caller can decide again. A
  // valid one empties the list and moves the pc to the target.
  EXPECT_EQ(script.DoOptionIndex(2), -1);
  EXPECT_EQ(script.GetOptionCount(), 2);
  EXPECT_EQ(script.DoOptionIndex(1), 0);
  EXPECT_EQ(script.GetOptionCount(), 0);
  EXPECT_EQ(Fetch(), ScriptOpcode::Nop);
  // Counter 1 was counted once: the common block holds counters first.
  std::vector<uint8_t> common = SavedCommon(script);
  EXPECT_EQ(common[4 + 0], 0);
  EXPECT_EQ(common[4 + 1], 1);
}

TEST_F(ScriptTest, DecideByTypeAndCounterStopsAt255) {
  ASSERT_TRUE(Load(ChoiceStory()));
  // Counter 0 starts at 254 through the common block.
  std::vector<uint8_t> common = SavedCommon(script);
  // Byte 4 is counter 0, just after the four-byte count.
  common[4] = 254;
  SaveReader r(common);
  ASSERT_TRUE(script.LoadCommonState(r));
  // The first round raises the counter from 254 to 255 and the second leaves it there instead of
  // wrapping to 0. Reset runs the choices again but keeps the counters.
  for (int round = 0; round < 2; ++round) {
    script.Reset();
    ASSERT_EQ(Fetch(), ScriptOpcode::Select);
    EXPECT_EQ(script.GetOptionChosenCount(0), 254 + round);
    EXPECT_EQ(script.DoOptionType(33), -1);
    EXPECT_EQ(script.GetOptionCount(), 2);
    EXPECT_EQ(script.DoOptionType(11), 0);
    EXPECT_EQ(script.GetProgramCounter(), script.GetLabelOffset(script.FindLabel(u"a")));
  }
  EXPECT_EQ(SavedCommon(script)[4], 255);
  EXPECT_TRUE(Logged(u"CScript::DoOptionType : 指定されたtypeは登録されていません : 33\n"));
}

// For a value choice the target field holds a number, not an offset. Deciding writes it to the
// variable behind register 1000 and leaves the pc alone.
TEST_F(ScriptTest, ValueChoicesGoToRegister1000) {
  for (bool withRegister : {true, false}) {
    SCOPED_TRACE(withRegister);
    ScriptBuilder b;
    b.AddGlobal(u"@answer");
    if (withRegister) b.AddRegister(1000, 0x102, 0);
    b.Label(u"boot");
    b.OptionValue(0, -1, 0, 70, u"七十");
    b.OptionValue(1, -1, 0, 80, u"八十");
    b.OptionValue(2, -2, 9, 90, u"九十");  // another kind: a warning, still registered
    b.Select(0);
    b.Plain(ScriptOpcode::Nop);
    b.Write();
    CScript machine;
    ASSERT_TRUE(machine.Init());
    ASSERT_EQ(machine.Fetch(nullptr), ScriptOpcode::Select);
    ASSERT_EQ(machine.GetOptionCount(), 3);
    // The kind stays that of the first choice, -1, although the third one was registered with -2.
    EXPECT_EQ(machine.GetOptionKind(), -1);
    EXPECT_EQ(machine.GetOptions()[2].type, 9);
    EXPECT_EQ(machine.GetOptions()[2].target, 90);
    const int32_t pc = machine.GetProgramCounter();
    EXPECT_EQ(machine.DoOptionType(9), 0);
    EXPECT_EQ(machine.GetProgramCounter(), pc);
    EXPECT_EQ(machine.GetOptionCount(), 0);
    // Without the register the choice still succeeds and the list is emptied, but the value goes
    // nowhere and "@answer" stays 0.
    EXPECT_EQ(*machine.ReferVariable(u"@answer"), withRegister ? 90 : 0);
  }
  EXPECT_TRUE(Logged(u"CScript::Fetch : 登録されている選択肢と種類が異なります : [90]2\n"));
  EXPECT_TRUE(Logged(u"CScript::ReferRegister : 指定されたregist番号は登録されていません : 1000\n"));
}

TEST_F(ScriptTest, ChoiceWithNegativeTargetOrBadCounterKeepsThePc) {
  ScriptBuilder b;
  // With a single counter, the choice's counter number 7 is outside the table. Its count then
  // reads as 0, and deciding it counts nothing.
  b.choiceCounters = 1;
  b.LabelAt(u"nowhere", -5);
  b.Label(u"boot");
  b.OptionJump(7, u"nowhere", u"x");
  b.Select(0);
  b.Plain(ScriptOpcode::Nop);
  ASSERT_TRUE(Load(b));
  ASSERT_EQ(Fetch(), ScriptOpcode::Select);
  EXPECT_EQ(script.GetOptionChosenCount(0), 0);
  const int32_t pc = script.GetProgramCounter();
  // The choice is accepted and returns 0, but a negative target isn't jumped to.
  EXPECT_EQ(script.DoOptionIndex(0), 0);
  EXPECT_EQ(script.GetProgramCounter(), pc);
  // One counter at 0, one read flag at 0 and no globals. The script has no message, so the flag
  // belongs to the choice text "x": both kinds of text share one table.
  EXPECT_EQ(SavedCommon(script), (std::vector<uint8_t>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ScriptTest, OptionNeedsItsTwoFrameSlots) {
  ScriptBuilder b;
  b.callStackSlots = 2;  // S2 is slot 2: outside
  b.Label(u"boot");
  // S1 is valid, so the missing S2 is the only reason for the option to fail.
  b.Move(1, Slot(1), MoveImm(0));
  b.Option(0, 0, 0);
  ASSERT_TRUE(Load(b));
  EXPECT_EQ(Fetch(), kFetchBadOperand);
}

TEST_F(ScriptTest, HistoryKeepsTheLastFifty) {
  ScriptBuilder b;
  b.Label(u"boot");
  std::vector<int32_t> offsets;
  // Repeated texts aren't merged, so message i has index i. Odd ones have a speaker and two
  // voices, even ones only a text.
  for (int i = 0; i < 51; ++i) {
    offsets.push_back(static_cast<int32_t>(b.Offset()));
    if (i % 2)
      b.Message(u"m" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)), u"話者", {u"v1", u"v2"});
    else
      b.Message(u"n");
  }
  b.MessageRecord(4, 3, 3, {});
  ASSERT_TRUE(Load(b));
  MessageRecord rec;
  EXPECT_EQ(script.GetHistoryCount(), 0);
  EXPECT_EQ(script.ReferHistory(0, rec), nullptr);
  // Before the first message there is no current record, and false is returned instead of an empty
  // one.
  EXPECT_FALSE(script.ReferMessage(rec));
  for (int i = 0; i < 51; ++i) {
    ASSERT_EQ(Fetch(), ScriptOpcode::Message);
    EXPECT_EQ(script.GetHistoryCount(), std::min(i + 1, 50));
    // This is the start of the message instruction, not the pc after it.
    EXPECT_EQ(script.GetLastMessageOffset(), offsets[i]);
  }
  // Index 0 is the oldest entry kept. The 51st message pushed out message 0, so the history runs
  // from message 1 at index 0 to message 50 at index 49.
  const uint8_t* first = script.ReferHistory(0, rec);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(rec.message, 1);
  EXPECT_EQ(rec.speaker, 0);
  ASSERT_EQ(rec.voiceCount, 2);
  EXPECT_EQ(std::u16string(script.GetString(rec.Voice(1))), u"v2");
  // A voice past the count reads as -1, so callers needn't check the count first.
  EXPECT_EQ(rec.Voice(2), -1);
  ASSERT_NE(script.ReferHistory(49, rec), nullptr);
  EXPECT_EQ(rec.message, 50);
  EXPECT_EQ(rec.speaker, -1);
  EXPECT_EQ(rec.voices, nullptr);
  EXPECT_EQ(script.ReferHistory(50, rec), nullptr);
  EXPECT_EQ(script.ReferHistory(-1, rec), nullptr);
  ASSERT_TRUE(script.ReferMessage(rec));
  EXPECT_EQ(rec.message, 50);
  ASSERT_EQ(Fetch(), ScriptOpcode::Message);  // a field count of 4 decodes as nothing
  ASSERT_TRUE(script.ReferMessage(rec));
  EXPECT_EQ(rec.message, -1);
  EXPECT_EQ(rec.speaker, -1);
}

TEST_F(ScriptTest, VariablesByWholeNameAndRegistersByFirstEntry) {
  ScriptBuilder b;
  b.AddGlobal(u"@a");
  b.AddGlobal(u"@ab");
  b.AddLocal(u"#a");
  b.AddRegister(5, 0x103, 0);
  b.AddRegister(5, 0x102, 1);  // a second entry for 5 is never consulted
  b.AddRegister(6, 0x104, 0);  // a kind that is not a variable
  b.AddRegister(7, 0x102, 2);  // a variable index outside the table
  b.AddRegister(8, 0x102, 1);
  b.Label(u"boot");
  ASSERT_TRUE(Load(b));
  int32_t* a = script.ReferVariable(u"@a");
  int32_t* ab = script.ReferVariable(u"@ab");
  int32_t* local = script.ReferVariable(u"#a");
  ASSERT_TRUE(a && ab && local);
  EXPECT_NE(a, ab);
  EXPECT_NE(a, local);
  // Kind 0x103 selects the locals and 0x102 the globals, so the first entry for 5 leads to "#a"
  // and not to "@ab".
  EXPECT_EQ(script.ReferRegister(5), local);
  EXPECT_EQ(script.ReferRegister(8), ab);
  // 65536 + 5 would become 5 if the number were cut to 16 bits, and would then wrongly find a
  // register.
  for (int number : {6, 7, 9, -1, 65536 + 5}) EXPECT_EQ(script.ReferRegister(number), nullptr) << number;
  // The prefix picks the table and the rest must match whole and in the same case: "@abc" isn't
  // "@ab", "@A" isn't "@a", and "#ab" fails because "ab" exists only as a global.
  for (const char16_t* name : {u"@", u"#", u"@abc", u"@A", u"$a", u"a", u"#ab"})
    EXPECT_EQ(script.ReferVariable(name), nullptr) << platform::text::ToUtf8(name);
  // An empty or null name returns null without a log line, unlike an unknown name, so the log is
  // compared before and after.
  const std::u16string before = Log();
  EXPECT_EQ(script.ReferVariable(u""), nullptr);
  EXPECT_EQ(script.ReferVariable(nullptr), nullptr);
  EXPECT_EQ(Log(), before);
  EXPECT_TRUE(Logged(u"CScript::ReferVariable : 指定された変数名は登録されていません : $a\n"));
  EXPECT_TRUE(Logged(u"CScript::ReferRegister : 指定されたregist番号は登録されていません : 7\n"));
}

TEST_F(ScriptTest, ReadFlagsOnePerMessage) {
  ScriptBuilder b;
  b.Label(u"boot");
  b.Message(u"one");
  b.Message(u"two");
  ASSERT_TRUE(Load(b));
  script.MarkMessageRead(1);
  // With two messages, 2 and -1 are outside the table. Both calls are ignored, as the saved flags
  // 0 and 1 below show.
  script.MarkMessageRead(2);
  script.MarkMessageRead(-1);
  EXPECT_FALSE(script.IsMessageRead(0));
  EXPECT_TRUE(script.IsMessageRead(1));
  EXPECT_FALSE(script.IsMessageRead(2));
  EXPECT_EQ(SavedCommon(script), (std::vector<uint8_t>{8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // counters
                                                       2, 0, 0, 0, 0, 1,                    // read flags
                                                       0, 0, 0, 0}));                       // globals
}

namespace {

// A story that stands inside a call with locals, temps, history, choices and a skip mark.
ScriptBuilder SaveStory() {
  ScriptBuilder b;
  b.callStackSlots = 6;
  b.tempRegisters = 3;
  b.AddLocal(u"#x");
  b.AddLocal(u"#y");
  b.AddGlobal(u"@g");
  b.Label(u"boot");
  b.Move(2, LocalVar(1), MoveImm(-9));
  b.Message(u"first", u"A");
  b.ToLabel(ScriptOpcode::Call, u"sub");
  // The return from "sub" lands here, so a machine that kept its call stack reaches Quit after the
  // Image.
  b.Plain(ScriptOpcode::Quit);
  b.Label(u"sub");
  b.ToLabel(ScriptOpcode::ClickSkipMark, u"later");
  b.Message(u"second");
  b.OptionJump(0, u"later", u"a", 1);
  b.OptionJump(1, u"later", u"b", 2);
  b.OptionJump(2, u"later", u"c", 3);
  b.Select(4);
  b.Label(u"later");
  b.Plain(ScriptOpcode::Image);
  b.Plain(ScriptOpcode::Return);
  return b;
}

}  // namespace

TEST_F(ScriptTest, SlotBlockRoundTripsByteForByte) {
  ASSERT_TRUE(Load(SaveStory()));
  std::vector<uint8_t> empty = Saved(script);
  // Capacity 6 written whole though nothing is pushed.
  EXPECT_EQ(empty.size(), 4 + 4 + 4 * 6 + 4 + 4 + 4 * 3 + 4 + 4 * 2 + 12 + 200 + 4 + 4 + 4 + 1u);
  ASSERT_EQ(Fetch(), ScriptOpcode::Message);
  ASSERT_EQ(Fetch(), ScriptOpcode::Message);
  ASSERT_EQ(Fetch(), ScriptOpcode::Select);
  std::vector<uint8_t> saved = Saved(script);
  // A choice takes 24 bytes in the block, so the three add 72 to the 289 of the empty one. The two
  // messages add nothing, because the 50 history places are written in full.
  EXPECT_EQ(saved.size(), empty.size() + 3 * 24);

  // The second machine loads the same script file; the slot block holds only run state, whose
  // array sizes must match the script.
  CScript other;
  ASSERT_TRUE(other.Init());
  // This points to "#y", the local that the story sets to -9.
  int32_t* x = other.ReferVariable(u"#y");
  SaveReader r(saved);
  ASSERT_EQ(other.LoadState(r), 0);
  EXPECT_TRUE(r.Good());
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_EQ(Saved(other), saved);
  EXPECT_EQ(other.GetOptionCount(), 3);
  EXPECT_EQ(std::u16string(other.GetOptionText(2)), u"c");
  EXPECT_EQ(*x, -9);  // pointers handed out before the load see the loaded values
  EXPECT_TRUE(other.IsClickSkipArmed());
  EXPECT_EQ(other.GetSelectValue(), 4);
  MessageRecord rec;
  ASSERT_TRUE(other.ReferMessage(rec));
  EXPECT_EQ(std::u16string(other.GetMessageText(rec.message)), u"second");
  ASSERT_EQ(other.GetHistoryCount(), 2);
  ASSERT_NE(other.ReferHistory(0, rec), nullptr);
  EXPECT_EQ(std::u16string(other.GetSpeakerName(rec.speaker)), u"A");
  // Both machines go on the same way: the choice, the label chain and the return.
  ASSERT_EQ(other.DoOptionIndex(2), 0);
  ASSERT_EQ(script.DoOptionIndex(2), 0);
  // The first Fetch stops at the Image in "later"; the second runs the Return and stops at the
  // Quit after the call.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(other.Fetch(nullptr), script.Fetch(nullptr));
  EXPECT_EQ(other.GetProgramCounter(), script.GetProgramCounter());
  EXPECT_EQ(Saved(other), Saved(script));
  // Choices registered before a load are replaced by the slot's (here: none).
  SaveReader again(saved);
  ASSERT_EQ(other.LoadState(again), 0);
  ASSERT_EQ(other.GetOptionCount(), 3);
  SaveReader start(empty);
  ASSERT_EQ(other.LoadState(start), 0);
  EXPECT_EQ(other.GetOptionCount(), 0);
  EXPECT_EQ(other.GetHistoryCount(), 0);
  // The pointer taken before the first load still works after the third, because loading fills the
  // variables in place.
  EXPECT_EQ(*x, 0);
}

TEST_F(ScriptTest, DamagedSlotBlockChangesNothing) {
  ASSERT_TRUE(Load(SaveStory()));
  ASSERT_EQ(Fetch(), ScriptOpcode::Message);
  const std::vector<uint8_t> good = Saved(script);
  ASSERT_EQ(Fetch(), ScriptOpcode::Message);
  ASSERT_EQ(Fetch(), ScriptOpcode::Select);
  // The machine is moved on past the good block, so a load that failed halfway would leave older
  // values and show up as a difference.
  const std::vector<uint8_t> current = Saved(script);

  std::vector<std::pair<std::string, std::vector<uint8_t>>> cases;
  // The block has 289 bytes, so the cuts run from 0 to 287 in steps of 7 and the full length isn't
  // among them.
  for (std::size_t n = 0; n < good.size(); n += 7)
    cases.push_back({"cut at " + std::to_string(n), std::vector<uint8_t>(good.begin(), good.begin() + n)});
  auto patched = [&](const char* name, std::size_t at, uint32_t value) {
    std::vector<uint8_t> bytes = good;
    ScriptBuilder::PatchU32(bytes, at, value);
    cases.push_back({name, bytes});
  };
  // The offsets follow the slot layout: the stack ends at 32, where depth and temp count stand,
  // the temps end at 52, and the locals end at 64.
  const std::size_t afterStack = 8 + 4 * 6, afterTemps = afterStack + 8 + 12, afterLocals = afterTemps + 4 + 8;
  patched("stack capacity", 4, 7);
  patched("depth above the capacity", afterStack, 7);
  patched("negative depth", afterStack, 0xFFFFFFFF);
  patched("temp count", afterStack + 4, 2);
  patched("local count", afterTemps, 3);
  // The history has 50 places, so 49 is the last valid position and 50 is one too far.
  patched("history start", afterLocals + 4, 50);
  patched("history write", afterLocals + 8, 0xFFFFFFFF);
  // This many choices at 24 bytes each would need 6 GiB, far more than the block holds.
  patched("choice count", afterLocals + 12 + 200, 0x10000000);
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    SaveReader r(bytes);
    EXPECT_EQ(script.LoadState(r), -1);
    // The reader is marked bad for a wrong value too, not only when the bytes run out.
    EXPECT_FALSE(r.Good());
    // A refused block must leave the machine exactly as it was, down to the last byte.
    EXPECT_EQ(Saved(script), current);
  }
  EXPECT_TRUE(Logged(u"CScript::LoadState : セーブデータが壊れています\n"));
}

TEST_F(ScriptTest, CommonBlockRoundTripsAndTakesEachArrayThatFits) {
  ScriptBuilder b = SaveStory();
  b.choiceCounters = 3;
  ASSERT_TRUE(Load(b));
  *script.ReferVariable(u"@g") = -77;
  script.MarkMessageRead(3);
  const std::vector<uint8_t> saved = SavedCommon(script);
  // Three counters, five read flags and one four-byte global, each array behind a count. The five
  // flags are for two messages and three choice texts.
  ASSERT_EQ(saved.size(), 4 + 3 + 4 + 5 + 4 + 4u);

  CScript other;
  ASSERT_TRUE(other.Init());
  int32_t* g = other.ReferVariable(u"@g");
  // The block of a script with four messages: its read flags are passed over by their own
  // count, and the "@" values after them are still taken.
  std::vector<uint8_t> fewerMessages = saved;
  // The flag count stands at 7, after the counter count and three counters. The flags start at 11,
  // so erasing 11 + 3 removes the flag of message 3 and leaves four.
  ScriptBuilder::PatchU32(fewerMessages, 7, 4);
  fewerMessages.erase(fewerMessages.begin() + 11 + 3);
  SaveReader wrong(fewerMessages);
  // False means that not every array was taken, not that nothing changed: "@g" is loaded while the
  // read flags stay as they were.
  EXPECT_FALSE(other.LoadCommonState(wrong));
  EXPECT_TRUE(wrong.Good());
  EXPECT_EQ(wrong.Remaining(), 0u);
  EXPECT_EQ(*g, -77);
  EXPECT_FALSE(other.IsMessageRead(3));
  // The cuts leave nothing at all, only part of the counters, or all but the last byte of the
  // global.
  for (std::size_t cut : {std::size_t{0}, std::size_t{5}, saved.size() - 1}) {
    SaveReader r(saved.data(), cut);
    EXPECT_FALSE(other.LoadCommonState(r)) << cut;
  }
  SaveReader r(saved);
  ASSERT_TRUE(other.LoadCommonState(r));
  EXPECT_EQ(*g, -77);
  EXPECT_TRUE(other.IsMessageRead(3));
  EXPECT_EQ(SavedCommon(other), saved);
}
