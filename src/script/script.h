// The script machine: the compiled story file gvxx.dat held in memory, the bytecode interpreter
// that runs it up to the next command for the core, and the game state the story shares with the
// screens (choices, counters, read flags, message history, variables, registers, save state).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class SaveReader;
class SaveWriter;

// Operand kinds of the one-operand, two-operand and move instruction forms.
enum class OperandType : uint16_t {
  Immediate = 0x100,
  MoveImmediate = 0x101,  // an immediate allowed only as the source of a move
  GlobalVariable = 0x102,
  LocalVariable = 0x103,
  FrameSlot = 0x104,
  TempRegister = 0x105,
};

// Opcodes: the machine's own instructions and the command ids that CScript::Fetch returns.
namespace ScriptOpcode {
enum : int {
  End = 0,
  Quit = 1,
  QuitConfirm = 2,
  Jump = 3,
  JumpOffset = 4,
  JumpIfTrue = 5,
  JumpIfFalse = 6,
  SkipMark = 7,
  ClickSkipMark = 8,
  Call = 9,
  Return = 10,
  ClearStack = 11,
  Greater = 12,
  Less = 13,
  GreaterEqual = 14,
  LessEqual = 15,
  NotEqual = 16,
  Equal = 17,
  Move = 18,
  Or = 19,
  And = 20,
  Add = 21,
  Sub = 22,
  Mul = 23,
  Div = 24,
  Mod = 25,
  Negate = 26,
  Increment = 27,
  Decrement = 28,
  Message = 29,
  Image = 30,
  ImageAt = 31,
  SwapLayers = 32,
  ReplaceImage = 33,
  LayerState = 34,
  ImageAction = 35,
  Filter = 36,
  RegisterCG = 37,
  Window = 38,
  Transition = 39,
  RuleTransition = 40,
  StopAction = 41,
  Nop = 42,
  Flash = 43,
  PlayBgm = 44,
  StopBgm = 45,
  PlayLoopSe = 46,
  StopLoopSe = 47,
  PlayBgv = 48,
  StopBgv = 49,
  PlaySe = 50,
  Option = 51,
  Select = 52,
  Wait = 53,
  Scene = 54,
  System = 55,
  Label = 56,
  ImageEx = 57,
  Xor = 58,
  ShiftLeft = 59,
  ShiftRight = 60,
  Not = 61,
  PlayVoices = 62,
};
}  // namespace ScriptOpcode

// Fetch results beside the command ids.
enum : int {
  kFetchOutsideCode = -1,     // program counter (or an instruction) outside the code
  kFetchBadOpcode = -2,       // opcode above 62
  kFetchBadOperand = -3,      // operand kind not allowed, or an index outside its array
  kFetchStepLimit = -4,       // the step limit ended the fetch: no error, the next fetch goes on
};

// Reads a little-endian value from the code (operand pointers are not aligned).
inline int32_t ReadScriptI32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// The operands of a message instruction, decoded. Absent fields keep their defaults.
struct MessageRecord {
  int32_t message = -1;
  int32_t speaker = -1;
  int32_t voiceCount = 0;
  int32_t extra = -1;
  const uint8_t* voices = nullptr;  // voiceCount little-endian i32 general string indexes

  int32_t Voice(int32_t i) const { return (voices && i >= 0 && i < voiceCount) ? ReadScriptI32(voices + 4 * i) : -1; }
};

// A registered choice; its save form is these fields in this order, 24 bytes.
struct OptionEntry {
  uint16_t reservedA = 0xFFFF;
  uint16_t reservedB = 0xFFFF;
  int32_t counterIndex = 0;
  int32_t kind = 0;
  int32_t type = 0;
  int32_t target = 0;
  int32_t textMessage = 0;
};

class CScript {
 public:
  static constexpr int kHistorySize = 50;
  static constexpr int kHeaderSize = 148;

  CScript();
  virtual ~CScript();
  CScript(const CScript&) = delete;
  CScript& operator=(const CScript&) = delete;

  // Loads gvxx.dat from the current directory and stands at the label "boot".
  bool Init();
  // The same from bytes already in memory (the fuzz target and the tools load this way).
  bool InitFromImage(const uint8_t* data, std::size_t size);
  bool IsLoaded() const { return image_ != nullptr; }
  // Forgets the loaded script, as before Init (the next test of a process loads another one).
  void Unload() { Release(); }

  // --- the machine ---
  // Runs to the next command; returns its id with *operands at the byte after its opcode, or a
  // negative error (kFetch...).
  int Fetch(const uint8_t** operands);
  int LabelJump(const char16_t* name);
  void Reset();
  // Pushes one call-stack slot; false (nothing changed) when the stack is full.
  bool PushCall(int32_t value);
  // The return step; false when the stack held too few slots (inside Fetch the machine then
  // restarts at "boot").
  bool Return();
  bool IsClickSkipArmed() const { return skipTarget_ != 0 && clickSkip_; }
  int32_t GetSkipTarget() const { return skipTarget_; }
  int32_t GetProgramCounter() const { return pc_; }
  void SetProgramCounter(int32_t pc) { pc_ = pc; }
  // Command argument Sk (the call-stack slot at depth + k); 0 with a log line outside the stack.
  int32_t GetFrameSlot(int k) const;
  int32_t GetCallDepth() const { return depth_; }
  int32_t GetSelectValue() const { return selectValue_; }
  // At most this many internal instructions run in one Fetch (a looping script cannot freeze).
  void SetStepLimit(uint32_t limit) { stepLimit_ = limit; }

  // --- the file's tables ---
  int FindLabel(const char16_t* name) const;
  int32_t GetLabelCount() const { return labelCount_; }
  // Code offset of label i, or -1 outside the table.
  int32_t GetLabelOffset(int32_t i) const;
  const char16_t* GetLabelNameAt(int32_t i) const;  // "none" outside the table
  const char16_t* GetLabelName() const;             // the current label's, or "none"
  int32_t GetCurrentLabel() const { return currentLabel_; }
  const char16_t* GetString(int32_t i) const;       // null outside the table
  const char16_t* GetSpeakerName(int32_t i) const;
  const char16_t* GetMessageText(int32_t i) const;
  const char16_t* GetGlobalName(int32_t i) const;
  const char16_t* GetLocalName(int32_t i) const;
  int32_t GetStringCount() const { return stringCount_; }
  int32_t GetSpeakerCount() const { return speakerCount_; }
  int32_t GetMessageCount() const { return messageCount_; }
  int32_t GetGlobalCount() const { return static_cast<int32_t>(globals_.size()); }
  int32_t GetLocalCount() const { return static_cast<int32_t>(locals_.size()); }
  int32_t GetCodeSize() const { return codeSize_; }

  // --- choices ---
  int DoOptionIndex(unsigned index);
  int DoOptionType(int32_t type);
  int GetOptionCount() const { return static_cast<int>(options_.size()); }
  int GetOptionKind() const { return options_.empty() ? -1 : options_.front().kind; }
  int GetOptionChosenCount(unsigned index) const;
  const char16_t* GetOptionText(unsigned index) const;
  const std::vector<OptionEntry>& GetOptions() const { return options_; }

  // --- read flags (one per message) ---
  bool IsMessageRead(int32_t message) const;
  void MarkMessageRead(int32_t message);

  // --- message history ---
  void PushHistory(int32_t offset);
  int GetHistoryCount() const;
  // Decodes the n-th oldest entry; null (and the defaults) when there is none to decode.
  const uint8_t* ReferHistory(int n, MessageRecord& out) const;
  // Decodes the message instruction at the last message offset; false when there is none.
  bool ReferMessage(MessageRecord& out) const;
  int32_t GetLastMessageOffset() const { return lastMessage_; }

  // --- variables and registers ---
  int32_t* ReferVariable(const char16_t* name);
  int32_t* ReferRegister(int number);
  // The register table as the file holds it (8 bytes per register); null without a script.
  const uint8_t* GetRegisterTable(uint32_t& count) const {
    count = 0;
    if (!image_ || kHeaderSize + 8ull * registerCount_ > imageSize_) return nullptr;
    count = registerCount_;
    return image_ + kHeaderSize;
  }

  // --- save data ---
  // The run state of one slot; SaveState always returns 0. LoadState returns 0, or -1 when the
  // block is short or does not fit this script, in which case nothing was changed and the
  // reader is marked failed.
  int SaveState(SaveWriter& out) const;
  int LoadState(SaveReader& in);
  // The part of save\common.dat shared by all slots: choice counters, read flags, "@" values.
  // LoadCommonState takes each array whose count is the machine's; an array of another count is
  // passed over by its own count with a log line and keeps its values. False when one was not
  // taken (the reader fails only when the block is cut short).
  void SaveCommonState(SaveWriter& out) const;
  bool LoadCommonState(SaveReader& in);

 private:
  // A UTF-16 pool of NUL-terminated strings inside the image.
  struct Pool {
    const char16_t* units = nullptr;  // into the image, or into oddImage_ for an odd offset
    uint32_t lastNul = 0;             // index of the last NUL code unit; strings start at or before it
    bool any = false;                 // false: no terminated string at all
  };
  // A table of u32 entries inside the image, each an index into a pool.
  struct Table {
    uint32_t offset = 0;
    int32_t count = 0;
  };

  enum class ImageForm { kPlain, kInverted, kUnknown };
  static ImageForm FormOf(const uint8_t* head, std::size_t size);
  bool AllocateImage(uint64_t size);
  bool Prepare(ImageForm form);
  void Release();
  uint32_t ImageU32(uint32_t offset) const;
  bool SetPool(Pool& pool, uint32_t offset);
  const char16_t* PoolString(const Pool& pool, uint32_t index) const;
  const char16_t* TableString(const Table& table, const Pool& pool, int32_t i) const;

  // Machine helpers (script_machine.cpp).
  int Step(const uint8_t** operands, bool& restarted);
  bool ResetRun();
  bool ReadOperand(uint16_t kind, int32_t value, bool moveSource, int32_t& out, uint32_t at);
  int32_t* Place(uint16_t kind, int32_t value, uint32_t at);
  int32_t* Slot(int64_t k);
  bool MessageSize(uint32_t offset, uint32_t& size, int& error) const;
  bool DecodeMessage(int32_t offset, MessageRecord& out) const;
  void Decide(std::size_t index);
  int RegisterOption(const uint8_t* at, uint32_t pc);

  // The file image: stored as 16-bit units so that aligned pools can be used in place; the
  // bytes are reached through `image_`.
  std::unique_ptr<char16_t[]> storage_;
  const uint8_t* image_ = nullptr;
  std::size_t imageSize_ = 0;
  std::unique_ptr<char16_t[]> oddImage_;  // the image from its second byte on

  int32_t pc_ = 0;
  std::vector<int32_t> stack_;
  int32_t depth_ = 0;
  std::vector<int32_t> temps_;
  std::vector<uint8_t> counters_;
  std::vector<uint8_t> readFlags_;

  uint32_t registerCount_ = 0;
  uint32_t codeOffset_ = 0;
  int32_t codeSize_ = 0;
  const uint8_t* code_ = nullptr;
  uint32_t labelTable_ = 0;
  int32_t labelCount_ = 0;
  Pool labelPool_;
  Table strings_;
  Pool stringPool_;
  std::vector<int32_t> globals_;
  Table globalNames_;
  Pool globalPool_;
  std::vector<int32_t> locals_;
  Table localNames_;
  Pool localPool_;
  Table speakers_;
  Pool speakerPool_;
  Table messages_;
  Pool messagePool_;
  int32_t messageCount_ = 0;
  int32_t stringCount_ = 0;
  int32_t speakerCount_ = 0;

  int32_t lastMessage_ = 0;
  int32_t historyStart_ = 0;
  int32_t historyWrite_ = 0;
  int32_t history_[kHistorySize];
  std::vector<OptionEntry> options_;
  int32_t selectValue_ = -1;
  int32_t bootLabel_ = -1;  // found once: the labels never change after loading
  int32_t currentLabel_ = -1;
  int32_t skipTarget_ = 0;
  bool clickSkip_ = false;
  uint32_t stepLimit_ = 1u << 20;
  bool stepLimitReached_ = false;  // the last fetch ended at the step limit
};
