// Loading gvxx.dat: both storage forms, the signature check, refusals of damaged files, and the
// lookups over the tables and pools (aligned and unaligned pools alike).
#include "script/script.h"

#include "script_fixture.h"

using testing_support::ScriptBuilder;

namespace {

// A small story with something in every table; the code length is even or odd as asked, so
// that the pools after it start at even or odd offsets.
ScriptBuilder Story(bool oddCode) {
  ScriptBuilder b;
  b.AddGlobal(u"@flag");
  b.AddLocal(u"#count");
  b.AddRegister(0, 0x102, 0);
  b.String(u"bg01");
  b.String(u"ボイス");
  // Loading jumps to this label, so it marks where the story starts.
  b.Label(u"boot");
  b.Message(u"こんにちは", u"太郎");
  b.Label(u"title");
  b.Plain(ScriptOpcode::Nop);
  if (oddCode) b.Plain(ScriptOpcode::Nop);
  b.Plain(ScriptOpcode::End);
  return b;
}

}  // namespace

// The pair holds the storage form first (true for inverted), then whether the code length is odd.
// ScriptTest supplies the script, the folder and the captured dialogs.
class ScriptFileTest : public ScriptTest, public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

TEST_P(ScriptFileTest, BothFormsAndAlignmentsGiveTheSameTables) {
  auto [inverted, oddCode] = GetParam();
  ScriptBuilder b = Story(oddCode);
  ASSERT_TRUE(Load(b, inverted));
  EXPECT_EQ(script.GetLabelCount(), 2);
  EXPECT_EQ(script.FindLabel(u"boot"), 0);
  EXPECT_EQ(script.FindLabel(u"title"), 1);
  // One letter short and one letter long: the whole name has to match, not just a common
  // beginning.
  EXPECT_EQ(script.FindLabel(u"titl"), -1);
  EXPECT_EQ(script.FindLabel(u"titles"), -1);
  EXPECT_EQ(script.GetProgramCounter(), script.GetLabelOffset(0));
  EXPECT_EQ(std::u16string(script.GetLabelNameAt(1)), u"title");
  EXPECT_EQ(std::u16string(script.GetString(0)), u"bg01");
  EXPECT_EQ(std::u16string(script.GetString(1)), u"ボイス");
  EXPECT_EQ(std::u16string(script.GetSpeakerName(0)), u"太郎");
  EXPECT_EQ(std::u16string(script.GetMessageText(0)), u"こんにちは");
  EXPECT_EQ(std::u16string(script.GetGlobalName(0)), u"@flag");
  EXPECT_EQ(std::u16string(script.GetLocalName(0)), u"#count");
  EXPECT_NE(script.ReferRegister(0), nullptr);
  // In the file a pool may start at an odd offset, but reading a char16_t through a misaligned
  // pointer is undefined behaviour. The strings handed out must therefore be aligned whatever the
  // parity of the code length.
  for (const char16_t* s : {script.GetString(0), script.GetMessageText(0), script.GetLabelNameAt(0)})
    EXPECT_EQ(reinterpret_cast<uintptr_t>(s) % alignof(char16_t), 0u);
  // A missing boot label would have opened a dialog during the load.
  EXPECT_TRUE(boxes.dialogs.boxes.empty());
}

// Two values for each flag give four runs.
INSTANTIATE_TEST_SUITE_P(Forms, ScriptFileTest, ::testing::Combine(::testing::Bool(), ::testing::Bool()));

// A story far longer than one read of the loader, of odd length: read from the file and copied
// from memory, the inverted form gives every message of the plain one.
TEST_F(ScriptTest, ALongInvertedStoryReadsBackWhole) {
  ScriptBuilder b;
  b.Label(u"boot");
  constexpr int kMessages = 24000;
  // The digit changes from one message to the next (message 12 has a 2, message 13 a 3), so a text
  // taken from its neighbour shows up.
  auto text = [](int i) { return u"第" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u"話、吾輩は猫である。"; };
  for (int i = 0; i < kMessages; ++i) b.Message(text(i), u"猫");
  b.Plain(ScriptOpcode::End);
  std::vector<uint8_t> image = b.Build(true);
  if (image.size() % 2 == 0) {
    // One more Nop turns an even image size odd, which needs a Nop of odd length; the assertion
    // below checks the outcome.
    b.Plain(ScriptOpcode::Nop);
    image = b.Build(true);
  }
  // That is 786432 bytes, enough to make the loader read several times.
  ASSERT_GT(image.size(), 3u * 256 * 1024);
  ASSERT_EQ(image.size() % 2, 1u);
  for (bool fromFile : {true, false}) {
    SCOPED_TRACE(fromFile ? "from the file" : "from memory");
    // A loaded script refuses a second Init, so each way of loading gets its own object.
    CScript fresh;
    if (fromFile) {
      dir.WriteFile("gvxx.dat", image);
      ASSERT_TRUE(fresh.Init());
    } else {
      ASSERT_TRUE(fresh.InitFromImage(image.data(), image.size()));
    }
    ASSERT_EQ(fresh.GetMessageCount(), kMessages);
    // ASSERT stops at the first wrong message instead of reporting thousands of them.
    for (int i = 0; i < kMessages; ++i) ASSERT_EQ(std::u16string(fresh.GetMessageText(i)), text(i)) << i;
    EXPECT_EQ(std::u16string(fresh.GetSpeakerName(0)), u"猫");
    EXPECT_EQ(fresh.GetProgramCounter(), fresh.GetLabelOffset(0));
  }
}

TEST_F(ScriptTest, LookupsOutsideTheTablesAreNone) {
  ASSERT_TRUE(Load(Story(false)));
  // The story has two strings, so 2 is the first index past the end. It has one speaker, one
  // message and one global, so for those the first is 1.
  EXPECT_EQ(script.GetString(2), nullptr);
  EXPECT_EQ(script.GetString(-1), nullptr);
  EXPECT_EQ(script.GetSpeakerName(1), nullptr);
  EXPECT_EQ(script.GetMessageText(1), nullptr);
  EXPECT_EQ(script.GetGlobalName(1), nullptr);
  // Label names differ from the other lookups: a bad index gives the text "none" and not a null
  // pointer, so a caller cannot detect it by testing for null.
  EXPECT_EQ(std::u16string(script.GetLabelNameAt(2)), u"none");
  EXPECT_EQ(std::u16string(script.GetLabelNameAt(-1)), u"none");
  EXPECT_EQ(script.GetLabelOffset(2), -1);
  EXPECT_EQ(script.FindLabel(nullptr), -1);
}

TEST_F(ScriptTest, SignatureDecidesTheForm) {
  std::vector<uint8_t> good = Story(false).Build();
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    // Expected of both Init and IsLoaded: a refused file must leave the script unloaded.
    bool accepted;
  };
  std::vector<Case> cases;
  // Bytes 14 and 15 are not compared in the plain form.
  std::vector<uint8_t> trailing = good;
  trailing[14] = 'X';
  trailing[15] = 'Y';
  cases.push_back({"plain, bytes 14-15 free", trailing, true});
  std::vector<uint8_t> inverted = good;
  // The inverted form is the complement of every byte of the file, not just of the signature: 0x00
  // is stored as 0xFF.
  for (uint8_t& c : inverted) c = static_cast<uint8_t>(~c);
  cases.push_back({"inverted", inverted, true});
  // The inverted form is stricter than the plain one: it compares byte 15 as well.
  std::vector<uint8_t> invertedTrailing = inverted;
  invertedTrailing[15] = 0x00;  // must be the complement of NUL
  cases.push_back({"inverted, byte 15 not 0xFF", invertedTrailing, false});
  std::vector<uint8_t> version = good;
  version[12] = '1';
  cases.push_back({"other version", version, false});
  std::vector<uint8_t> invertedVersion = inverted;
  invertedVersion[12] = static_cast<uint8_t>(~'1');
  cases.push_back({"other version, inverted", invertedVersion, false});
  std::vector<uint8_t> noNul = good;
  noNul[13] = ' ';
  cases.push_back({"signature not ended", noNul, false});
  cases.push_back({"empty file", {}, false});
  // Shorter than the signature itself, so the length has to be checked before any comparison.
  cases.push_back({"ten bytes", std::vector<uint8_t>(good.begin(), good.begin() + 10), false});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CScript fresh;
    dir.WriteFile("gvxx.dat", c.bytes);
    EXPECT_EQ(fresh.Init(), c.accepted);
    EXPECT_EQ(fresh.IsLoaded(), c.accepted);
  }
  EXPECT_TRUE(Logged(u"CScript::Init : 対応していないscript idです\n"));
}

TEST_F(ScriptTest, MissingFileFailsWithoutALogLine) {
  EXPECT_FALSE(script.Init());
  EXPECT_FALSE(Logged(u"CScript::Init"));
}

TEST_F(ScriptTest, SecondInitIsRefusedAndKeepsTheFirst) {
  ASSERT_TRUE(Load(Story(false)));
  ScriptBuilder other;
  other.Label(u"other");
  // This replaces gvxx.dat, so an Init that went ahead would load a story without the label title
  // and without bg01.
  other.Write();
  EXPECT_FALSE(script.Init());
  EXPECT_TRUE(Logged(u"CScript::Init : memoryが既に割り当てられています\n"));
  EXPECT_EQ(script.FindLabel(u"title"), 1);
  EXPECT_EQ(std::u16string(script.GetString(0)), u"bg01");
}

TEST_F(ScriptTest, EmptyTablesLoad) {
  ScriptBuilder b;
  // With no call-stack slots, registers or counters and no table entries beyond the label, the
  // load must accept tables of size zero, and index 0 is already out of range.
  b.callStackSlots = 0;
  b.tempRegisters = 0;
  b.choiceCounters = 0;
  b.Label(u"boot");
  b.Plain(ScriptOpcode::Nop);
  ASSERT_TRUE(Load(b));
  EXPECT_EQ(script.GetGlobalCount(), 0);
  EXPECT_EQ(script.GetMessageCount(), 0);
  EXPECT_EQ(script.ReferRegister(0), nullptr);
  EXPECT_EQ(Fetch(), ScriptOpcode::Nop);
}

TEST_F(ScriptTest, MissingBootLabelStillLoads) {
  ScriptBuilder b;
  b.Label(u"start");
  b.Plain(ScriptOpcode::Nop);
  ASSERT_TRUE(Load(b));
  // Without boot the program counter stays at the start of the code. The failed jump shows one
  // dialog, but the load still succeeds.
  EXPECT_EQ(script.GetProgramCounter(), 0);
  ASSERT_EQ(boxes.dialogs.boxes.size(), 1u);
  EXPECT_EQ(boxes.dialogs.boxes[0].caption, u"CScript::LabelJump");
  EXPECT_EQ(boxes.dialogs.boxes[0].text, u"指定されたlabelは登録されていません : boot\n");
}

TEST_F(ScriptTest, TablesOutsideTheFileAreRefused) {
  const std::vector<uint8_t> good = Story(false).Build();
  const uint32_t size = static_cast<uint32_t>(good.size());
  struct Case {
    // Byte offset of the header field to overwrite; part is the name the log must give for the
    // damaged piece.
    std::size_t field;
    uint32_t value;
    const char16_t* part;
  };
  // A count equal to the file size cannot fit, since even one-byte entries after the header would
  // pass the end. The values near 0xFFFFFFFF catch sums that wrap: in 32 bits, a code offset plus
  // 0xFFFFFFFF is the offset minus 1, which looks as if it lay inside the file.
  const Case cases[] = {
      {0x10, 0x40000000, u"header"},           // call-stack slots past any sane size
      {0x14, 0xFFFFFFFF, u"header"},           // temp registers
      {0x18, 0x10000000, u"header"},           // choice counters
      {0x24, size, u"register table"},         // register count
      {0x28, size - 2, u"code"},               // code offset
      {0x2C, size, u"code"},                   // code size
      {0x2C, 0xFFFFFFFF, u"code"},             // code size that wraps
      {0x30, size, u"message table"},          // message count
      {0x1C, 0x20000000, u"global variable table"},
      {0x20, 0xFFFFFFFF, u"local variable table"},
      {0x34, size - 4, u"label table"},
      {0x38, 0xFFFFFFF8, u"label table"},
      {0x44, 0xFFFFFFF0, u"string table"},
      {0x78, size, u"speaker table"},
      {0x4C, size + 2, u"string pool"},
      {0x8C, 0xFFFFFFFF, u"message pool"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // Each case starts from the good bytes and changes one field, so the refusal can be put down
    // to that field.
    std::vector<uint8_t> bytes = good;
    ScriptBuilder::PatchU32(bytes, c.field, c.value);
    CScript fresh;
    dir.WriteFile("gvxx.dat", bytes);
    EXPECT_FALSE(fresh.Init());
    EXPECT_FALSE(fresh.IsLoaded());
    EXPECT_TRUE(Logged(u"CScript::Init : scriptの" + std::u16string(c.part) + u"が壊れています\n"));
  }
  // The signature is whole, so the form is recognised, but the header has fields up to at least
  // 0x8C (byte 140), and 100 bytes end before that.
  std::vector<uint8_t> shortHeader(good.begin(), good.begin() + 100);
  CScript fresh;
  dir.WriteFile("gvxx.dat", shortHeader);
  EXPECT_FALSE(fresh.Init());
  EXPECT_TRUE(Logged(u"CScript::Init : scriptのheaderが壊れています\n"));
}

TEST_F(ScriptTest, StringsThatDoNotEndInsideTheFileAreNone) {
  ScriptBuilder b = Story(false);
  std::vector<uint8_t> bytes = b.Build();
  // Header fields are little-endian: 0x44 holds the offset of the string table and 0x34 that of
  // the label table.
  const uint32_t stringTable = bytes[0x44] | (bytes[0x45] << 8) | (bytes[0x46] << 16) | (bytes[0x47] << 24);
  const uint32_t labelTable = bytes[0x34] | (bytes[0x35] << 8) | (bytes[0x36] << 16) | (bytes[0x37] << 24);
  // String entries are four bytes each, so entry 1 begins at +4.
  ScriptBuilder::PatchU32(bytes, stringTable + 4, 0x7FFFFFFF);  // string 1 far past the pool
  ScriptBuilder::PatchU32(bytes, labelTable + 12, 0x40000000);  // name of label 1
  // The file ends in the message pool; cut its last NUL so that the last message runs off the end.
  bytes.resize(bytes.size() - 2);
  // The load still succeeds: the place of each table is checked when loading, that of a single
  // string when it is looked up. A bad entry therefore costs that one string, and string 0 still
  // reads.
  ASSERT_TRUE(LoadBytes(bytes));
  EXPECT_EQ(std::u16string(script.GetString(0)), u"bg01");
  EXPECT_EQ(script.GetString(1), nullptr);
  EXPECT_EQ(std::u16string(script.GetLabelNameAt(1)), u"none");
  // The label is still in the table, but its name cannot be read, so a search by name does not
  // find it.
  EXPECT_EQ(script.FindLabel(u"title"), -1);
  EXPECT_EQ(script.GetMessageText(0), nullptr);
}
