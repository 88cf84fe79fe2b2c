// The gvxx.dat assembler: the header, the register table, the code, then each table followed by
// its pool, packed without alignment (so pools after code of odd length start at odd offsets,
// as a compiled file may have them).
#include "support/script_builder.h"

#include <fstream>
#include <stdexcept>

#include "support/temp_dir.h"

namespace testing_support {

namespace {

// Gathers code bytes, labels and texts while a test emits a story, and joins them into one image
// in Build. Emitters append to code_ at once, so Offset() is where the next instruction will
// start. Names become indexes by a linear search that appends unknown ones at the end, so an index
// already handed out keeps its meaning. Labels may be used before they are placed: ToLabel writes
// the index, while ToOffset leaves a gap that Build fills. Build works on a copy of the code, and
// every label must be placed by then or it throws.
int FindOrAdd(std::vector<std::u16string>& list, const std::u16string& text) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == text) return static_cast<int>(i);
  list.push_back(text);
  return static_cast<int>(list.size() - 1);
}

// A table of u32 unit offsets and its pool of NUL-terminated UTF-16LE strings.
void TableAndPool(const std::vector<std::u16string>& texts, std::vector<uint8_t>& table, std::vector<uint8_t>& pool) {
  // Offsets count 16-bit units, not bytes, and include each NUL: "ab" and "c" get offsets 0 and 3,
  // and the pool takes 10 bytes.
  uint32_t units = 0;
  for (const std::u16string& t : texts) {
    PutU32(table, units);
    PutU16String(pool, t);
    units += static_cast<uint32_t>(t.size() + 1);
  }
}

}  // namespace

int ScriptBuilder::AddGlobal(const std::u16string& name) { return FindOrAdd(globals_, name); }
int ScriptBuilder::AddLocal(const std::u16string& name) { return FindOrAdd(locals_, name); }
// Rows keep the order of the calls, and a number registered twice gives two rows.
void ScriptBuilder::AddRegister(uint16_t number, uint16_t kind, int32_t index) {
  registers_.push_back({number, kind, index});
}
int ScriptBuilder::String(const std::u16string& text) { return FindOrAdd(strings_, text); }
int ScriptBuilder::Speaker(const std::u16string& name) { return FindOrAdd(speakers_, name); }
// No search for an equal text here: a repeated text gets a second entry, unlike strings and
// speakers.
int ScriptBuilder::AddMessageText(const std::u16string& text) {
  messages_.push_back(text);
  return static_cast<int>(messages_.size() - 1);
}

int ScriptBuilder::LabelIndex(const std::u16string& name) {
  for (std::size_t i = 0; i < labels_.size(); ++i)
    if (labels_[i].name == name) return static_cast<int>(i);
  // A new label starts unplaced with offset -1; its index can already be written into code.
  labels_.push_back({name});
  return static_cast<int>(labels_.size() - 1);
}

// Placing a label again moves it, also for jumps already written with ToOffset, because those are
// resolved only in Build.
int ScriptBuilder::LabelAt(const std::u16string& name, int32_t codeOffset) {
  int i = LabelIndex(name);
  labels_[i].offset = codeOffset;
  labels_[i].placed = true;
  return i;
}

void ScriptBuilder::Place(const std::u16string& name) { LabelAt(name, static_cast<int32_t>(Offset())); }

void ScriptBuilder::Label(const std::u16string& name) {
  // Placing comes first so that the label points at its own instruction and not at the one after
  // it.
  Place(name);
  WithOperand(56, LabelIndex(name));
}

void ScriptBuilder::U16(uint16_t v) { PutU16(code_, v); }
void ScriptBuilder::I32(int32_t v) { PutU32(code_, static_cast<uint32_t>(v)); }

void ScriptBuilder::WithOperand(int opcode, int32_t operand) {
  Plain(opcode);
  I32(operand);
}

void ScriptBuilder::ToLabel(int opcode, const std::u16string& name) { WithOperand(opcode, LabelIndex(name)); }

void ScriptBuilder::ToOffset(int opcode, const std::u16string& name) {
  Plain(opcode);
  // Recorded after the opcode byte, so the fixup points at the operand: with the opcode at offset
  // 10, Build fills bytes 11 to 14.
  fixups_.push_back({code_.size(), LabelIndex(name)});
  I32(0);
}

// Writes 18 bytes: the opcode and its high byte, d, then a 16-bit kind and a 32-bit value for both
// operands.
void ScriptBuilder::TwoOperand(int opcode, int32_t d, ScriptOperand x, ScriptOperand y, uint8_t highByte) {
  Byte(static_cast<uint8_t>(opcode));
  Byte(highByte);
  I32(d);
  U16(x.kind);
  I32(x.value);
  U16(y.kind);
  I32(y.value);
}

void ScriptBuilder::OneOperand(int opcode, int32_t d, ScriptOperand x) {
  U16(static_cast<uint16_t>(opcode));
  I32(d);
  U16(x.kind);
  I32(x.value);
}

void ScriptBuilder::Move(int32_t d, ScriptOperand dest, ScriptOperand source) { TwoOperand(18, d, dest, source); }

void ScriptBuilder::Args(std::initializer_list<int32_t> values, int32_t scratch) {
  // Slots count from 1: Args({0, 2}) writes two moves, S1 := 0 and S2 := 2. An empty list writes
  // nothing.
  int32_t k = 1;
  for (int32_t v : values) Move(scratch, Slot(k++), MoveImm(v));
}

void ScriptBuilder::Command(int id, std::initializer_list<int32_t> args) {
  Args(args);
  Plain(id);
}

// The value of a decides which fields follow, so the record's length varies: 6 bytes for a = 0, 10
// for a = 1, and 22 for a = 2 with two voices.
void ScriptBuilder::MessageRecord(uint8_t a, int32_t message, int32_t speaker, std::vector<int32_t> voices,
                                  int32_t extra) {
  Plain(29);
  Byte(a);
  I32(message);
  if (a >= 1) I32(speaker);
  if (a >= 2) I32(static_cast<int32_t>(voices.size()));
  if (a >= 3) I32(extra);
  // Above 3, one zero field is written for each further step: a = 5 gives two.
  for (int i = 4; i <= a; ++i) I32(0);
  // The voice indexes come after all the fixed fields. Below 2 there is no count field, so voices
  // passed in are left out.
  if (a >= 2)
    for (int32_t v : voices) I32(v);
}

int ScriptBuilder::Message(const std::u16string& text, const std::u16string& speaker,
                           const std::vector<std::u16string>& voices) {
  int message = AddMessageText(text);
  // Picks the shortest record that holds what was given; with voices but no speaker the speaker
  // field is still present, as -1.
  int who = speaker.empty() ? -1 : Speaker(speaker);
  if (voices.empty()) {
    if (who < 0)
      MessageRecord(0, message);
    else
      MessageRecord(1, message, who);
  } else {
    std::vector<int32_t> indexes;
    for (const std::u16string& v : voices) indexes.push_back(String(v));
    MessageRecord(2, message, who, indexes);
  }
  return message;
}

void ScriptBuilder::Option(int32_t counter, int32_t target, int32_t textMessage) {
  Plain(51);
  I32(counter);
  I32(target);
  I32(textMessage);
}

int ScriptBuilder::OptionJump(int32_t counter, const std::u16string& label, const std::u16string& text, int32_t type) {
  int message = AddMessageText(text);
  Args({0, type});
  // The target is the label's index and not its code offset, so it needs no fixup and the label
  // may be placed later.
  Option(counter, LabelIndex(label), message);
  return message;
}

int ScriptBuilder::OptionValue(int32_t counter, int32_t kind, int32_t type, int32_t value, const std::u16string& text) {
  int message = AddMessageText(text);
  // For kind -1 the value travels in S2, so type goes unused and the target field is 0.
  if (kind == -1) {
    Args({-1, value});
    Option(counter, 0, message);
  } else {
    Args({kind, type});
    Option(counter, value, message);
  }
  return message;
}

void ScriptBuilder::Voices(const std::vector<std::u16string>& names) {
  Plain(62);
  PutU32(code_, static_cast<uint32_t>(names.size()));
  for (const std::u16string& n : names) I32(String(n));
}

void ScriptBuilder::PatchU32(std::vector<uint8_t>& file, std::size_t offset, uint32_t value) {
  // Overwrites four bytes in little-endian order; at() throws when the field reaches past the end
  // of the file.
  for (int i = 0; i < 4; ++i) file.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<uint8_t> ScriptBuilder::Build(bool inverted) const {
  std::vector<uint8_t> code = code_;
  for (const Fixup& f : fixups_) {
    const LabelDef& l = labels_[static_cast<std::size_t>(f.label)];
    if (!l.placed) throw std::logic_error("script builder: a label is used but never placed");
    for (int i = 0; i < 4; ++i) code[f.at + i] = static_cast<uint8_t>(static_cast<uint32_t>(l.offset) >> (8 * i));
  }

  std::vector<uint8_t> labelTable, labelPool;
  uint32_t units = 0;
  for (const LabelDef& l : labels_) {
    // Checked again for labels without a fixup, such as those used by index through ToLabel or an
    // option.
    if (!l.placed) throw std::logic_error("script builder: a label is used but never placed");
    PutU32(labelTable, static_cast<uint32_t>(l.offset));
    PutU32(labelTable, units);
    PutU16String(labelPool, l.name);
    units += static_cast<uint32_t>(l.name.size() + 1);
  }
  std::vector<uint8_t> stringTable, stringPool, globalTable, globalPool, localTable, localPool;
  std::vector<uint8_t> speakerTable, speakerPool, messageTable, messagePool;
  TableAndPool(strings_, stringTable, stringPool);
  TableAndPool(globals_, globalTable, globalPool);
  TableAndPool(locals_, localTable, localPool);
  TableAndPool(speakers_, speakerTable, speakerPool);
  TableAndPool(messages_, messageTable, messagePool);

  // The header's last field is the size at 0x90, so it ends at 148 (0x94), where the register rows
  // begin.
  std::vector<uint8_t> out(148, 0);
  const char signature[] = "GVXScript 2.0";  // then NULs up to 16 bytes
  for (std::size_t i = 0; i + 1 < sizeof signature; ++i) out[i] = static_cast<uint8_t>(signature[i]);
  for (const RegisterDef& r : registers_) {
    PutU16(out, r.number);
    PutU16(out, r.kind);
    PutU32(out, static_cast<uint32_t>(r.index));
  }
  auto put = [&](std::size_t field, uint32_t value) { PatchU32(out, field, value); };
  // Returns the offset at which the part starts, taken before the insert; the header field is
  // patched afterwards with that value.
  auto append = [&](const std::vector<uint8_t>& part) {
    uint32_t at = static_cast<uint32_t>(out.size());
    out.insert(out.end(), part.begin(), part.end());
    return at;
  };
  put(0x10, callStackSlots);
  put(0x14, tempRegisters);
  put(0x18, choiceCounters);
  put(0x1C, static_cast<uint32_t>(globals_.size()));
  put(0x20, static_cast<uint32_t>(locals_.size()));
  put(0x24, static_cast<uint32_t>(registers_.size()));
  // Code starts right after the 8-byte register rows: with two registers, at 148 + 16 = 164.
  put(0x28, append(code));
  put(0x2C, static_cast<uint32_t>(code.size()));
  put(0x30, static_cast<uint32_t>(messages_.size()));
  // Each offset is followed by the size of its part in bytes (read only for the code and the
  // label, string and speaker tables).
  const struct {
    std::size_t field;
    const std::vector<uint8_t>& part;
  } parts[] = {
      {0x34, labelTable},  {0x3C, labelPool},   {0x44, stringTable},  {0x4C, stringPool},
      {0x54, globalTable}, {0x5C, globalPool},  {0x64, localTable},   {0x6C, localPool},
      {0x74, speakerTable}, {0x7C, speakerPool}, {0x84, messageTable}, {0x8C, messagePool},
  };
  // The order of the list is the order in the file. An empty part gets the offset of whatever
  // follows and size 0.
  for (const auto& p : parts) {
    put(p.field, append(p.part));
    put(p.field + 4, static_cast<uint32_t>(p.part.size()));
  }
  // Must come last, since the header is inverted too and the patches above write plain bytes.
  if (inverted)
    for (uint8_t& b : out) b = static_cast<uint8_t>(~b);
  return out;
}

void ScriptBuilder::Write(const std::string& path, bool inverted) const {
  std::vector<uint8_t> bytes = Build(inverted);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("script builder: cannot write " + path);
}

}  // namespace testing_support
