// An assembler for gvxx.dat: tests and the sample game write a story as labels, instructions,
// strings, speakers, messages, variables and registers, and get the file in either storage form
// (plain or every byte inverted).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

struct ScriptOperand {
  uint16_t kind;
  int32_t value;
};

inline ScriptOperand Imm(int32_t v) { return {0x100, v}; }
inline ScriptOperand MoveImm(int32_t v) { return {0x101, v}; }
inline ScriptOperand GlobalVar(int32_t i) { return {0x102, i}; }
inline ScriptOperand LocalVar(int32_t i) { return {0x103, i}; }
inline ScriptOperand Slot(int32_t k) { return {0x104, k}; }
inline ScriptOperand Temp(int32_t i) { return {0x105, i}; }

class ScriptBuilder {
 public:
  // Header sizes of the machine's arrays.
  uint32_t callStackSlots = 64;
  uint32_t tempRegisters = 8;
  uint32_t choiceCounters = 8;

  // --- tables ---
  int AddGlobal(const std::u16string& name);  // with its "@"
  int AddLocal(const std::u16string& name);   // with its "#"
  void AddRegister(uint16_t number, uint16_t kind, int32_t index);
  int String(const std::u16string& text);   // general string index; equal texts share one
  int Speaker(const std::u16string& name);  // speaker index; equal names share one
  int AddMessageText(const std::u16string& text);  // a new message index
  int LabelIndex(const std::u16string& name);      // declares the label when it is new
  // A label whose place is given rather than placed in the code.
  int LabelAt(const std::u16string& name, int32_t codeOffset);

  // --- code ---
  uint32_t Offset() const { return static_cast<uint32_t>(code_.size()); }
  // Places the label here and writes its label instruction (56).
  void Label(const std::u16string& name);
  // Places the label here without a label instruction.
  void Place(const std::u16string& name);

  void Byte(uint8_t b) { code_.push_back(b); }
  void U16(uint16_t v);
  void I32(int32_t v);
  void Plain(int opcode) { Byte(static_cast<uint8_t>(opcode)); }
  void WithOperand(int opcode, int32_t operand);
  // Opcodes 3, 7, 8, 9 with the index of the named label.
  void ToLabel(int opcode, const std::u16string& name);
  // Opcodes 4, 5, 6 with the code offset of the named label, filled in by Build.
  void ToOffset(int opcode, const std::u16string& name);
  void TwoOperand(int opcode, int32_t d, ScriptOperand x, ScriptOperand y, uint8_t highByte = 0);
  void OneOperand(int opcode, int32_t d, ScriptOperand x);
  void Move(int32_t d, ScriptOperand dest, ScriptOperand source);
  // Frame slots S1.. := values (moves through temp register `scratch`).
  void Args(std::initializer_list<int32_t> values, int32_t scratch = 1);
  // A command: its arguments into S1.., then its opcode.
  void Command(int id, std::initializer_list<int32_t> args = {});
  // A message instruction with its text (and speaker and voices when given); the message index.
  int Message(const std::u16string& text, const std::u16string& speaker = {},
              const std::vector<std::u16string>& voices = {});
  // A message instruction written field by field (a above 3 and odd voice counts included).
  void MessageRecord(uint8_t a, int32_t message, int32_t speaker = -1, std::vector<int32_t> voices = {},
                     int32_t extra = -1);
  void Option(int32_t counter, int32_t target, int32_t textMessage);
  // A choice that jumps to a label: S1 := kind (0), S2 := type, then the option instruction.
  int OptionJump(int32_t counter, const std::u16string& label, const std::u16string& text, int32_t type = 0);
  // A value choice of kind -1 (S2 is the value) or -2 (S2 the type, the value in the instruction).
  int OptionValue(int32_t counter, int32_t kind, int32_t type, int32_t value, const std::u16string& text);
  void Select(int32_t value) { WithOperand(52, value); }
  void Voices(const std::vector<std::u16string>& names);
  void Bytes(const std::vector<uint8_t>& bytes) { code_.insert(code_.end(), bytes.begin(), bytes.end()); }

  // --- output ---
  std::vector<uint8_t> Build(bool inverted = false) const;
  // Writes the file (relative paths from the current directory).
  void Write(const std::string& path = "gvxx.dat", bool inverted = false) const;

  // Header field offsets, for tests that damage a built file.
  static void PatchU32(std::vector<uint8_t>& file, std::size_t offset, uint32_t value);

 private:
  struct LabelDef {
    std::u16string name;
    int32_t offset = -1;
    bool placed = false;
  };
  struct Fixup {
    std::size_t at;
    int label;
  };
  struct RegisterDef {
    uint16_t number, kind;
    int32_t index;
  };

  std::vector<uint8_t> code_;
  std::vector<LabelDef> labels_;
  std::vector<Fixup> fixups_;
  std::vector<std::u16string> strings_, speakers_, messages_, globals_, locals_;
  std::vector<RegisterDef> registers_;
};

}  // namespace testing_support
