// The category scan: archives then folders, name cutting, aliases and their passes, the override
// rules, the case rules, and damaged archives refused entry by entry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "resources/archive_index.h"
#include "resources_test_util.h"
#include "support/gva_builder.h"
#include "support/temp_dir.h"

using testing_support::BuildArchive;
using testing_support::GvaFixtureEntry;
using testing_support::TempDir;
using testing_support_util::LogCapture;
using testing_support_util::Utf8;

namespace {

// A missing name becomes text that equals no path in these tests, so a failed lookup shows up as a
// mismatch instead of a null pointer being read.
std::u16string PathOf(const CArchiveIndex& index, std::u16string_view name) {
  const ArchiveEntry* e = index.Search(name);
  return e ? e->path : u"<none>";
}

}  // namespace

TEST(ArchiveIndex, LooseFileOverridesArchiveEntryAndSaysSo) {
  TempDir dir;
  LogCapture log(dir);
  // Both files give the name bg01, one from the archive and one from the folder. Archives are
  // scanned first, so the loose file arrives second and replaces the packed one.
  dir.WriteFile("graphics.gva", BuildArchive(2, {{"bg01.png", "packed", {}}, {"bg02.png", "two", {}}}));
  dir.WriteFile("graphics/bg/bg01.png", "loose");
  CArchiveIndex index;
  index.MakeIndex(u"graphics");
  const ArchiveEntry* bg01 = index.Search(u"bg01");
  ASSERT_NE(bg01, nullptr);
  EXPECT_EQ(bg01->path, u"graphics\\bg\\bg01.png");
  // Offset -1 marks an entry that is a file of its own and not a part of an archive; its size
  // stays 0.
  EXPECT_EQ(bg01->offset, -1);
  EXPECT_EQ(bg01->size, 0);
  const ArchiveEntry* bg02 = index.Search(u"bg02");
  ASSERT_NE(bg02, nullptr);
  EXPECT_EQ(bg02->path, u"graphics.gva");
  // Data starts after the 16-byte header, and the 6 bytes of "packed" come before this entry: 16 +
  // 6 = 22.
  EXPECT_EQ(bg02->offset, 16 + 6);
  EXPECT_EQ(bg02->size, 3);
  // Only bg01 was registered twice, so bg02 must not bring a second line.
  EXPECT_EQ(log.Count(u"既に登録された"), 1u);
  EXPECT_TRUE(log.Has(u"CArchiveIndex::MakeIndex_dir : 既に登録されたファイルです ： bg01\t[graphics.gva -> "
                      u"graphics\\bg\\bg01.png]\n"));
}

TEST(ArchiveIndex, CutsArchiveNamesAtTheFirstDotAndLooseNamesAtTheLast) {
  TempDir dir;
  // Cut at the first dot, ev01.old.png becomes ev01, while the loose bg01.old.png below keeps
  // bg01.old. The last name is two bytes of code page 932 that make one character.
  dir.WriteFile("graphics.gva", BuildArchive(3, {{"ev01.old.png", "a", {}}, {"noext", "b", {}}, {"\x94\x77.png", "c", {}}}));
  dir.WriteFile("graphics/bg01.old.png", "x");
  dir.WriteFile("graphics/plain", "y");
  dir.WriteFile("graphics/a.link.txt", "z");  // not an alias: its last extension is txt
  CArchiveIndex index;
  index.MakeIndex(u"graphics");
  std::vector<std::u16string> names;
  // The index is walked in the order of its names, not in the order of the scan.
  for (const auto& [name, entry] : index.Files()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"a.link", u"bg01.old", u"ev01", u"noext", u"plain", u"背"}));
}

TEST(ArchiveIndex, SkipsEntriesWithoutDataAndDotNames) {
  TempDir dir;
  // The entry without data stands between two good ones, so b shows that the scan goes on after
  // skipping it.
  dir.WriteFile("graphics.gva", BuildArchive(1, {{"a.png", "a", {}}, {"gone.png", "g", 0u}, {"b.png", "b", {}}}));
  dir.WriteFile("graphics/.hidden.png", "h");
  dir.WriteFile("graphics/.svn/c.png", "c");
  // A folder that only begins with the category name belongs to it too.
  dir.WriteFile("graphics_patch/d.png", "d");
  dir.WriteFile(".graphics/e.png", "e");
  CArchiveIndex index;
  index.MakeIndex(u"graphics");
  EXPECT_NE(index.Search(u"a"), nullptr);
  EXPECT_NE(index.Search(u"b"), nullptr);
  EXPECT_EQ(index.Search(u"gone"), nullptr);
  // The file .hidden.png would be called .hidden when cut at the last dot and have an empty name
  // when cut at the first, so both are asked for.
  EXPECT_EQ(index.Search(u".hidden"), nullptr);
  EXPECT_EQ(index.Search(u""), nullptr);
  EXPECT_EQ(index.Search(u"c"), nullptr);
  EXPECT_EQ(PathOf(index, u"d"), u"graphics_patch\\d.png");
  EXPECT_EQ(index.Search(u"e"), nullptr);
}

// Listings are sorted without case, so a later archive or folder of the prefix wins whatever
// the file system's order.
TEST(ArchiveIndex, LaterArchivesAndFoldersOverrideEarlierOnes) {
  TempDir dir;
  dir.WriteFile("graphics.gva", BuildArchive(2, {{"a.png", "1", {}}, {"b.png", "1", {}}}));
  // By raw codes the capital G would sort first and graphics.gva would win. Without case, the dot
  // sorts before the 2, so this archive comes last and overrides a.
  dir.WriteFile("Graphics2.gva", BuildArchive(3, {{"a.png", "2", {}}}));
  dir.WriteFile("graphics/b.png", "1");
  // The same holds for folders: without case, graphics comes before GRAPHICS_patch, whose b.png
  // wins.
  dir.WriteFile("GRAPHICS_patch/b.png", "2");
  dir.WriteFile("graphics.gvax", BuildArchive(2, {{"a.png", "x", {}}}));
  CArchiveIndex index;
  index.MakeIndex(u"graphics");
  EXPECT_EQ(PathOf(index, u"a"), u"Graphics2.gva");
  EXPECT_EQ(PathOf(index, u"b"), u"GRAPHICS_patch\\b.png");
}

TEST(ArchiveIndex, LooseAliasesResolveInAnyOrder) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> aliases;  // file name, text
  };
  // The texts end in a line feed, CR LF, a blank and tab, or NUL bytes, all of which have to be
  // trimmed from the target name. The last text is given with its length, since the literal alone
  // would stop at its first NUL.
  const Case cases[] = {
      {"direct with a line feed", {{"bg02.link", "bg01\n"}}},
      {"chain in name order", {{"a.link", "bg01"}, {"b.link", "a"}, {"bg02.link", "b\r\n"}}},
      {"chain against name order", {{"bg02.link", "c"}, {"c.link", "d \t"}, {"d.link", std::string("bg01\0\0", 6)}}},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh folder, so that no alias of the case before can help it resolve.
    TempDir dir;
    dir.WriteFile("graphics/bg01.png", "bytes");
    for (const auto& [file, text] : c.aliases) dir.WriteFile("graphics/" + file, text);
    CArchiveIndex index;
    index.MakeIndex(u"graphics");
    EXPECT_TRUE(index.Links().empty()) << c.what;
    EXPECT_EQ(PathOf(index, u"bg02"), u"graphics\\bg01.png") << c.what;
    // Every link of the chain has to reach the picture, not only bg02 at its end.
    for (const auto& [file, text] : c.aliases) {
      // Taking off the 5 characters of .link leaves the alias name: bg02.link becomes bg02.
      std::u16string name = platform::text::FromUtf8(file.substr(0, file.size() - 5));
      EXPECT_EQ(PathOf(index, name), u"graphics\\bg01.png") << c.what << " " << file;
    }
  }
}

TEST(ArchiveIndex, CyclesMissingTargetsAndBlankAliasesStayUnresolved) {
  TempDir dir;
  LogCapture log(dir);
  // These two point at each other, so following them never reaches a file.
  dir.WriteFile("se/x.link", "y");
  dir.WriteFile("se/y.link", "x");
  dir.WriteFile("se/lost.link", "nowhere");
  // The length of 7 is given because the text holds a NUL in its middle. Trimmed, nothing is left
  // of it.
  dir.WriteFile("se/blank.link", std::string(" \t\r\n\0 \n", 7));
  dir.WriteFile("se/empty.link", "");
  dir.WriteFile("se/ok.link", "hit");
  dir.WriteFile("se/hit.ogg", "o");
  CArchiveIndex index;
  index.MakeIndex(u"se");
  // MakeIndex has already resolved ok, so another call finds nothing it can resolve and says so.
  EXPECT_FALSE(index.LinkageData());
  std::vector<std::u16string> pending;
  for (const auto& [name, link] : index.Links()) pending.push_back(name);
  // Unresolved aliases stay in the list of links instead of being dropped, in the order of their
  // names.
  EXPECT_EQ(pending, (std::vector<std::u16string>{u"blank", u"empty", u"lost", u"x", u"y"}));
  EXPECT_EQ(index.Links().at(u"blank").target, u"");
  EXPECT_EQ(index.Files().size(), 2u);  // hit and ok
  EXPECT_EQ(PathOf(index, u"ok"), u"se\\hit.ogg");
  // A loose alias has no entry of its own before it resolves, so ok replaced nothing and leaves no
  // line.
  EXPECT_FALSE(log.Has(u"LinkageData"));
}

// An alias stored in an archive is an entry of its own name (holding the alias text) until it
// resolves, and then takes the target's place.
TEST(ArchiveIndex, ArchiveAliasesResolveAndLooseFilesOverrideThem) {
  TempDir dir;
  LogCapture log(dir);
  dir.WriteFile("bgm.gva", BuildArchive(3, {{"t01.ogg", "music", {}},
                                            {"opening.link", "t01\r\n", {}},
                                            {"ending.link", "t01", {}},
                                            {"menu.link", "nothing", {}},
                                            {"zero.link", "", {}}}));
  // The loose ending.ogg and the archive's ending.link share the name ending. Once the file is
  // registered, the alias must not take the name back.
  dir.WriteFile("bgm/ending.ogg", "loose ending");
  CArchiveIndex index;
  index.MakeIndex(u"bgm");
  const ArchiveEntry* t01 = index.Search(u"t01");
  const ArchiveEntry* opening = index.Search(u"opening");
  ASSERT_NE(t01, nullptr);
  ASSERT_NE(opening, nullptr);
  // The alias gets all three parts of the target, path, offset and size, and so reads the same
  // bytes.
  EXPECT_EQ(opening->path, t01->path);
  EXPECT_EQ(opening->offset, t01->offset);
  EXPECT_EQ(opening->size, t01->size);
  // The alias had an entry of its own, so resolving it counts as a replacement. Both paths in the
  // line are alike because alias and target lie in one archive.
  EXPECT_TRUE(log.Has(u"CArchiveIndex::LinkageData : 既に登録されたファイルです ： opening\t[bgm.gva -> bgm.gva]\n"));
  // The loose file wins over the archive's alias of the same name.
  EXPECT_EQ(PathOf(index, u"ending"), u"bgm\\ending.ogg");
  // An unresolved alias stays an entry holding its own text.
  const ArchiveEntry* menu = index.Search(u"menu");
  ASSERT_NE(menu, nullptr);
  // 7 is the length of the text "nothing", not the size of any target.
  EXPECT_EQ(menu->size, 7);
  // An alias entry of size 0 reads as empty, not as the rest of the archive.
  ASSERT_EQ(index.Links().count(u"zero"), 1u);
  EXPECT_EQ(index.Links().at(u"zero").target, u"");
}

TEST(ArchiveIndex, AliasReplacedByALaterAliasIsLogged) {
  TempDir dir;
  LogCapture log(dir);
  // The archive's alias is registered first and the loose one of the same name replaces it while
  // both are still waiting to be resolved.
  dir.WriteFile("voice.gva", BuildArchive(2, {{"v.link", "first", {}}}));
  dir.WriteFile("voice/v.link", "\x89\xb9\x90\xba\n");  // 音声 in code page 932
  CArchiveIndex index;
  index.MakeIndex(u"voice");
  // This line shows the two target names, where the lines about files show paths.
  EXPECT_TRUE(log.Has(u"CArchiveIndex::RegisterLinkPool : 既に登録されたLinkファイルです ： v\t[first -> 音声]\n"));
  ASSERT_EQ(index.Links().count(u"v"), 1u);
  // Neither target exists, so the alias is still pending and its text can be looked at. The loose
  // file's bytes have been converted from code page 932.
  EXPECT_EQ(index.Links().at(u"v").target, u"音声");
}

TEST(ArchiveIndex, CollectNamesFoldsOnlyAsciiLetters) {
  TempDir dir;
  // The names cover all four ways to write bg in ASCII, one name shorter than the prefix, and
  // full-width letters that look alike but must not match.
  for (const char* f : {"bg01.png", "BG02.png", "Bg03.png", "bG_x.png", "ev01.png", "b.png", "ｂｇ.png"}) {
    dir.WriteFile(std::string("graphics/") + f, "x");
  }
  CArchiveIndex index;
  index.MakeIndex(u"graphics");
  std::vector<std::u16string> list;
  EXPECT_TRUE(index.CollectNames(u"bg", list));
  // Matching ignores case, but the result keeps the index order by raw codes, where capitals come
  // first: BG, Bg, bG, bg.
  EXPECT_EQ(list, (std::vector<std::u16string>{u"BG02", u"Bg03", u"bG_x", u"bg01"}));
  EXPECT_EQ(index.Search(u"BG01"), nullptr);  // lookups keep the case
  std::vector<std::u16string> none;
  EXPECT_FALSE(index.CollectNames(u"zz", none));
  std::vector<std::u16string> kept{u"earlier"};
  // The result tells whether the list holds anything at the end, not whether this call added to
  // it: nothing matches zz, yet one earlier name makes it true.
  EXPECT_TRUE(index.CollectNames(u"zz", kept));
  std::vector<std::u16string> all;
  // An empty prefix fits every name, so all 7 files are collected.
  EXPECT_TRUE(index.CollectNames(u"", all));
  EXPECT_EQ(all.size(), 7u);
}

// Damaged archives: each bad entry is refused with a log line and never registered; a damaged
// header or an unusable record ends the archive.
TEST(ArchiveIndex, RefusesDamagedArchivesWithALogLine) {
  struct Case {
    const char* what;
    int version;
    std::function<void(std::vector<uint8_t>&, uint32_t index)> damage;  // index: the index offset
    // 0 means that the header was accepted, even if entries were refused; -1 means that the file
    // was not taken as an archive.
    int result;
    std::vector<std::u16string> registered;
    std::u16string line;
  };
  const std::u16string outside = u"CArchiveIndex::MakeIndex_gva : エントリがファイルの範囲外です : ";
  using testing_support_util::PatchU32;
  // The patches follow the record layouts. Versions 1 and 2 use 40 bytes: a 32-byte name, the
  // offset at 32 and the size at 36, so i + 40 + 36 is the size of entry 1. Version 3 uses 12
  // bytes: name offset, data offset and size, so i + 24 + 8 is the size of entry 2. The header has
  // the entry count at 10 and the index offset at 12.
  const Case cases[] = {
      {"alias size 0xFFFFFFFF", 2, [](auto& b, uint32_t i) { PatchU32(b, i + 40 + 36, 0xFFFFFFFFu); },
       0, {u"a", u"c"}, outside + u"b.link\t[d.gva]\n"},
      {"offset 2^31", 3, [](auto& b, uint32_t i) { PatchU32(b, i + 12 + 4, 0x80000000u); },
       0, {u"a", u"c"}, outside + u"b.link\t[d.gva]\n"},
      {"size 2^31", 1, [](auto& b, uint32_t i) { PatchU32(b, i + 36, 0x80000000u); },
       0, {u"b", u"c"}, outside + u"a.png\t[d.gva]\n"},
      {"entry past the end", 3, [](auto& b, uint32_t i) { PatchU32(b, i + 24 + 8, static_cast<uint32_t>(b.size())); },
       0, {u"a", u"b"}, outside + u"c.png\t[d.gva]\n"},
      {"name without terminator", 2, [](auto& b, uint32_t i) { std::memset(b.data() + i + 40, 'n', 32); },
       0, {u"a"}, u"CArchiveIndex::MakeIndex_gva : 不正なエントリです : d.gva\t[1]\n"},
      {"name offset past the table", 3, [](auto& b, uint32_t i) { PatchU32(b, i + 12, 0x7FFFFFFFu); },
       0, {u"a"}, u"CArchiveIndex::MakeIndex_gva : 不正なエントリです : d.gva\t[1]\n"},
      {"count too large", 2, [](auto& b, uint32_t) { testing_support_util::PatchU16(b, 10, 200); },
       0, {}, u"CArchiveIndex::MakeIndex_gva : アーカイブが壊れています : d.gva\n"},
      {"truncated header", 3, [](auto& b, uint32_t) { b.resize(15); },
       -1, {}, u"CArchiveIndex::MakeIndex_gva : アーカイブではありません : d.gva\n"},
      {"bad magic", 1, [](auto& b, uint32_t) { b[0] = 'X'; },
       -1, {}, u"CArchiveIndex::MakeIndex_gva : アーカイブではありません : d.gva\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    LogCapture log(dir);
    auto bytes = BuildArchive(c.version, {{"a.png", "aaaa", {}}, {"b.link", "a", {}}, {"c.png", "cc", {}}});
    // The index offset is read from the good archive before the damage is done, so a patch of the
    // header cannot mislead it.
    c.damage(bytes, bytes.size() >= 16 ? testing_support_util::GetU32(bytes, 12) : 0);
    dir.WriteFile("d.gva", bytes);
    CArchiveIndex index;
    // Only this one archive is scanned, without MakeIndex, so the aliases have to be resolved by
    // the separate call below.
    EXPECT_EQ(index.MakeIndex_gva(u"d.gva"), c.result) << c.what;
    index.LinkageData();
    std::vector<std::u16string> names;
    for (const auto& [name, entry] : index.Files()) names.push_back(name);
    // When a.png is refused, b still appears: its alias finds no target and stays an entry holding
    // its own text. When b.link is refused, it must not appear in any form.
    EXPECT_EQ(names, c.registered) << c.what;
    EXPECT_TRUE(log.Has(c.line)) << c.what << "\n" << Utf8(log.Text());
  }
}

TEST(ArchiveIndex, RefusesPathsOutOfTheGameFolder) {
  TempDir dir;
  LogCapture log(dir);
  dir.WriteFile("inner/graphics.gva", BuildArchive(2, {{"a.png", "a", {}}}));
  dir.WriteFile("inner/graphics/b.png", "b");
  {
    // The game folder is inner/; its parent holds what an alias or a path must not reach.
    std::filesystem::current_path(dir.Path() + "/inner");
    CArchiveIndex index;
    // This path climbs out and comes back to an archive that exists. It is refused all the same,
    // so the way a path is written decides, not where it ends.
    EXPECT_EQ(index.MakeIndex_gva(u"..\\inner\\graphics.gva"), -1);
    // An absolute path is refused even though it names the archive in the game folder itself.
    EXPECT_EQ(index.MakeIndex_gva(platform::text::FromUtf8(dir.Path() + "/inner/graphics.gva")), -1);
    EXPECT_FALSE(index.MakeIndex_dir(u"../inner/graphics"));
    // A path from the root and one with a drive letter are refused like those that climb.
    EXPECT_FALSE(index.MakeIndex_dir(u"\\etc"));
    EXPECT_FALSE(index.MakeIndex_dir(u"C:\\Windows"));
    EXPECT_TRUE(index.Files().empty());
    // The working folder is put back before the log is read and before the second index, which
    // looks for anm in the outer folder.
    std::filesystem::current_path(dir.Path());
  }
  EXPECT_TRUE(log.Has(u"CArchiveIndex::MakeIndex_gva : ゲームフォルダの外のパスです : ..\\inner\\graphics.gva\n"));
  EXPECT_TRUE(log.Has(u"CArchiveIndex::MakeIndex_dir : ゲームフォルダの外のパスです : ../inner/graphics\n"));

  dir.WriteFile("anm/up.link", "..\\secret");
  dir.WriteFile("anm/abs.link", "/etc/passwd");
  CArchiveIndex index;
  index.MakeIndex(u"anm");
  // An alias leading outside is dropped at once, unlike one whose target is only missing, which
  // would stay pending.
  EXPECT_TRUE(index.Links().empty());
  EXPECT_TRUE(log.Has(u"CArchiveIndex::RegisterLinkPool : ゲームフォルダの外のパスです : up\t[..\\secret]\n"));
  EXPECT_TRUE(log.Has(u"CArchiveIndex::RegisterLinkPool : ゲームフォルダの外のパスです : abs\t[/etc/passwd]\n"));
}

TEST(ArchiveIndex, SymbolicLinksAreFollowedOnlyInsideTheGameFolder) {
  TempDir outside;
  outside.WriteFile("secret.png", "s");
  outside.WriteFile("deep/x.png", "x");
  // This folder is made second, so that the relative names below are looked up here and not in the
  // folder outside.
  TempDir dir;
  LogCapture log(dir);
  dir.WriteFile("graphics/a.png", "a");
  // The name store does not begin with graphics, so g and m can be found only through the links
  // made below.
  dir.WriteFile("store/graphics_extra.gva", BuildArchive(2, {{"g.png", "g", {}}}));
  dir.WriteFile("store/more/m.png", "m");
  // Out of the game folder, or nowhere: refused, with a line each.
  ASSERT_EQ(symlink((outside.Path() + "/deep").c_str(), "graphics/deep"), 0);
  ASSERT_EQ(symlink((outside.Path() + "/secret.png").c_str(), "graphics/secret.png"), 0);
  ASSERT_EQ(symlink((outside.Path() + "/secret.png").c_str(), "graphics_out.gva"), 0);
  // This link leads nowhere, so it cannot be shown to stay inside and is refused with the same
  // line as the others.
  ASSERT_EQ(symlink("missing.png", "graphics/gone.png"), 0);
  // Inside it: an archive installed as a link, a linked folder and a linked file are found.
  ASSERT_EQ(symlink("store/graphics_extra.gva", "graphics_extra.gva"), 0);
  // A relative target counts from the folder that holds the link, here graphics, hence the step
  // up.
  ASSERT_EQ(symlink("../store/more", "graphics/more"), 0);
  ASSERT_EQ(symlink("a.png", "graphics/b.png"), 0);
  // A folder linked into itself is scanned once.
  ASSERT_EQ(symlink("../graphics", "graphics/loop"), 0);
  CArchiveIndex index;
  index.MakeIndex(u"graphics");
  std::vector<std::u16string> names;
  for (const auto& [name, entry] : index.Files()) names.push_back(name);
  // Nothing from outside appears: no x from the linked folder, no secret and no gone.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"a", u"b", u"g", u"m"}));
  // A refused archive link is reported by MakeIndex, and links met inside a folder by
  // MakeIndex_dir.
  for (const char16_t* line :
       {u"CArchiveIndex::MakeIndex : ゲームフォルダの外を指すリンクです : graphics_out.gva\n",
        u"CArchiveIndex::MakeIndex_dir : ゲームフォルダの外を指すリンクです : graphics\\deep\n",
        u"CArchiveIndex::MakeIndex_dir : ゲームフォルダの外を指すリンクです : graphics\\secret.png\n",
        u"CArchiveIndex::MakeIndex_dir : ゲームフォルダの外を指すリンクです : graphics\\gone.png\n"})
    EXPECT_TRUE(log.Has(line)) << Utf8(line) << "\n" << Utf8(log.Text());
  EXPECT_FALSE(log.Has(u"loop")) << "a link inside the folder is no refused one";
}

// Archive aliases are entries of their own text until resolved; an alias of one of them takes
// the final picture, not that text, whatever the order of their names.
TEST(ArchiveIndex, ArchiveAliasChainsReachTheFinalEntry) {
  TempDir dir;
  // a comes before its target b by name, while z comes after its target y, so both orders are
  // covered. self points at itself and can never resolve.
  dir.WriteFile("graphics.gva", BuildArchive(2, {{"a.link", "b", {}},
                                                 {"b.link", "pic", {}},
                                                 {"z.link", "y", {}},
                                                 {"y.link", "pic", {}},
                                                 {"pic.bmp", "BMpicture", {}},
                                                 {"self.link", "self", {}}}));
  CArchiveIndex index;
  index.MakeIndex(u"graphics");
  const ArchiveEntry* pic = index.Search(u"pic");
  ASSERT_NE(pic, nullptr);
  for (const char16_t* name : {u"a", u"b", u"y", u"z"}) {
    const ArchiveEntry* e = index.Search(name);
    ASSERT_NE(e, nullptr);
    // Had a copied the entry b starts with, it would have the 3 bytes of the text "pic" instead of
    // the 9 bytes of the picture.
    EXPECT_EQ(e->offset, pic->offset) << Utf8(name);
    EXPECT_EQ(e->size, pic->size) << Utf8(name);
  }
  // Only the alias of itself is left; the four others were taken off the list when they resolved.
  EXPECT_EQ(index.Links().size(), 1u);  // self
}

// A long chain named against its order resolves in one walk, not in one pass per link.
TEST(ArchiveIndex, LongAliasChainsResolveQuickly) {
  TempDir dir;
  std::vector<GvaFixtureEntry> entries;
  const int kLength = 10000;
  auto name = [](int i) {
    char buf[16];
    // Five digits keep the order of the names equal to that of the numbers: a00002 sorts before
    // a00010.
    std::snprintf(buf, sizeof buf, "a%05d", i);
    return std::string(buf);
  };
  // a00000 points at end and each later alias at the one before it, so a walk from a09999 passes
  // all 10000 links before it reaches the file.
  for (int i = 0; i < kLength; ++i) entries.push_back({name(i) + ".link", i == 0 ? "end" : name(i - 1), {}});
  entries.push_back({"end.png", "E", {}});
  dir.WriteFile("graphics.gva", BuildArchive(3, entries));
  CArchiveIndex index;
  index.MakeIndex(u"graphics");
  EXPECT_TRUE(index.Links().empty());
  // 1 is the size of end.png. Left unresolved, the alias would have size 6, the length of its text
  // a09998.
  EXPECT_EQ(index.Search(u"a09999")->size, 1);
  EXPECT_EQ(index.Search(u"a09999")->offset, index.Search(u"end")->offset);
}
