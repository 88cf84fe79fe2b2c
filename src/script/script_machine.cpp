// The bytecode interpreter: CScript::Fetch runs the machine's own instructions (jumps, calls,
// arithmetic, moves, choice registration, label markers) until it meets a command for the core.
// Every instruction is checked to lie inside the code and every index to lie inside its array
// before anything is read or written; arithmetic wraps as 32-bit two's complement.
#include <climits>

#include "diagnostics/log_file.h"
#include "script/script.h"

namespace {

// INT_MIN lies outside both the command ids 0 to 62 and the negative kFetch codes, so Fetch can
// tell "go on" from a result by one comparison.
constexpr int kContinue = INT_MIN;  // Step: an internal instruction ran, go on

// Built from single bytes, so the pointer needs no alignment: the bytes 05 01 give 0x0105.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) { return static_cast<uint32_t>(ReadScriptI32(p)); }

// The ranges depend on the numbering of ScriptOpcode: 12 to 17, 19 to 25 and 58 to 60. Move (18)
// sits in the gap because it has its own operand rules and is handled earlier in Step, so
// renumbering the opcodes means checking these bounds.
bool IsTwoOperand(int op) {
  return (op >= ScriptOpcode::Greater && op <= ScriptOpcode::Equal) ||
         (op >= ScriptOpcode::Or && op <= ScriptOpcode::Mod) ||
         (op >= ScriptOpcode::Xor && op <= ScriptOpcode::ShiftRight);
}

bool IsOneOperand(int op) {
  return op == ScriptOpcode::Negate || op == ScriptOpcode::Increment || op == ScriptOpcode::Decrement ||
         op == ScriptOpcode::Not;
}

// Calculations are done unsigned, where overflow is defined, and come back through here with the
// same bits: 0xFFFFFFFF becomes -1.
int32_t Wrap(uint32_t v) { return static_cast<int32_t>(v); }

}  // namespace

void CScript::Reset() { ResetRun(); }

// Restarts the run at "boot". Locals, history, choices and the skip mark are cleared, while
// globals, temps, choice counters, read flags and the select value keep their contents. Stack
// slots are not wiped either; only the depth returns to 0.
bool CScript::ResetRun() {
  pc_ = 0;
  depth_ = 0;
  lastMessage_ = 0;
  historyStart_ = 0;
  historyWrite_ = 0;
  currentLabel_ = -1;
  skipTarget_ = 0;
  clickSkip_ = false;
  for (int32_t& v : locals_) v = 0;
  for (int32_t& entry : history_) entry = -1;
  options_.clear();
  // The check comes after the clearing, so without a "boot" label the run state is still reset and
  // pc_ stays at 0.
  if (bootLabel_ < 0) {
    GetLog().ErrorBox(nullptr, u"CScript::LabelJump", u"指定されたlabelは登録されていません : %s\n", u"boot");
    return false;
  }
  pc_ = GetLabelOffset(bootLabel_);
  return true;
}

// Moves only the program counter. The call stack and skip mark stay as they are, and currentLabel_
// changes only once a Label instruction runs. An unknown name leaves pc_ where it was.
int CScript::LabelJump(const char16_t* name) {
  int label = FindLabel(name);
  if (label < 0) {
    GetLog().ErrorBox(nullptr, u"CScript::LabelJump", u"指定されたlabelは登録されていません : %s\n",
                      name ? name : u"");
    return -1;
  }
  pc_ = GetLabelOffset(label);
  return 0;
}

// depth_ is the index of the next free slot and the vector's size is the capacity; the stack is
// never grown here.
bool CScript::PushCall(int32_t value) {
  if (depth_ < 0 || static_cast<std::size_t>(depth_) >= stack_.size()) return false;
  stack_[static_cast<std::size_t>(depth_++)] = value;
  return true;
}

// Pops in the reverse order of Call: first the caller's label, then the return address. With just
// one slot on the stack, the label has already been taken and the depth is 0 when this returns
// false; Step then resets the run, which overwrites both.
bool CScript::Return() {
  if (depth_ < 1 || static_cast<std::size_t>(depth_) > stack_.size()) return false;
  currentLabel_ = stack_[static_cast<std::size_t>(--depth_)];
  if (depth_ < 1) return false;
  pc_ = stack_[static_cast<std::size_t>(--depth_)];
  return true;
}

// Slots count from the current depth, and the bound is the whole stack, not the depth. At depth 6,
// k = -1 is index 5, the last pushed value, and k = 1 is index 7, above the pushed part. The
// 64-bit sum keeps a large k from overflowing before the range check.
int32_t* CScript::Slot(int64_t k) {
  int64_t index = int64_t{depth_} + k;
  if (index < 0 || index >= static_cast<int64_t>(stack_.size())) return nullptr;
  return &stack_[static_cast<std::size_t>(index)];
}

int32_t CScript::GetFrameSlot(int k) const {
  int64_t index = int64_t{depth_} + k;
  if (index < 0 || index >= static_cast<int64_t>(stack_.size())) {
    GetLog().Print(kLogCritical, u"CScript::GetFrameSlot : 範囲外のslotが参照されました : S%d (pc : %d)\n", k, pc_);
    return 0;
  }
  return stack_[static_cast<std::size_t>(index)];
}

// Turns an operand kind and index into a writable location. Immediates have no location and end in
// the default case. Each failure is logged here with the instruction's offset, so callers need
// only return kFetchBadOperand.
int32_t* CScript::Place(uint16_t kind, int32_t value, uint32_t at) {
  int32_t* place = nullptr;
  switch (kind) {
    case static_cast<uint16_t>(OperandType::GlobalVariable):
      if (value >= 0 && static_cast<std::size_t>(value) < globals_.size()) place = &globals_[value];
      break;
    case static_cast<uint16_t>(OperandType::LocalVariable):
      if (value >= 0 && static_cast<std::size_t>(value) < locals_.size()) place = &locals_[value];
      break;
    case static_cast<uint16_t>(OperandType::FrameSlot):
      place = Slot(value);
      break;
    case static_cast<uint16_t>(OperandType::TempRegister):
      if (value >= 0 && static_cast<std::size_t>(value) < temps_.size()) place = &temps_[value];
      break;
    default:
      GetLog().Print(kLogCritical, u"CScript::Fetch : 不正なoperandの種類です : 0x%04x (pc : %d)\n", kind, at);
      return nullptr;
  }
  if (!place)
    GetLog().Print(kLogCritical, u"CScript::Fetch : operandの番号が範囲外です : 0x%04x %d (pc : %d)\n", kind, value,
                   at);
  return place;
}

// Copies the value out instead of returning a pointer, so a later write to the same variable
// cannot change an operand already read.
bool CScript::ReadOperand(uint16_t kind, int32_t value, bool moveSource, int32_t& out, uint32_t at) {
  if (kind == static_cast<uint16_t>(OperandType::Immediate) ||
      (moveSource && kind == static_cast<uint16_t>(OperandType::MoveImmediate))) {
    out = value;
    return true;
  }
  if (kind == static_cast<uint16_t>(OperandType::MoveImmediate)) {
    GetLog().Print(kLogCritical, u"CScript::Fetch : 不正なoperandの種類です : 0x%04x (pc : %d)\n", kind, at);
    return false;
  }
  const int32_t* place = Place(kind, value, at);
  if (!place) return false;
  out = *place;
  return true;
}

// The instruction is an opcode byte, a byte a, then a + 1 four-byte fields. From a = 2 on, the
// third field counts the voice entries that follow them: a = 2 with 2 voices takes 6 + 8 + 8 = 22
// bytes. The caller must pass an offset inside the code.
bool CScript::MessageSize(uint32_t offset, uint32_t& size, int& error) const {
  const uint8_t* at = code_ + offset;
  const uint64_t left = static_cast<uint64_t>(codeSize_) - offset;
  error = kFetchOutsideCode;
  if (left < 6) return false;
  const unsigned a = at[1];
  uint64_t total = 6 + 4 * uint64_t{a};
  if (total > left) return false;
  // With a at least 2 the fixed part is at least 14 bytes and was just checked to fit, so the
  // count at bytes 10 to 13 can be read. The 64-bit total cannot wrap, even for the largest count.
  if (a >= 2) {
    int32_t n = ReadScriptI32(at + 10);
    if (n < 0) {
      error = kFetchBadOperand;
      return false;
    }
    total += 4 * uint64_t(n);
    if (total > left) return false;
  }
  size = static_cast<uint32_t>(total);
  return true;
}

bool CScript::DecodeMessage(int32_t offset, MessageRecord& out) const {
  // Resetting first means a caller sees the defaults, not an older record, when decoding fails.
  out = MessageRecord{};
  if (!image_ || offset < 0 || offset >= codeSize_) return false;
  uint32_t size;
  int error;
  if (!MessageSize(static_cast<uint32_t>(offset), size, error)) return false;
  const uint8_t* at = code_ + offset;
  const unsigned a = at[1];
  if (a <= 3) out.message = ReadScriptI32(at + 2);
  if (a >= 1 && a <= 3) out.speaker = ReadScriptI32(at + 6);
  if (a >= 2 && a <= 3) out.voiceCount = ReadScriptI32(at + 10);
  if (a == 3) out.extra = ReadScriptI32(at + 14);
  // Points into the code without copying, so the record is usable only while the script stays
  // loaded. With a above 3, voiceCount remains 0 and Voice answers -1.
  if (a >= 2) out.voices = at + 6 + 4 * a;
  return true;
}

int CScript::Fetch(const uint8_t** operands) {
  const uint8_t* unused;
  if (!operands) operands = &unused;
  uint32_t steps = 0;
  for (;;) {
    // Tested before every instruction because JumpOffset and the conditional jumps store their
    // operand in pc_ unchecked. Step relies on this when it reads the opcode byte.
    if (pc_ < 0 || pc_ >= codeSize_) {
      GetLog().ErrorBox(nullptr, u"GVXX", u"スクリプト領域外が参照されました\n");
      return kFetchOutsideCode;
    }
    bool restarted = false;
    int result = Step(operands, restarted);
    if (result != kContinue) {
      // A command or an error ends the long run, so a later one that reaches the limit is logged
      // again.
      stepLimitReached_ = false;
      return result;
    }
    // Without a "boot" label a restart lands at offset 0 after an error box; fetching on would
    // show one box per overflow, forever.
    if (restarted && bootLabel_ < 0) return kFetchOutsideCode;
    if (++steps > stepLimit_) {
      // The machine stops between two instructions and goes on from there at the next fetch;
      // a run that spans many fetches is logged once.
      if (!stepLimitReached_)
        GetLog().Print(kLogCritical, u"CScript::Fetch : 命令の実行数が上限を超えました (pc : %d)\n", pc_);
      stepLimitReached_ = true;
      return kFetchStepLimit;
    }
  }
}

// Runs one instruction at pc_, which must lie inside the code. The local pc keeps the
// instruction's start for checks and log lines, even after pc_ has moved on.
int CScript::Step(const uint8_t** operands, bool& restarted) {
  const uint32_t pc = static_cast<uint32_t>(pc_);
  const uint8_t* at = code_ + pc;
  const uint32_t left = static_cast<uint32_t>(codeSize_) - pc;
  const int op = at[0];
  *operands = at + 1;

  // Called before pc_ is changed, so after an overrun the machine still stands on the instruction
  // that did not fit.
  auto overrun = [&]() {
    GetLog().Print(kLogCritical, u"CScript::Fetch : 命令がスクリプト領域を越えています : %d (pc : %d)\n", op, pc);
    GetLog().ErrorBox(nullptr, u"GVXX", u"スクリプト領域外が参照されました\n");
    return kFetchOutsideCode;
  };
  auto labelOffset = [&](int32_t label, int32_t& offset) {
    if (label < 0 || label >= labelCount_) {
      GetLog().Print(kLogCritical, u"CScript::Fetch : labelの番号が範囲外です : %d (pc : %d)\n", label, pc);
      return false;
    }
    offset = GetLabelOffset(label);
    return true;
  };

  if (op > ScriptOpcode::PlayVoices) {
    GetLog().Print(kLogCritical, u"CScript::Fetch : 対応していないopcodeです : %d (pc : %d)\n", op, pc);
    return kFetchBadOpcode;
  }

  switch (op) {
    // The run is already back at "boot" when the caller receives this command.
    case ScriptOpcode::End:
      Reset();
      return op;
    case ScriptOpcode::Quit:
      pc_ += 1;
      return op;
    // pc_ stays on this instruction, so the next Fetch returns the same command again unless the
    // caller moves the program counter. Quit, by contrast, steps past itself.
    case ScriptOpcode::QuitConfirm:
      return op;

    case ScriptOpcode::Jump:
    case ScriptOpcode::JumpOffset:
    case ScriptOpcode::JumpIfTrue:
    case ScriptOpcode::JumpIfFalse:
    case ScriptOpcode::SkipMark:
    case ScriptOpcode::ClickSkipMark:
    case ScriptOpcode::Call:
    case ScriptOpcode::Label: {
      if (left < 5) return overrun();
      const int32_t v = ReadScriptI32(at + 1);
      int32_t target = 0;
      switch (op) {
        case ScriptOpcode::Jump:
          if (!labelOffset(v, target)) return kFetchBadOperand;
          pc_ = target;
          break;
        // The operand is a code offset, not a label index as in Jump; the next pass of Fetch
        // checks its range.
        case ScriptOpcode::JumpOffset:
          pc_ = v;
          break;
        case ScriptOpcode::JumpIfTrue:
        case ScriptOpcode::JumpIfFalse: {
          const int32_t* t0 = Place(static_cast<uint16_t>(OperandType::TempRegister), 0, pc);
          if (!t0) return kFetchBadOperand;
          // One comparison serves both opcodes: with T0 = 0, JumpIfFalse compares false with false
          // and jumps, while JumpIfTrue compares false with true and goes on to the next
          // instruction.
          bool jump = (*t0 != 0) == (op == ScriptOpcode::JumpIfTrue);
          pc_ = jump ? v : pc_ + 5;
          break;
        }
        case ScriptOpcode::SkipMark:
        case ScriptOpcode::ClickSkipMark:
          if (!labelOffset(v, target)) return kFetchBadOperand;
          skipTarget_ = target;
          clickSkip_ = op == ScriptOpcode::ClickSkipMark;
          pc_ += 5;
          break;
        case ScriptOpcode::Call:
          if (!labelOffset(v, target)) return kFetchBadOperand;
          // The return address is pushed first and the label second, the order Return depends on.
          // If only the first fits, the reset drops it with the rest of the stack.
          if (!PushCall(pc_ + 5) || !PushCall(currentLabel_)) {
            restarted = true;
            Reset();
            break;
          }
          pc_ = target;
          break;
        case ScriptOpcode::Label:
          currentLabel_ = v;
          // Compared before pc_ advances, since the mark holds the offset of the Label instruction
          // itself. Reaching it ends the skip.
          if (skipTarget_ == pc_) {
            skipTarget_ = 0;
            clickSkip_ = false;
          }
          GetLog().Print(kLogWarning, u"Now Label : %s\n", GetLabelName());
          pc_ += 5;
          break;
      }
      return kContinue;
    }

    case ScriptOpcode::Return:
      if (!Return()) {
        restarted = true;
        Reset();
      }
      return kContinue;
    // Only the depth drops; the old values stay in their slots until something overwrites them.
    case ScriptOpcode::ClearStack:
      depth_ = 0;
      pc_ += 1;
      return kContinue;

    case ScriptOpcode::Move: {
      if (left < 18) return overrun();
      pc_ += 18;
      const int32_t d = ReadScriptI32(at + 2);
      const uint16_t destKind = ReadU16(at + 6);
      const int32_t destIndex = ReadScriptI32(at + 8);
      int32_t value;
      if (destKind == static_cast<uint16_t>(OperandType::Immediate) ||
          destKind == static_cast<uint16_t>(OperandType::MoveImmediate)) {
        GetLog().Print(kLogCritical, u"CScript::Fetch : 不正なoperandの種類です : 0x%04x (pc : %d)\n", destKind, pc);
        return kFetchBadOperand;
      }
      // The source is read before anything is written, and both destinations are resolved before
      // either is stored to. A bad index therefore leaves all variables unchanged, though pc_ is
      // already past the instruction.
      if (!ReadOperand(ReadU16(at + 12), ReadScriptI32(at + 14), true, value, pc)) return kFetchBadOperand;
      int32_t* dest = Place(destKind, destIndex, pc);
      int32_t* temp = dest ? Place(static_cast<uint16_t>(OperandType::TempRegister), d, pc) : nullptr;
      if (!temp) return kFetchBadOperand;
      *dest = value;
      *temp = value;
      return kContinue;
    }

    case ScriptOpcode::Option: {
      if (left < 13) return overrun();
      int result = RegisterOption(at, pc);
      if (result != kContinue) return result;
      pc_ += 13;
      return kContinue;
    }

    case ScriptOpcode::Message: {
      uint32_t size;
      int error;
      if (!MessageSize(pc, size, error)) {
        if (error == kFetchOutsideCode) return overrun();
        GetLog().Print(kLogCritical, u"CScript::Fetch : voiceの数が不正です (pc : %d)\n", pc);
        return error;
      }
      // Must come before pc_ advances: the history keeps the offset of the instruction, from which
      // the message is decoded again later.
      PushHistory(pc_);
      pc_ += static_cast<int32_t>(size);
      return op;
    }

    case ScriptOpcode::Select:
    case ScriptOpcode::Scene:
      if (left < 5) return overrun();
      if (op == ScriptOpcode::Select) selectValue_ = ReadScriptI32(at + 1);
      pc_ += 5;
      return op;

    case ScriptOpcode::PlayVoices: {
      if (left < 5) return overrun();
      // The size is computed in 64 bits because a count of 0x40000000 times 4 would wrap to 0 in
      // 32 bits and pass the check. A count of 3 gives 5 + 12 = 17 bytes.
      uint64_t size = 5 + 4 * uint64_t{ReadU32(at + 1)};
      if (size > left) return overrun();
      pc_ += static_cast<int32_t>(size);
      return op;
    }

    default:
      break;
  }

  if (IsTwoOperand(op)) {
    if (left < 18) return overrun();
    pc_ += 18;
    // The whole 16-bit opcode selects the operation: one with a high byte is passed over.
    if (at[1] != 0) return kContinue;
    const int32_t d = ReadScriptI32(at + 2);
    int32_t x, y;
    if (!ReadOperand(ReadU16(at + 6), ReadScriptI32(at + 8), false, x, pc) ||
        !ReadOperand(ReadU16(at + 12), ReadScriptI32(at + 14), false, y, pc))
      return kFetchBadOperand;
    // Both operands are already copied, so the result may go to a temp that was also an input.
    int32_t* temp = Place(static_cast<uint16_t>(OperandType::TempRegister), d, pc);
    if (!temp) return kFetchBadOperand;
    const uint32_t ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);
    int32_t r = 0;
    switch (op) {
      // Comparisons are signed and yield 1 or 0; a following conditional jump sees the result only
      // if it was stored in temp 0.
      case ScriptOpcode::Greater: r = x > y; break;
      case ScriptOpcode::Less: r = x < y; break;
      case ScriptOpcode::GreaterEqual: r = x >= y; break;
      case ScriptOpcode::LessEqual: r = x <= y; break;
      case ScriptOpcode::NotEqual: r = x != y; break;
      case ScriptOpcode::Equal: r = x == y; break;
      case ScriptOpcode::Or: r = Wrap(ux | uy); break;
      case ScriptOpcode::And: r = Wrap(ux & uy); break;
      case ScriptOpcode::Xor: r = Wrap(ux ^ uy); break;
      case ScriptOpcode::Add: r = Wrap(ux + uy); break;
      case ScriptOpcode::Sub: r = Wrap(ux - uy); break;
      case ScriptOpcode::Mul: r = Wrap(ux * uy); break;
      case ScriptOpcode::Div:
      // C++ leaves both division by zero and INT32_MIN / -1 undefined, and the latter's true
      // result, 2147483648, does not fit. Both are caught before the operators run.
      case ScriptOpcode::Mod:
        // Neither case has a result of its own; these keep the game running.
        if (y == 0) {
          GetLog().Print(kLogCritical, u"CScript::Fetch : 0で除算しました (pc : %d)\n", pc);
          r = 0;
        } else if (x == INT32_MIN && y == -1) {
          GetLog().Print(kLogCritical, u"CScript::Fetch : 除算の結果が範囲外です (pc : %d)\n", pc);
          r = op == ScriptOpcode::Div ? INT32_MIN : 0;
        } else {
          // Division truncates toward zero and the remainder takes the sign of x: -7 and 2 give -3
          // and -1.
          r = op == ScriptOpcode::Div ? x / y : x % y;
        }
        break;
      // Shifting by 32 or more is undefined in C++, so only the low five bits count: a shift by 33
      // moves by 1.
      case ScriptOpcode::ShiftLeft: r = Wrap(ux << (uy & 31)); break;
      case ScriptOpcode::ShiftRight: r = x >> (uy & 31); break;  // arithmetic in C++20
    }
    *temp = r;
    return kContinue;
  }

  if (IsOneOperand(op)) {
    if (left < 12) return overrun();
    pc_ += 12;
    const int32_t d = ReadScriptI32(at + 2);
    const uint16_t kind = ReadU16(at + 6);
    const int32_t value = ReadScriptI32(at + 8);
    // These two write back to their operand, so it must be a location; Negate and Not only read
    // theirs and accept an immediate.
    if (op == ScriptOpcode::Increment || op == ScriptOpcode::Decrement) {
      if (kind == static_cast<uint16_t>(OperandType::Immediate) ||
          kind == static_cast<uint16_t>(OperandType::MoveImmediate)) {
        GetLog().Print(kLogCritical, u"CScript::Fetch : 不正なoperandの種類です : 0x%04x (pc : %d)\n", kind, pc);
        return kFetchBadOperand;
      }
      int32_t* place = Place(kind, value, pc);
      int32_t* temp = place ? Place(static_cast<uint16_t>(OperandType::TempRegister), d, pc) : nullptr;
      if (!temp) return kFetchBadOperand;
      uint32_t v = static_cast<uint32_t>(*place);
      *place = Wrap(op == ScriptOpcode::Increment ? v + 1 : v - 1);
      *temp = *place;
      return kContinue;
    }
    int32_t x;
    if (!ReadOperand(kind, value, false, x, pc)) return kFetchBadOperand;
    // Not is bitwise: 1 becomes -2, which a conditional jump still takes as true. Negating
    // INT32_MIN wraps to itself.
    int32_t* temp = Place(static_cast<uint16_t>(OperandType::TempRegister), d, pc);
    if (!temp) return kFetchBadOperand;
    *temp = op == ScriptOpcode::Negate ? Wrap(0u - static_cast<uint32_t>(x)) : Wrap(~static_cast<uint32_t>(x));
    return kContinue;
  }

  // Every other opcode below 63 is a command without inline operands.
  pc_ += 1;
  return op;
}

// Builds the entry completely before appending it, so a failure leaves the list of choices
// unchanged and pc_ on the instruction.
int CScript::RegisterOption(const uint8_t* at, uint32_t pc) {
  OptionEntry entry;
  entry.counterIndex = ReadScriptI32(at + 1);
  const int32_t operand = ReadScriptI32(at + 5);
  entry.textMessage = ReadScriptI32(at + 9);
  // The script passes the choice's kind in S1 and a second value in S2, both above the current
  // depth; the other values are inline.
  const int32_t* s1 = Slot(1);
  const int32_t* s2 = Slot(2);
  if (!s1 || !s2) {
    GetLog().Print(kLogCritical, u"CScript::Fetch : operandの番号が範囲外です : 0x%04x %d (pc : %d)\n",
                   static_cast<unsigned>(OperandType::FrameSlot), s1 ? 2 : 1, pc);
    return kFetchBadOperand;
  }
  entry.kind = *s1;
  // The kind decides what the operand means. For -2 it is stored as the target unchanged; for -1
  // it is ignored and S2 is the target. Otherwise it is a label index: S1 = 3, S2 = 7 and operand
  // 4 give kind 3, type 7 and the code offset of label 4.
  if (entry.kind == -2) {
    entry.type = *s2;
    entry.target = operand;
  } else if (entry.kind == -1) {
    entry.type = 0;
    entry.target = *s2;
  } else {
    if (operand < 0 || operand >= labelCount_) {
      GetLog().Print(kLogCritical, u"CScript::Fetch : labelの番号が範囲外です : %d (pc : %d)\n", operand, pc);
      return kFetchBadOperand;
    }
    entry.type = *s2;
    entry.target = GetLabelOffset(operand);
  }
  // A differing kind only causes a warning and the entry is still added; GetOptionKind reports the
  // kind of the first entry.
  if (!options_.empty() && options_.back().kind != entry.kind)
    GetLog().Print(kLogWarning, u"CScript::Fetch : 登録されている選択肢と種類が異なります : [%d]%d\n", entry.target,
                   entry.textMessage);
  options_.push_back(entry);
  return kContinue;
}
