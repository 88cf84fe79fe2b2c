// Path mapping, case-insensitive resolution, listings and durable writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/files.h"
#include "platform/text/text.h"
#include "support/temp_dir.h"

namespace files = platform::files;
using testing_support::TempDir;

// The file on disk is Save/Common.DAT while the path asked for differs in case and uses a
// backslash, so both the read and the mapping have to search the folder without regard to case.
// Relative names are looked up in the folder TempDir makes.
TEST(Files, ResolvesBackslashPathsWithoutCase) {
  TempDir dir;
  dir.WriteFile("Save/Common.DAT", "xyz");
  std::vector<uint8_t> data;
  ASSERT_TRUE(files::ReadWholeFile(u"save\\common.dat", data));
  EXPECT_EQ(std::string(data.begin(), data.end()), "xyz");
  // The spelling found on disk comes back, not the spelling asked for.
  EXPECT_EQ(files::NativePath(u"save\\common.dat"), "Save/Common.DAT");
  // A component that does not exist is kept as written.
  EXPECT_EQ(files::NativePath(u"SAVE\\no001"), "Save/no001");
}

TEST(Files, ListsSortedWithCaseInsensitivePatterns) {
  TempDir dir;
  dir.WriteFile("graphic_b.GVA", "1");
  dir.WriteFile("Graphic_a.gva", "1");
  dir.WriteFile("graphic.txt", "1");
  dir.WriteFile("graphic/x.png", "1");
  // The name fits the pattern, but the link leads out of the folder, so it goes to the refused
  // list instead of the result.
  symlink("/etc/passwd", "graphic_link.gva");
  symlink("graphic_b.GVA", "graphic_c.gva");  // inside the folder: listed as the file it leads to
  std::vector<std::u16string> refused;
  auto names = files::List(u"graphic*.gva", files::ListKind::Files, &refused);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Graphic_a.gva", u"graphic_b.GVA", u"graphic_c.gva"}));
  EXPECT_EQ(refused, (std::vector<std::u16string>{u"graphic_link.gva"}));
  // This pattern fits every name made above, so the kind alone has to drop the files and links.
  // The refused list may be left out.
  auto dirs = files::List(u"GRAPHIC*", files::ListKind::Directories);
  ASSERT_EQ(dirs.size(), 1u);
  EXPECT_EQ(dirs[0], u"graphic");
}

TEST(Files, PatternMatching) {
  struct Case {
    const char16_t* name;
    const char16_t* pattern;
    bool match;
  } cases[] = {
      {u"bg01.png", u"*", true},       {u"bg01.png", u"BG*.PNG", true}, {u"bg01.png", u"bg??.png", true},
      {u"bg1.png", u"bg??.png", false}, {u"a.link", u"*.link", true},   {u"a.linkx", u"*.link", false},
      {u"", u"*", true},               {u"abc", u"a*b*c", true},        {u"acb", u"a*b*c*d", false},
  };
  for (const auto& c : cases) EXPECT_EQ(files::MatchPattern(c.name, c.pattern), c.match) << platform::text::ToUtf8(c.name);
}

TEST(Files, DurableWriteReplacesAndLeavesNoTemporary) {
  TempDir dir;
  dir.WriteFile("save/no001", "old");
  const char fresh[] = "new contents";
  // sizeof counts the closing NUL: 13 - 1 = 12 bytes are written.
  ASSERT_TRUE(files::WriteFileDurable(u"save\\no001", fresh, sizeof fresh - 1));
  auto bytes = dir.ReadFile("save/no001");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new contents");
  // Files and folders are both listed, so a temporary left behind under any name would make this
  // 2.
  EXPECT_EQ(files::List(u"save\\*", files::ListKind::Both).size(), 1u);
}

TEST(Files, FailedDurableWriteKeepsTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  TempDir dir;
  dir.WriteFile("save/no001", "old");
  // Without write permission on the folder no new file can be made or renamed in it.
  chmod("save", 0555);
  EXPECT_FALSE(files::WriteFileDurable(u"save\\no001", "x", 1));
  // Permission is given back before the test ends, as entries cannot be deleted from a folder
  // without it.
  chmod("save", 0755);
  auto bytes = dir.ReadFile("save/no001");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old");
}

TEST(Files, ReadsAtAnOffset) {
  TempDir dir;
  dir.WriteFile("a.bin", "0123456789");
  auto f = files::ReadFile::Open(u"A.BIN");
  ASSERT_TRUE(f);
  char buf[4] = {};
  // 6 + 4 = 10 is exactly the file size, so the last byte still counts as inside.
  EXPECT_TRUE(f->ReadExactAt(6, buf, 4));
  EXPECT_EQ(std::string(buf, 4), "6789");
  // 7 + 4 = 11 runs one byte past the end, and a short read counts as failure.
  EXPECT_FALSE(f->ReadExactAt(7, buf, 4));
  EXPECT_FALSE(files::ReadFile::Open(u"missing.bin"));
}
