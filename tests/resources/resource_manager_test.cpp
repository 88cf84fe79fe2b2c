// The manager: which prefixes feed which category, whole-entry reads, handles cut to their
// entry and shared between threads, and the failures of each lookup with their log lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <thread>

#include "resources/resource_manager.h"
#include "resources_test_util.h"
#include "support/gva_builder.h"
#include "support/temp_dir.h"

using testing_support::BuildArchive;
using testing_support::TempDir;
using testing_support_util::LogCapture;

TEST(ResourceManager, ScansEachCategoryFromItsPrefixes) {
  TempDir dir;
  // Seven categories take eight prefixes: anm and define share kResourceAnm. Each prefix feeds its
  // category from an archive and from a directory of the same name.
  const std::pair<const char*, ResourceCategory> cases[] = {
      {"graphics", kResourceGraphics}, {"movie", kResourceMovie}, {"bgm", kResourceBgm},  {"bgs", kResourceBgs},
      {"voice", kResourceVoice},       {"se", kResourceSe},       {"anm", kResourceAnm}, {"define", kResourceAnm},
  };
  for (const auto& [prefix, category] : cases) {
    dir.WriteFile(std::string(prefix) + ".gva", BuildArchive(3, {{std::string(prefix) + "_packed.x", "p", {}}}));
    dir.WriteFile(std::string(prefix) + "/" + prefix + "_loose.x", "l");
  }
  // "define" comes after "anm": its archive overrides an anm loose file.
  dir.WriteFile("anm/shared.anm", "anm loose");
  // Replaces the define.gva written by the loop, so it repeats define_packed.x for the searches
  // below. Files have to be in place before the manager is built, because its constructor does the
  // scan.
  dir.WriteFile("define.gva", BuildArchive(1, {{"define_packed.x", "p", {}}, {"shared.anm", "define", {}}}));
  CResourceManager manager;
  for (const auto& [prefix, category] : cases) {
    std::u16string p = platform::text::FromUtf8(prefix);
    EXPECT_NE(manager.Search(category, (p + u"_packed").c_str()), nullptr) << prefix;
    EXPECT_NE(manager.Search(category, (p + u"_loose").c_str()), nullptr) << prefix;
    for (int other = 0; other < kResourceCategoryCount; ++other) {
      if (other == category) continue;
      EXPECT_EQ(manager.Search(static_cast<ResourceCategory>(other), (p + u"_packed").c_str()), nullptr);
    }
  }
  EXPECT_EQ(manager.Search(kResourceAnm, u"shared")->path, u"define.gva");
  EXPECT_EQ(manager.Search(kResourceSe, nullptr), nullptr);
  EXPECT_EQ(manager.Search(static_cast<ResourceCategory>(7), u"se_packed"), nullptr);
  EXPECT_EQ(manager.Index(static_cast<ResourceCategory>(-1)), nullptr);
}

TEST(ResourceManager, GetImageReadsWholeEntries) {
  TempDir dir;
  LogCapture log(dir);
  dir.WriteFile("graphics.gva", BuildArchive(2, {{"a.png", "first", {}}, {"b.png", "second", {}}, {"e.png", "", {}}}));
  // The length is given because a string built from the plain literal would stop at the zero byte
  // and hold 5 bytes instead of 11.
  dir.WriteFile("graphics/c.bmp", std::string("loose\0bytes", 11));
  CResourceManager manager;
  struct Case {
    const char16_t* name;
    std::string bytes;
  };
  const Case cases[] = {{u"a", "first"}, {u"b", "second"}, {u"c", std::string("loose\0bytes", 11)}, {u"e", ""}};
  for (const Case& c : cases) {
    // Starts at 99 so that the 0 for "e" has to be written by GetImage. An empty entry yields a
    // non-null pointer, since null stands for failure.
    std::size_t size = 99;
    auto bytes = manager.GetImage(kResourceGraphics, c.name, &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.get()), size), c.bytes);
  }
  EXPECT_NE(manager.GetImage(kResourceGraphics, u"a"), nullptr);  // the size is optional
  EXPECT_EQ(manager.GetImage(kResourceGraphics, nullptr), nullptr);
  EXPECT_EQ(manager.GetImage(kResourceGraphics, u"A"), nullptr);
  EXPECT_TRUE(log.Has(u"CResourceManager::GetImage : 指定された画像は登録されていません : A\n"));

  // Files that changed after the scan: gone, or shorter than the entry.
  std::remove("graphics/c.bmp");
  EXPECT_EQ(manager.GetImage(kResourceGraphics, u"c"), nullptr);
  EXPECT_TRUE(log.Has(u"CResourceManager::GetImage : 画像が開けません : c\n"));
  auto archive = dir.ReadFile("graphics.gva");
  // Keeps the header, "first" and 3 bytes of "second". Entry b starts at 21 and needs 6 bytes, so
  // the read ends at 24 and no partial image is returned.
  archive.resize(16 + 5 + 3);
  dir.WriteFile("graphics.gva", archive);
  EXPECT_EQ(manager.GetImage(kResourceGraphics, u"b"), nullptr);
  EXPECT_TRUE(log.Has(u"CResourceManager::GetImage : 画像が読み込めません\n"));
}

TEST(ResourceManager, HandlesStartAtTheEntryAndEndWithIt) {
  TempDir dir;
  LogCapture log(dir);
  dir.WriteFile("bgm.gva", BuildArchive(3, {{"a.ogg", "0123456789", {}}, {"b.ogg", "abcdef", {}}}));
  dir.WriteFile("bgm/loose.ogg", "LOOSE");
  CResourceManager manager;
  ResourceHandle a = manager.GetHandle(kResourceBgm, u"a");
  ResourceHandle b = manager.GetHandle(kResourceBgm, u"b");
  ASSERT_TRUE(a.IsValid());
  ASSERT_TRUE(b.IsValid());
  EXPECT_EQ(a.Size(), 10u);
  char buf[32] = {};
  EXPECT_EQ(a.Read(buf, 4), 4);
  EXPECT_EQ(b.Read(buf + 4, 3), 3);  // a second handle on the same archive has its own position
  EXPECT_EQ(a.Read(buf + 7, 32), 6);  // cut at the entry's end, never into b
  EXPECT_EQ(std::string(buf, 13), "0123abc456789");
  EXPECT_EQ(a.Read(buf, 1), 0);
  EXPECT_EQ(a.Seek(-3, SEEK_END), 7);
  EXPECT_EQ(a.Read(buf, 8), 3);
  // A seek before the start is refused and leaves the position at 10, where the last read ended.
  EXPECT_EQ(a.Seek(-1, SEEK_SET), -1);
  EXPECT_EQ(a.Tell(), 10u);
  EXPECT_EQ(a.Seek(2, SEEK_SET), 2);
  EXPECT_EQ(a.Seek(1, SEEK_CUR), 3);
  // A seek past the end is allowed, unlike one before the start; reading there gives 0 bytes, not
  // an error.
  EXPECT_EQ(a.Seek(100, SEEK_SET), 100);
  EXPECT_EQ(a.Read(buf, 1), 0);
  // ReadAt takes its own position: 6 - 4 = 2 bytes are left, and Tell still gives the 3 from the
  // earlier Read.
  EXPECT_EQ(b.ReadAt(4, buf, 8), 2);
  EXPECT_EQ(b.Tell(), 3u);

  ResourceHandle loose = manager.GetHandle(kResourceBgm, u"loose");
  ASSERT_TRUE(loose);
  EXPECT_EQ(loose.Size(), 5u);
  EXPECT_EQ(loose.Read(buf, 32), 5);
  EXPECT_EQ(std::string(buf, 5), "LOOSE");
  loose.Close();
  EXPECT_FALSE(loose.IsValid());
  // A closed handle answers -1, while 0 means the end of an open one.
  EXPECT_EQ(loose.Read(buf, 1), -1);

  EXPECT_FALSE(manager.GetHandle(kResourceBgm, u"none").IsValid());
  EXPECT_TRUE(log.Has(u"CResourceManager::GetHandle : 指定されたfileは登録されていません : none\n"));
  std::remove("bgm/loose.ogg");
  EXPECT_FALSE(manager.GetHandle(kResourceBgm, u"loose"));
  EXPECT_TRUE(log.Has(u"CResourceManager::GetHandle : fileが開けません : loose\n"));
}

// Stream threads read their handles while the main thread reads another entry of the archive.
TEST(ResourceManager, HandlesOfOneArchiveReadOnSeveralThreads) {
  TempDir dir;
  std::string one(64 * 1024, 'x'), two(64 * 1024, 'y');
  // The factors 7 and 13 give the entries different contents (byte 1 is 7 in one and 13 in the
  // other), so bytes read from the wrong entry show up in the comparison.
  for (std::size_t i = 0; i < one.size(); ++i) one[i] = static_cast<char>(i * 7), two[i] = static_cast<char>(i * 13);
  dir.WriteFile("voice.gva", BuildArchive(2, {{"one.ogg", one, {}}, {"two.ogg", two, {}}}));
  CResourceManager manager;
  // Each call opens its own handle, so the threads share the manager but no read position.
  auto readAll = [&](const char16_t* name, std::string* out) {
    ResourceHandle h = manager.GetHandle(kResourceVoice, name);
    // 333 does not divide 65536: after 196 full chunks the last read returns 268 bytes, and the
    // next returns 0 and ends the loop.
    char chunk[333];
    for (int64_t n; (n = h.Read(chunk, sizeof chunk)) > 0;) out->append(chunk, static_cast<std::size_t>(n));
  };
  std::string got1, got2, got3;
  std::thread t1(readAll, u"one", &got1);
  std::thread t2(readAll, u"two", &got2);
  readAll(u"one", &got3);
  // The threads write into got1 and got2 until they are joined, so the comparisons have to wait.
  t1.join();
  t2.join();
  EXPECT_EQ(got1, one);
  EXPECT_EQ(got2, two);
  EXPECT_EQ(got3, one);
}

TEST(ResourceManager, CollectNamesAndSearchKeepTheirCaseRules) {
  TempDir dir;
  dir.WriteFile("graphics/bg01.png", "a");
  dir.WriteFile("graphics/BG02.png", "b");
  dir.WriteFile("graphics/ev01.png", "c");
  CResourceManager manager;
  std::vector<std::u16string> list;
  EXPECT_TRUE(manager.CollectNames(kResourceGraphics, u"Bg", list));
  // The prefix matches in either case, and ev01 drops out. Names come without extension, and BG02
  // is first because capital letters sort before small ones.
  EXPECT_EQ(list, (std::vector<std::u16string>{u"BG02", u"bg01"}));
  EXPECT_NE(manager.Search(kResourceGraphics, u"bg01"), nullptr);
  EXPECT_EQ(manager.Search(kResourceGraphics, u"Bg01"), nullptr);
  std::vector<std::u16string> empty;
  EXPECT_FALSE(manager.CollectNames(kResourceMovie, u"bg", empty));
}

TEST(ResourceManager, ProcessWideManagerIsBuiltOnceUntilReset) {
  TempDir dir;
  dir.WriteFile("se/first.ogg", "1");
  // An earlier test in the process may have left a manager scanned from another directory.
  ResetResourceManagerForTesting();
  CResourceManager& first = GetResourceManager();
  EXPECT_NE(first.Search(kResourceSe, u"first"), nullptr);
  dir.WriteFile("se/later.ogg", "2");
  EXPECT_EQ(&GetResourceManager(), &first);
  EXPECT_EQ(GetResourceManager().Search(kResourceSe, u"later"), nullptr);  // not seen during this run
  // Makes the next call build and scan again; first is not used after this.
  ResetResourceManagerForTesting();
  EXPECT_NE(GetResourceManager().Search(kResourceSe, u"later"), nullptr);
  // Leaves no manager behind that knows the files of this temporary directory.
  ResetResourceManagerForTesting();
}
