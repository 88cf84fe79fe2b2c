// The instruction set: lengths, operand kinds, arithmetic, jumps, calls and the restart at
// "boot", skip marks, command ids and the error results for bad code.
#include <climits>

#include "script/script.h"
#include "script_fixture.h"

using namespace testing_support;

namespace {

// boot: the given body, then Nop (42) as the command that ends the fetch.
ScriptBuilder WithBody(void (*body)(ScriptBuilder&)) {
  // Indexes follow the order of the Add calls, so a body writes GlobalVar(0) for "@r",
  // GlobalVar(1) for "@g" and LocalVar(0) for "#l".
  ScriptBuilder b;
  b.AddGlobal(u"@r");
  b.AddGlobal(u"@g");
  b.AddLocal(u"#l");
  b.Label(u"boot");
  // The body is a plain function pointer, so a lambda passed here can't capture anything and works
  // on the builder alone.
  body(b);
  b.Plain(ScriptOpcode::Nop);
  return b;
}

}  // namespace

// Two operand kinds are used at once: x comes as an immediate, y through T4. The result goes to T2
// and from there to "@r", where it can be read by name.
TEST_F(ScriptTest, TwoOperandArithmetic) {
  struct Case {
    int op;
    int32_t x, y, expected;
  };
  // Results wrap to 32 bits: 0x10000 * 0x10001 is 0x100010000, of which 0x10000 stays. Div rounds
  // toward zero and Mod takes the sign of x, so -7 and 2 give -3 and -1. Shifts use the low five
  // bits of the count: 33 shifts by 1, -1 by 31 and 32 not at all. A zero divisor gives 0.
  const Case cases[] = {
      {ScriptOpcode::Greater, 3, 2, 1},         {ScriptOpcode::Greater, 2, 2, 0},
      {ScriptOpcode::Less, -1, 0, 1},           {ScriptOpcode::GreaterEqual, 2, 2, 1},
      {ScriptOpcode::LessEqual, 3, 2, 0},       {ScriptOpcode::NotEqual, 1, 2, 1},
      {ScriptOpcode::Equal, 5, 5, 1},           {ScriptOpcode::Or, 0x0F0, 0x00F, 0x0FF},
      {ScriptOpcode::And, 0x0F0, 0x0FF, 0x0F0}, {ScriptOpcode::Xor, 0xFF, 0x0F, 0xF0},
      {ScriptOpcode::Add, INT_MAX, 1, INT_MIN}, {ScriptOpcode::Sub, INT_MIN, 1, INT_MAX},
      {ScriptOpcode::Mul, 0x10000, 0x10001, 0x10000},
      {ScriptOpcode::Mul, INT_MIN, -1, INT_MIN}, {ScriptOpcode::Div, -7, 2, -3},
      {ScriptOpcode::Mod, -7, 2, -1},           {ScriptOpcode::Mod, 7, -2, 1},
      {ScriptOpcode::Div, 5, 0, 0},             {ScriptOpcode::Mod, 5, 0, 0},
      {ScriptOpcode::Div, INT_MIN, -1, INT_MIN}, {ScriptOpcode::Mod, INT_MIN, -1, 0},
      {ScriptOpcode::ShiftLeft, 1, 33, 2},      {ScriptOpcode::ShiftLeft, 1, 31, INT_MIN},
      {ScriptOpcode::ShiftLeft, 3, -1, INT_MIN}, {ScriptOpcode::ShiftRight, -8, 1, -4},
      {ScriptOpcode::ShiftRight, INT_MIN, 63, -1}, {ScriptOpcode::ShiftRight, 64, 32, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.op << " " << c.x << " " << c.y);
    // A new machine per case keeps registers and variables from carrying over. The log is shared,
    // so it can be searched once after the loop.
    CScript machine;
    ScriptBuilder b;
    b.AddGlobal(u"@r");
    b.Label(u"boot");
    b.Move(1, Temp(4), MoveImm(c.y));
    b.TwoOperand(c.op, 2, Imm(c.x), Temp(4));
    b.Move(3, GlobalVar(0), Temp(2));
    b.Plain(ScriptOpcode::Nop);
    b.Write();
    ASSERT_TRUE(machine.Init());
    // Nop is the only command in the script, so one Fetch runs the moves and the operation before
    // it returns. Null is allowed when the operands aren't wanted.
    ASSERT_EQ(machine.Fetch(nullptr), ScriptOpcode::Nop);
    EXPECT_EQ(*machine.ReferVariable(u"@r"), c.expected);
  }
  // These lines come from dividing 5 by 0 and INT_MIN by -1. Both only log: the fetch still went
  // on to Nop.
  EXPECT_TRUE(Logged(u"CScript::Fetch : 0で除算しました (pc : "));
  EXPECT_TRUE(Logged(u"CScript::Fetch : 除算の結果が範囲外です (pc : "));
}

// The first argument of a move or one-operand instruction names a temp register that gets a copy
// of the result. Later sums read those copies, so a missing one changes "@r" or S1.
TEST_F(ScriptTest, OneOperandAndMoveWriteTheirPlaceAndTd) {
  ScriptBuilder b = WithBody([](ScriptBuilder& s) {
    // INT_MIN has no positive counterpart in 32 bits, so the negation below gives INT_MIN again.
    s.Move(0, GlobalVar(1), MoveImm(INT_MIN));
    s.OneOperand(ScriptOpcode::Negate, 3, GlobalVar(1));   // T3 = INT_MIN
    s.OneOperand(ScriptOpcode::Not, 4, Imm(0x0F));          // T4 = ~0xF
    s.Move(0, LocalVar(0), MoveImm(INT_MAX));
    s.OneOperand(ScriptOpcode::Increment, 5, LocalVar(0));  // #l wraps to INT_MIN, T5 too
    s.Move(0, Slot(3), Imm(10));                            // an Immediate source is fine
    s.OneOperand(ScriptOpcode::Decrement, 6, Slot(3));      // S3 = 9, T6 = 9
    s.TwoOperand(ScriptOpcode::Add, 7, Temp(3), Temp(4));
    s.Move(2, GlobalVar(0), Temp(7));                       // @r = INT_MIN + ~0xF, T2 the same
    // T2 and T5 are read in place of "@r" and "#l", so the sum is right only if the move and the
    // increment filled their registers too.
    s.TwoOperand(ScriptOpcode::Add, 7, Temp(2), Temp(5));
    s.TwoOperand(ScriptOpcode::Add, 7, Temp(7), Temp(6));
    s.Move(0, Slot(1), Temp(7));
  });
  ASSERT_TRUE(Load(b));
  ASSERT_EQ(Fetch(), ScriptOpcode::Nop);
  // Unsigned arithmetic keeps the wrap defined in C++: 0x80000000 + 0xFFFFFFF0 leaves 0x7FFFFFF0.
  const int32_t r = static_cast<int32_t>(0x80000000u + ~0x0Fu);
  EXPECT_EQ(*script.ReferVariable(u"@r"), r);
  EXPECT_EQ(*script.ReferVariable(u"#l"), INT_MIN);
  EXPECT_EQ(script.GetFrameSlot(3), 9);
  // 0x7FFFFFF0 + 0x80000000 is 0xFFFFFFF0, or -16; T6 adds 9, so S1 holds -7.
  EXPECT_EQ(script.GetFrameSlot(1), static_cast<int32_t>(static_cast<uint32_t>(r) + 0x80000000u + 9u));
}

// A bad operand still uses up the whole instruction, 12 bytes with one operand and 18 with two or
// for a move, so the pc stands at the next one when the error is returned.
TEST_F(ScriptTest, InvalidOperandsGiveMinusThreePastTheInstruction) {
  struct Case {
    const char* name;
    void (*emit)(ScriptBuilder&);
    uint32_t length;
  };
  // Each case breaks one rule and keeps its other operands valid. T7 is the last temp register
  // here, so 8 is the first number outside. An immediate has no place to write to, so it can't be
  // the target of a move or of opcode 27.
  const Case cases[] = {
      {"unknown kind", [](ScriptBuilder& s) { s.TwoOperand(21, 1, {0x106, 0}, Imm(1)); }, 18},
      {"move immediate outside a move",
       [](ScriptBuilder& s) { s.TwoOperand(21, 1, Imm(1), MoveImm(1)); }, 18},
      {"immediate as a place", [](ScriptBuilder& s) { s.OneOperand(27, 1, Imm(3)); }, 12},
      {"immediate as a move destination", [](ScriptBuilder& s) { s.Move(1, Imm(0), Imm(1)); }, 18},
      {"temp register d outside", [](ScriptBuilder& s) { s.TwoOperand(21, 8, Imm(1), Imm(1)); }, 18},
      {"negative temp register", [](ScriptBuilder& s) { s.OneOperand(26, -1, Imm(1)); }, 12},
      {"global outside", [](ScriptBuilder& s) { s.OneOperand(26, 1, GlobalVar(2)); }, 12},
      {"local outside", [](ScriptBuilder& s) { s.Move(1, LocalVar(1), Imm(1)); }, 18},
      {"frame slot past the stack", [](ScriptBuilder& s) { s.OneOperand(27, 1, Slot(64)); }, 12},
      {"frame slot below the stack", [](ScriptBuilder& s) { s.OneOperand(26, 1, Slot(-1)); }, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptBuilder b;
    // Two globals and one local make GlobalVar(2) and LocalVar(1) the first indexes outside their
    // tables.
    b.AddGlobal(u"@a");
    b.AddGlobal(u"@b");
    b.AddLocal(u"#a");
    // Place names the current offset without emitting code, while Label emits a five-byte
    // instruction. The tested instruction therefore starts at 0, and the pc after it equals its
    // length.
    b.Place(u"boot");
    c.emit(b);
    b.Plain(ScriptOpcode::Nop);
    b.Write();
    CScript machine;
    ASSERT_TRUE(machine.Init());
    EXPECT_EQ(machine.Fetch(nullptr), kFetchBadOperand);
    EXPECT_EQ(machine.GetProgramCounter(), static_cast<int32_t>(c.length));
  }
  // The logged pc is the start of the instruction, 0, although the machine's own pc has already
  // moved on. The second line holds the operand's kind and its number, slot 64.
  EXPECT_TRUE(Logged(u"CScript::Fetch : 不正なoperandの種類です : 0x0106 (pc : 0)\n"));
  EXPECT_TRUE(Logged(u"CScript::Fetch : operandの番号が範囲外です : 0x0104 64 (pc : 0)\n"));
}

TEST_F(ScriptTest, InstructionLengthsAndCommandIds) {
  struct Case {
    const char* name;
    void (*emit)(ScriptBuilder&);
    int id;
    uint32_t length;
  };
  // A message takes 6 + 4 * a bytes plus 4 per voice: a=2 with three voices is 6 + 8 + 12 = 26.
  // Voices take 5 bytes plus 4 per entry, so two make 13. The last two cases don't end the fetch,
  // so they report the Nop's id, and its one byte is part of the length: 18 + 1 and 1 + 1.
  const Case cases[] = {
      {"message a=0", [](ScriptBuilder& s) { s.MessageRecord(0, 0); }, 29, 6},
      {"message a=1", [](ScriptBuilder& s) { s.MessageRecord(1, 0, 0); }, 29, 10},
      {"message a=2, three voices", [](ScriptBuilder& s) { s.MessageRecord(2, 0, 0, {0, 1, 2}); }, 29, 26},
      {"message a=3, one voice", [](ScriptBuilder& s) { s.MessageRecord(3, 0, 0, {1}, 2); }, 29, 22},
      {"message a=4, no voices", [](ScriptBuilder& s) { s.MessageRecord(4, 0, 0, {}); }, 29, 22},
      {"select", [](ScriptBuilder& s) { s.Select(7); }, 52, 5},
      {"scene", [](ScriptBuilder& s) { s.WithOperand(54, -1); }, 54, 5},
      {"voices", [](ScriptBuilder& s) { s.Voices({u"v1", u"v2"}); }, 62, 13},
      {"quit", [](ScriptBuilder& s) { s.Plain(1); }, 1, 1},
      {"two-operand with a high byte, passed over",
       [](ScriptBuilder& s) { s.TwoOperand(21, 99, {0x999, 0}, Imm(0), 1); }, 42, 19},
      {"clear stack", [](ScriptBuilder& s) { s.Plain(11); }, 42, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptBuilder b;
    b.Place(u"boot");
    // This fills the string table only; it emits no code, so the instruction still starts at 0.
    b.String(u"v0");
    c.emit(b);
    b.Plain(ScriptOpcode::Nop);
    b.Write();
    CScript machine;
    ASSERT_TRUE(machine.Init());
    const uint8_t* ops = nullptr;
    // The case with the high byte names T99 and the kind 0x999, which would be refused if they
    // were checked. It reaches the Nop, so its operands are skipped unread.
    EXPECT_EQ(machine.Fetch(&ops), c.id);
    EXPECT_EQ(machine.GetProgramCounter(), static_cast<int32_t>(c.length));
  }
  // Every plain command returns its id, one byte further, with the operands after the opcode.
  for (int id : {30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 53, 55, 57}) {
    ScriptBuilder b;
    b.Place(u"boot");
    b.Plain(id);
    b.Write();
    CScript machine;
    ASSERT_TRUE(machine.Init());
    const uint8_t* ops = nullptr;
    EXPECT_EQ(machine.Fetch(&ops), id);
    EXPECT_EQ(machine.GetProgramCounter(), 1);
    // The pointer is set even though nothing was emitted after the opcode.
    EXPECT_NE(ops, nullptr);
  }
}

TEST_F(ScriptTest, OperandPointerAndSelectValue) {
  ScriptBuilder b;
  b.Place(u"boot");
  b.Select(1234);
  b.Voices({u"a", u"b", u"c"});
  ASSERT_TRUE(Load(b));
  // -1 means that no Select has been fetched yet. Fetching one stores its value in the machine as
  // well as exposing it through the operand pointer.
  EXPECT_EQ(script.GetSelectValue(), -1);
  ASSERT_EQ(Fetch(), ScriptOpcode::Select);
  // The next Fetch overwrites the pointer, so the operands are read before it.
  EXPECT_EQ(ReadScriptI32(operands), 1234);
  EXPECT_EQ(script.GetSelectValue(), 1234);
  ASSERT_EQ(Fetch(), ScriptOpcode::PlayVoices);
  EXPECT_EQ(ReadScriptI32(operands), 3);
  // The voice operands are the count at 0 and string indexes at 4, 8 and 12, so offset 12 is the
  // third voice.
  EXPECT_EQ(std::u16string(script.GetString(ReadScriptI32(operands + 12))), u"c");
}

// T0 is the condition register. Both conditional jumps are tried with T0 at 0 and at 1: the one
// that must fall through points at "wrong", and the one that must jump skips a plain jump to
// "wrong". A wrong turn ends at a Quit, which Fetch would return in place of Nop.
TEST_F(ScriptTest, JumpsFollowTheConditionRegister) {
  ScriptBuilder b;
  b.AddGlobal(u"@path");
  b.Label(u"boot");
  b.TwoOperand(ScriptOpcode::Equal, 0, Imm(1), Imm(2));  // T0 = 0
  // ToOffset stores a code offset and ToLabel a label index, so both ways of naming a target are
  // covered.
  b.ToOffset(ScriptOpcode::JumpIfTrue, u"wrong");
  b.ToOffset(ScriptOpcode::JumpIfFalse, u"second");
  b.ToLabel(ScriptOpcode::Jump, u"wrong");
  b.Place(u"second");
  // The move copies to T1, not T0, so it can't disturb the condition. The 2 in "@path" shows that
  // this part ran.
  b.Move(1, GlobalVar(0), MoveImm(2));
  b.TwoOperand(ScriptOpcode::Less, 0, Imm(1), Imm(2));  // T0 = 1
  b.ToOffset(ScriptOpcode::JumpIfFalse, u"wrong");
  b.ToOffset(ScriptOpcode::JumpIfTrue, u"third");
  b.ToLabel(ScriptOpcode::Jump, u"wrong");
  b.Place(u"third");
  b.ToLabel(ScriptOpcode::Jump, u"fourth");
  b.Place(u"wrong");
  b.Plain(ScriptOpcode::Quit);
  b.Place(u"fourth");
  b.ToOffset(ScriptOpcode::JumpOffset, u"end");
  b.Plain(ScriptOpcode::Quit);
  b.Place(u"end");
  b.Plain(ScriptOpcode::Nop);
  ASSERT_TRUE(Load(b));
  EXPECT_EQ(Fetch(), ScriptOpcode::Nop);
  EXPECT_EQ(*script.ReferVariable(u"@path"), 2);
}

TEST_F(ScriptTest, CallAndReturnKeepTheLabelChain) {
  ScriptBuilder b;
  b.Label(u"boot");
  b.ToLabel(ScriptOpcode::Call, u"sub");
  b.Plain(ScriptOpcode::Image);
  b.Label(u"sub");
  b.Plain(ScriptOpcode::Nop);
  b.Plain(ScriptOpcode::Return);
  ASSERT_TRUE(Load(b));
  ASSERT_EQ(Fetch(), ScriptOpcode::Nop);
  // The depth counts slots, not calls: one call pushes the return offset and the caller's label
  // index. Negative frame slots reach below the current depth, so -2 and -1 are those two values.
  EXPECT_EQ(script.GetCallDepth(), 2);
  EXPECT_EQ(std::u16string(script.GetLabelName()), u"sub");
  EXPECT_EQ(script.GetFrameSlot(-2), 10);  // return offset: label (5) + call (5)
  EXPECT_EQ(script.GetFrameSlot(-1), 0);   // the caller's label
  ASSERT_EQ(Fetch(), ScriptOpcode::Image);
  EXPECT_EQ(script.GetCallDepth(), 0);
  // The name comes back from the saved label index. The return lands at 10, past the Label
  // instruction of "boot", which isn't run again.
  EXPECT_EQ(std::u16string(script.GetLabelName()), u"boot");
  EXPECT_TRUE(Logged(u"Now Label : boot\n"));
  EXPECT_TRUE(Logged(u"Now Label : sub\n"));
}

// The first run sets "@runs" to 1, so T0 is 0 and the failing part is entered. After the restart
// it becomes 2 and the jump to "done" is taken. This ends only because globals survive the
// restart.
TEST_F(ScriptTest, OverflowAndUnderflowRestartAtBootInTheSameFetch) {
  for (bool overflow : {true, false}) {
    SCOPED_TRACE(overflow ? "overflow" : "underflow");
    ScriptBuilder b;
    // A call needs two slots, so two calls fill four of the five and the third one doesn't fit.
    b.callStackSlots = 5;
    b.AddGlobal(u"@runs");
    b.Label(u"boot");
    b.OneOperand(ScriptOpcode::Increment, 1, GlobalVar(0));
    b.TwoOperand(ScriptOpcode::Greater, 0, Temp(1), Imm(1));
    b.ToOffset(ScriptOpcode::JumpIfTrue, u"done");
    // The overflow case calls this label from within itself; the underflow case returns with no
    // call on the stack.
    b.Label(u"loop");
    if (overflow)
      b.ToLabel(ScriptOpcode::Call, u"loop");
    else
      b.Plain(ScriptOpcode::Return);
    b.Place(u"done");
    b.Plain(ScriptOpcode::Nop);
    b.Write();
    CScript machine;
    ASSERT_TRUE(machine.Init());
    EXPECT_EQ(machine.Fetch(nullptr), ScriptOpcode::Nop);
    EXPECT_EQ(*machine.ReferVariable(u"@runs"), 2);
    // The restart empties the stack, which held four slots when the third call failed.
    EXPECT_EQ(machine.GetCallDepth(), 0);
  }
  // A restart that finds "boot" is silent for the player.
  EXPECT_TRUE(boxes.dialogs.boxes.empty());
}

// Init accepts a script without "boot"; the label is missed only when the Return on an empty stack
// asks for a restart.
TEST_F(ScriptTest, RestartWithoutBootEndsTheFetch) {
  ScriptBuilder b;
  b.Label(u"start");
  b.Plain(ScriptOpcode::Return);
  ASSERT_TRUE(Load(b));
  // Boxes recorded up to here are dropped, so the count below belongs to Fetch alone.
  boxes.dialogs.boxes.clear();
  EXPECT_EQ(Fetch(), kFetchOutsideCode);
  EXPECT_EQ(boxes.dialogs.boxes.size(), 1u);
}

// A local, a global, a history entry and an armed skip mark are set up first, so that End has
// something to clear or to keep.
TEST_F(ScriptTest, EndResetsAndQuitConfirmStays) {
  ScriptBuilder b;
  b.AddLocal(u"#l");
  b.AddGlobal(u"@g");
  b.Label(u"boot");
  b.Move(3, LocalVar(0), MoveImm(5));
  b.Move(3, GlobalVar(0), MoveImm(6));
  b.Message(u"m");
  b.ToLabel(ScriptOpcode::ClickSkipMark, u"mark");
  b.Plain(ScriptOpcode::QuitConfirm);
  b.Plain(ScriptOpcode::End);
  b.Label(u"mark");
  ASSERT_TRUE(Load(b));
  ASSERT_EQ(Fetch(), ScriptOpcode::Message);
  // The skip mark after the message takes five bytes, so this is the offset of QuitConfirm.
  const int32_t at = script.GetProgramCounter() + 5;
  ASSERT_EQ(Fetch(), ScriptOpcode::QuitConfirm);
  EXPECT_EQ(script.GetProgramCounter(), at);
  // QuitConfirm returns without moving the pc, so it comes back on a further Fetch until the
  // caller moves the pc past its one byte.
  ASSERT_EQ(Fetch(), ScriptOpcode::QuitConfirm);
  EXPECT_EQ(script.GetProgramCounter(), at);
  EXPECT_TRUE(script.IsClickSkipArmed());
  script.SetProgramCounter(at + 1);
  ASSERT_EQ(Fetch(), ScriptOpcode::End);
  EXPECT_EQ(script.GetProgramCounter(), 0);
  EXPECT_EQ(script.GetHistoryCount(), 0);
  EXPECT_FALSE(script.IsClickSkipArmed());
  EXPECT_EQ(script.GetCurrentLabel(), -1);
  EXPECT_EQ(*script.ReferVariable(u"#l"), 0);
  // End clears locals but leaves globals as they are.
  EXPECT_EQ(*script.ReferVariable(u"@g"), 6);
}

TEST_F(ScriptTest, SkipMarksArmAndTheirLabelClearsThem) {
  ScriptBuilder b;
  b.Label(u"boot");
  b.ToLabel(ScriptOpcode::ClickSkipMark, u"target");
  b.Plain(ScriptOpcode::Nop);
  b.Label(u"other");
  b.Plain(ScriptOpcode::Nop);
  b.ToLabel(ScriptOpcode::SkipMark, u"target");
  b.Plain(ScriptOpcode::Nop);
  b.ToLabel(ScriptOpcode::ClickSkipMark, u"target");
  b.Label(u"target");
  b.Plain(ScriptOpcode::Nop);
  ASSERT_TRUE(Load(b));
  // The mark stores the label's code offset, not its index. Other code comes before "target", so
  // its offset isn't 0, and the 0 at the end can only mean a cleared target.
  const int32_t target = script.GetLabelOffset(script.FindLabel(u"target"));
  ASSERT_EQ(Fetch(), ScriptOpcode::Nop);
  EXPECT_TRUE(script.IsClickSkipArmed());
  EXPECT_EQ(script.GetSkipTarget(), target);
  ASSERT_EQ(Fetch(), ScriptOpcode::Nop);  // through "other": still armed
  EXPECT_TRUE(script.IsClickSkipArmed());
  ASSERT_EQ(Fetch(), ScriptOpcode::Nop);  // the plain mark disarms but keeps the target
  EXPECT_FALSE(script.IsClickSkipArmed());
  EXPECT_EQ(script.GetSkipTarget(), target);
  ASSERT_EQ(Fetch(), ScriptOpcode::Nop);  // re-armed, then the target label clears it
  EXPECT_FALSE(script.IsClickSkipArmed());
  EXPECT_EQ(script.GetSkipTarget(), 0);
}

TEST_F(ScriptTest, BadCodeGivesTheErrorResults) {
  struct Case {
    const char* name;
    void (*emit)(ScriptBuilder&);
    int result;
    int32_t pcAfter;
  };
  // -1 and 100000 are pcs that cases really expect, so the marker has to be a value that none of
  // them uses.
  constexpr int32_t kSame = INT_MIN;  // the instruction's own offset, 0
  // A jump to an offset is carried out before the range is checked, so the pc keeps the bad
  // target; the other cases leave it at the instruction. A voice count of 9 asks for 36 bytes that
  // aren't there. A count of -1 is a bad operand in a message, but in the voices instruction it
  // counts as running past the end.
  const Case cases[] = {
      {"opcode 63", [](ScriptBuilder& s) { s.Plain(63); }, kFetchBadOpcode, kSame},
      {"opcode 255", [](ScriptBuilder& s) { s.Plain(255); }, kFetchBadOpcode, kSame},
      {"jump outside the code", [](ScriptBuilder& s) { s.WithOperand(4, 100000); }, kFetchOutsideCode, 100000},
      {"negative jump", [](ScriptBuilder& s) { s.WithOperand(4, -1); }, kFetchOutsideCode, -1},
      {"label index outside", [](ScriptBuilder& s) { s.WithOperand(3, 7); }, kFetchBadOperand, kSame},
      {"call to a label outside", [](ScriptBuilder& s) { s.WithOperand(9, -1); }, kFetchBadOperand, kSame},
      {"skip mark to a label outside", [](ScriptBuilder& s) { s.WithOperand(8, 3); }, kFetchBadOperand, kSame},
      {"truncated two-operand", [](ScriptBuilder& s) { s.Bytes({21, 0, 1, 0}); }, kFetchOutsideCode, kSame},
      {"truncated jump", [](ScriptBuilder& s) { s.Bytes({3, 0}); }, kFetchOutsideCode, kSame},
      {"truncated option", [](ScriptBuilder& s) { s.Bytes({51, 0, 0, 0, 0, 0}); }, kFetchOutsideCode, kSame},
      {"message voices past the end",
       [](ScriptBuilder& s) { s.Bytes({29, 2, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0}); }, kFetchOutsideCode, kSame},
      {"message with a negative voice count",
       [](ScriptBuilder& s) { s.Bytes({29, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}); },
       kFetchBadOperand, kSame},
      {"voices past the end", [](ScriptBuilder& s) { s.Bytes({62, 0xFF, 0xFF, 0xFF, 0xFF}); }, kFetchOutsideCode, kSame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptBuilder b;
    // "boot" is the only label, so index 0 is the only valid one. LabelAt emits no code, which
    // puts the bad instruction at 0.
    b.LabelAt(u"boot", 0);
    b.tempRegisters = 2;
    c.emit(b);
    b.Write();
    CScript machine;
    ASSERT_TRUE(machine.Init());
    // The recorder is shared by all rounds of the loop and must be emptied to count the boxes of
    // one Fetch.
    boxes.dialogs.boxes.clear();
    EXPECT_EQ(machine.Fetch(nullptr), c.result);
    EXPECT_EQ(machine.GetProgramCounter(), c.pcAfter == kSame ? 0 : c.pcAfter);
    if (c.result == kFetchOutsideCode) {
      ASSERT_EQ(boxes.dialogs.boxes.size(), 1u);
      EXPECT_EQ(boxes.dialogs.boxes[0].caption, u"GVXX");
      EXPECT_EQ(boxes.dialogs.boxes[0].text, u"スクリプト領域外が参照されました\n");
    }
  }
  EXPECT_TRUE(Logged(u"CScript::Fetch : 対応していないopcodeです : 63 (pc : 0)\n"));
  EXPECT_TRUE(Logged(u"CScript::Fetch : labelの番号が範囲外です : 7 (pc : 0)\n"));
}

TEST_F(ScriptTest, ConditionalJumpWithoutTempRegisters) {
  ScriptBuilder b;
  b.tempRegisters = 0;
  b.LabelAt(u"boot", 0);
  // The target 0 lies inside the code, so the missing T0 is the only reason to refuse the jump.
  b.WithOperand(ScriptOpcode::JumpIfTrue, 0);
  ASSERT_TRUE(Load(b));
  EXPECT_EQ(Fetch(), kFetchBadOperand);
}

TEST_F(ScriptTest, EndlessLoopStopsAtTheStepLimit) {
  ScriptBuilder b;
  b.Label(u"boot");
  // The loop holds no command, so only the step limit can end the Fetch.
  b.ToOffset(ScriptOpcode::JumpOffset, u"boot");
  ASSERT_TRUE(Load(b));
  script.SetStepLimit(1000);
  EXPECT_EQ(Fetch(), kFetchStepLimit);
  EXPECT_TRUE(Logged(u"CScript::Fetch : 命令の実行数が上限を超えました (pc : "));
}

TEST_F(ScriptTest, FetchAfterTheStepLimitGoesOnWhereTheMachineStopped) {
  ScriptBuilder b;
  b.Label(u"boot");
  // ClearStack doesn't end a fetch. With the label there are 2501 instructions before the final
  // command: two fetches use up 1000 each, and the rest fits in the third because the count starts
  // again with each call.
  for (int i = 0; i < 2500; ++i) b.Plain(ScriptOpcode::ClearStack);
  b.Command(ScriptOpcode::Nop);
  ASSERT_TRUE(Load(b));
  script.SetStepLimit(1000);
  EXPECT_EQ(Fetch(), kFetchStepLimit);
  EXPECT_EQ(Fetch(), kFetchStepLimit);
  EXPECT_EQ(Fetch(), ScriptOpcode::Nop);
  const std::u16string log = Log();
  const std::u16string line = u"命令の実行数が上限を超えました";
  EXPECT_EQ(log.find(line), log.rfind(line));  // once for the whole run
}

TEST_F(ScriptTest, CommandArgumentsComeFromTheFrameSlots) {
  ScriptBuilder b;
  b.callStackSlots = 4;
  b.Label(u"boot");
  // The arguments land in S1, S2 and S3 in order. With four slots, S0 to S3, the last argument
  // just fits.
  b.Command(ScriptOpcode::Image, {b.String(u"bg01"), 2, 30});
  ASSERT_TRUE(Load(b));
  ASSERT_EQ(Fetch(), ScriptOpcode::Image);
  EXPECT_EQ(std::u16string(script.GetString(script.GetFrameSlot(1))), u"bg01");
  EXPECT_EQ(script.GetFrameSlot(2), 2);
  EXPECT_EQ(script.GetFrameSlot(3), 30);
  // A slot outside the stack reads as 0, which looks like a stored 0; only the log tells them
  // apart.
  EXPECT_EQ(script.GetFrameSlot(4), 0);  // past the four slots
  EXPECT_TRUE(Logged(u"CScript::GetFrameSlot : 範囲外のslotが参照されました : S4"));
}

TEST_F(ScriptTest, LabelJumpAndReset) {
  ScriptBuilder b;
  b.AddLocal(u"#l");
  b.Label(u"boot");
  b.Message(u"one");
  b.Label(u"demo");
  b.Plain(ScriptOpcode::Nop);
  ASSERT_TRUE(Load(b));
  ASSERT_EQ(Fetch(), ScriptOpcode::Message);
  *script.ReferVariable(u"#l") = 3;
  // The return value is 0 for a known label and -1 for an unknown one, which leaves the pc where
  // it was and shows a box.
  EXPECT_EQ(script.LabelJump(u"demo"), 0);
  EXPECT_EQ(script.GetProgramCounter(), script.GetLabelOffset(1));
  EXPECT_EQ(script.GetHistoryCount(), 1);  // a jump leaves the run state alone
  EXPECT_EQ(script.LabelJump(u"nowhere"), -1);
  EXPECT_EQ(script.GetProgramCounter(), script.GetLabelOffset(1));
  ASSERT_EQ(boxes.dialogs.boxes.size(), 1u);
  EXPECT_EQ(boxes.dialogs.boxes[0].text, u"指定されたlabelは登録されていません : nowhere\n");
  script.Reset();
  // Label 0 is "boot". Unlike a label jump, a reset also clears the history and the locals.
  EXPECT_EQ(script.GetProgramCounter(), script.GetLabelOffset(0));
  EXPECT_EQ(script.GetHistoryCount(), 0);
  EXPECT_EQ(*script.ReferVariable(u"#l"), 0);
}
