// The state the story shares with the core and the screens: deciding registered choices, choice
// counters, read flags, the 50-entry message history, variables by name, registers by number,
// and the script's blocks in the save files. Indexes that come from the file or a save file are
// checked at use; a save block that does not fit is refused whole.
#include <algorithm>

#include "diagnostics/log_file.h"
#include "script/save_stream.h"
#include "script/script.h"

namespace {

// The difference test runs first, so one zero check serves both strings: "@ab" against "@abc"
// fails at the NUL of the shorter one.
bool SameName(const char16_t* a, const char16_t* b) {
  for (;; ++a, ++b) {
    if (*a != *b) return false;
    if (*a == 0) return true;
  }
}

}  // namespace

// --- choices ---

void CScript::Decide(std::size_t index) {
  // The index is used unchecked, so the caller tests it against options_.size() first, as
  // DoOptionIndex and DoOptionType do.
  const OptionEntry entry = options_[index];
  // A counter number outside counters_ is logged and nothing is counted, but the choice still
  // takes effect below.
  if (entry.counterIndex >= 0 && static_cast<std::size_t>(entry.counterIndex) < counters_.size()) {
    uint8_t& counter = counters_[static_cast<std::size_t>(entry.counterIndex)];
    // The count stops at 255; one more step would wrap the uint8_t to 0 and the option would look
    // never chosen.
    if (counter < 255) ++counter;
  } else {
    GetLog().Print(kLogCritical, u"CScript::DoOption : 選択肢のcounter番号が範囲外です : %d\n", entry.counterIndex);
  }
  // A negative kind stores target in register 1000 and leaves pc_ alone; if the register is not
  // found, the value is dropped. Any other kind jumps to target, unless target is negative, which
  // leaves pc_ where it is.
  if (entry.kind < 0) {
    if (int32_t* value = ReferRegister(1000)) *value = entry.target;
  } else if (entry.target >= 0) {
    pc_ = entry.target;
  }
  // One decision uses up the whole set: a second DoOptionIndex before new options are registered
  // returns -1.
  options_.clear();
}

int CScript::DoOptionIndex(unsigned index) {
  if (index >= options_.size()) return -1;
  Decide(index);
  return 0;
}

// The first match in options_ order wins. The return right after Decide is needed, since Decide
// has emptied options_ and the loop would otherwise end in the warning.
int CScript::DoOptionType(int32_t type) {
  for (std::size_t i = 0; i < options_.size(); ++i) {
    if (options_[i].type == type) {
      Decide(i);
      return 0;
    }
  }
  GetLog().Print(kLogWarning, u"CScript::DoOptionType : 指定されたtypeは登録されていません : %d\n", type);
  return -1;
}

// An option or counter number out of range gives 0, the same answer as for an option never chosen.
int CScript::GetOptionChosenCount(unsigned index) const {
  if (index >= options_.size()) return 0;
  int32_t counter = options_[index].counterIndex;
  if (counter < 0 || static_cast<std::size_t>(counter) >= counters_.size()) return 0;
  return counters_[static_cast<std::size_t>(counter)];
}

const char16_t* CScript::GetOptionText(unsigned index) const {
  if (index >= options_.size()) return nullptr;
  return GetMessageText(options_[index].textMessage);
}

// --- read flags ---

bool CScript::IsMessageRead(int32_t message) const {
  // A number outside readFlags_ counts as unread, and MarkMessageRead ignores it, so such a
  // message stays unread.
  return message >= 0 && static_cast<std::size_t>(message) < readFlags_.size() &&
         readFlags_[static_cast<std::size_t>(message)] != 0;
}

void CScript::MarkMessageRead(int32_t message) {
  if (message >= 0 && static_cast<std::size_t>(message) < readFlags_.size())
    readFlags_[static_cast<std::size_t>(message)] = 1;
}

// --- message history ---

void CScript::PushHistory(int32_t offset) {
  // The two indexes are equal in an empty ring and in a full one; -1 in the slot tells them apart.
  // When full, the start moves on first and drops the oldest entry: with both at 0 and slot 0
  // taken, start becomes 1, slot 0 is overwritten and write becomes 1.
  if (historyWrite_ == historyStart_ && history_[historyStart_] != -1)
    historyStart_ = (historyStart_ + 1) % kHistorySize;
  lastMessage_ = offset;
  history_[historyWrite_] = offset;
  historyWrite_ = (historyWrite_ + 1) % kHistorySize;
}

// While the slot at historyWrite_ is -1 the ring has not wrapped, and the write index is itself
// the count. The push into slot 49 brings the index back to slot 0, which is taken, so the count
// is then the full 50.
int CScript::GetHistoryCount() const { return history_[historyWrite_] == -1 ? historyWrite_ : kHistorySize; }

const uint8_t* CScript::ReferHistory(int n, MessageRecord& out) const {
  out = MessageRecord{};
  if (n < 0 || n >= GetHistoryCount()) return nullptr;
  // n counts from the oldest entry: in a full ring with the start at 1, n = 49 gives slot (1 + 49)
  // % 50 = 0, the newest.
  int32_t offset = history_[(historyStart_ + n) % kHistorySize];
  if (!DecodeMessage(offset, out)) return nullptr;
  return code_ + offset;
}

bool CScript::ReferMessage(MessageRecord& out) const {
  out = MessageRecord{};
  // LoadState takes lastMessage_ from the save without a range check, so it is tested here before
  // it indexes code_.
  if (!image_ || lastMessage_ < 0 || lastMessage_ >= codeSize_) return false;
  if (code_[lastMessage_] != ScriptOpcode::Message) return false;
  return DecodeMessage(lastMessage_, out);
}

// --- variables and registers ---

int32_t* CScript::ReferVariable(const char16_t* name) {
  if (!name || !name[0]) return nullptr;
  if (name[0] == u'@' || name[0] == u'#') {
    const bool global = name[0] == u'@';
    const int32_t count = global ? GetGlobalCount() : GetLocalCount();
    for (int32_t i = 0; i < count; ++i) {
      const char16_t* candidate = global ? GetGlobalName(i) : GetLocalName(i);
      // The whole name is compared, with its '@' or '#', and case counts.
      if (candidate && SameName(candidate, name)) return global ? &globals_[i] : &locals_[i];
    }
  }
  GetLog().Print(kLogWarning, u"CScript::ReferVariable : 指定された変数名は登録されていません : %s\n", name);
  return nullptr;
}

int32_t* CScript::ReferRegister(int number) {
  if (image_ && number >= 0 && number <= 0xFFFF) {
    for (uint32_t i = 0; i < registerCount_; ++i) {
      // An entry is two 32-bit words: the register number in the low half of the first, the kind
      // in its high half, then the index into that kind's array. A first word of 0x000103E8 is
      // register 1000 of kind 1.
      const uint32_t entry = kHeaderSize + 8 * i;
      if ((ImageU32(entry) & 0xFFFF) != static_cast<uint32_t>(number)) continue;
      const uint32_t kind = ImageU32(entry) >> 16;
      const int32_t index = static_cast<int32_t>(ImageU32(entry + 4));
      std::vector<int32_t>* values = nullptr;
      if (kind == static_cast<uint32_t>(OperandType::GlobalVariable)) values = &globals_;
      if (kind == static_cast<uint32_t>(OperandType::LocalVariable)) values = &locals_;
      if (values && index >= 0 && static_cast<std::size_t>(index) < values->size())
        return &(*values)[static_cast<std::size_t>(index)];
      break;  // later entries with the same number are not consulted
    }
  }
  GetLog().Print(kLogWarning, u"CScript::ReferRegister : 指定されたregist番号は登録されていません : %d\n", number);
  return nullptr;
}

// --- save data ---

int CScript::SaveState(SaveWriter& out) const {
  // LoadState reads the same fields in the same order and widths, so the two change together.
  // history_ goes out without a count because its length is fixed.
  out.PutI32(pc_);
  out.PutU32(static_cast<uint32_t>(stack_.size()));
  for (int32_t v : stack_) out.PutI32(v);
  out.PutI32(depth_);
  out.PutU32(static_cast<uint32_t>(temps_.size()));
  for (int32_t v : temps_) out.PutI32(v);
  out.PutU32(static_cast<uint32_t>(locals_.size()));
  for (int32_t v : locals_) out.PutI32(v);
  out.PutI32(lastMessage_);
  out.PutI32(historyStart_);
  out.PutI32(historyWrite_);
  for (int32_t v : history_) out.PutI32(v);
  out.PutU32(static_cast<uint32_t>(options_.size()));
  for (const OptionEntry& e : options_) {
    // An option takes 2 + 2 + 5 * 4 = 24 bytes, the figure LoadState divides by.
    out.PutU16(e.reservedA);
    out.PutU16(e.reservedB);
    out.PutI32(e.counterIndex);
    out.PutI32(e.kind);
    out.PutI32(e.type);
    out.PutI32(e.target);
    out.PutI32(e.textMessage);
  }
  out.PutI32(selectValue_);
  out.PutI32(skipTarget_);
  out.PutU8(clickSkip_ ? 1 : 0);
  return 0;
}

namespace {

// Reads a count that must equal the machine's array, then that many values.
template <typename T>
bool ReadValues(SaveReader& in, std::vector<T>& out, std::size_t count) {
  // The caller has to check count beforehand, as this allocates for it before a single value is
  // read.
  out.resize(count);
  for (T& v : out) {
    if constexpr (sizeof(T) == 1) {
      if (!in.GetU8(v)) return false;
    } else {
      if (!in.GetI32(v)) return false;
    }
  }
  return true;
}

template <typename T>
bool ReadArray(SaveReader& in, std::vector<T>& out, std::size_t expected) {
  uint32_t count;
  return in.GetU32(count) && count == expected && ReadValues(in, out, expected);
}

// One array of the common data: taken when its count is the machine's (it depends only on
// gvxx.dat); otherwise passed over by the file's own count, so that the arrays after it are
// still read. False when it was not taken.
template <typename T>
bool ReadSharedArray(SaveReader& in, std::vector<T>& into, const char16_t* what) {
  uint32_t count = 0;
  if (!in.GetU32(count)) return false;
  if (count != into.size()) {
    if (in.Skip(static_cast<std::size_t>(count) * sizeof(T)))
      GetLog().Print(kLogWarning, u"CScript::LoadCommonState : 共通データの%sの数が合いません\n", what);
    return false;
  }
  // A temporary, so that data ending halfway leaves the machine's array unchanged.
  std::vector<T> values;
  if (!ReadValues(in, values, count)) return false;
  std::copy(values.begin(), values.end(), into.begin());  // pointers into the arrays stay valid
  return true;
}

}  // namespace

int CScript::LoadState(SaveReader& in) {
  // Everything is read into temporaries and taken over only when the whole block fits.
  int32_t pc, depth, lastMessage, start, write, selectValue, skipTarget;
  std::vector<int32_t> stack, temps, locals;
  int32_t history[kHistorySize];
  std::vector<OptionEntry> options;
  uint8_t clickSkip;
  // The chain stops at the first failure. depth may equal the stack's size, which is a full stack;
  // start and write must lie inside the ring because they index history_ directly.
  bool ok = in.GetI32(pc) && ReadArray(in, stack, stack_.size()) && in.GetI32(depth) && depth >= 0 &&
            static_cast<std::size_t>(depth) <= stack_.size() && ReadArray(in, temps, temps_.size()) &&
            ReadArray(in, locals, locals_.size()) && in.GetI32(lastMessage) && in.GetI32(start) &&
            in.GetI32(write) && start >= 0 && start < kHistorySize && write >= 0 && write < kHistorySize;
  for (int i = 0; ok && i < kHistorySize; ++i) ok = in.GetI32(history[i]);
  uint32_t count = 0;
  // Checked before the resize, so a damaged count cannot ask for more options than the data could
  // hold: 240 bytes left allow at most 10.
  ok = ok && in.GetU32(count) && count <= in.Remaining() / 24;
  if (ok) {
    options.resize(count);
    for (OptionEntry& e : options) {
      ok = ok && in.GetU16(e.reservedA) && in.GetU16(e.reservedB) && in.GetI32(e.counterIndex) &&
           in.GetI32(e.kind) && in.GetI32(e.type) && in.GetI32(e.target) && in.GetI32(e.textMessage);
    }
  }
  ok = ok && in.GetI32(selectValue) && in.GetI32(skipTarget) && in.GetU8(clickSkip);
  if (!ok) {
    GetLog().Print(kLogCritical, u"CScript::LoadState : セーブデータが壊れています\n");
    in.Fail();
    return -1;
  }
  // The arrays keep their addresses: ReferVariable and ReferRegister hand out pointers into them.
  pc_ = pc;
  std::copy(stack.begin(), stack.end(), stack_.begin());
  depth_ = depth;
  std::copy(temps.begin(), temps.end(), temps_.begin());
  std::copy(locals.begin(), locals.end(), locals_.begin());
  lastMessage_ = lastMessage;
  historyStart_ = start;
  historyWrite_ = write;
  std::copy(std::begin(history), std::end(history), history_);
  options_ = std::move(options);
  selectValue_ = selectValue;
  skipTarget_ = skipTarget;
  clickSkip_ = clickSkip != 0;
  return 0;
}

void CScript::SaveCommonState(SaveWriter& out) const {
  out.PutU32(static_cast<uint32_t>(counters_.size()));
  out.PutBytes(counters_.data(), counters_.size());
  out.PutU32(static_cast<uint32_t>(readFlags_.size()));
  out.PutBytes(readFlags_.data(), readFlags_.size());
  out.PutU32(static_cast<uint32_t>(globals_.size()));
  for (int32_t v : globals_) out.PutI32(v);
}

bool CScript::LoadCommonState(SaveReader& in) {
  // Three separate statements instead of one && chain: an array that is not taken must not keep
  // the next ones from being read. The result is false even when only one was left out.
  const bool counters = ReadSharedArray(in, counters_, u"選択肢の回数");
  const bool readFlags = ReadSharedArray(in, readFlags_, u"既読フラグ");
  const bool globals = ReadSharedArray(in, globals_, u"グローバル変数");
  return counters && readFlags && globals;
}
