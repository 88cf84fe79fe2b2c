// The developer monitor end to end: the test monitor library is loaded through dlopen, the
// engine's records, report, docking, clipboard text, cg_room.txt and both checks are read back
// from what the library saw, and its commands come back through the main window's queue.
#include "core/debug_monitor.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>

#include "app/debug_commands.h"
#include "core_fixture.h"
#include "graphics/dib.h"
#include "platform/text/text.h"
#include "scene/gvxx_object_manager_basic.h"
#include "support/monitor/test_monitor.h"

namespace {

using testing_support::ScriptBuilder;

// Runs the developer monitor against a test library that records what it is sent, so each test can
// read the engine's output back. The fixture points the search at that library's folder and opens
// the library itself, which gives it the shared TestMonitorState and the function that posts
// commands. A test loads a story if it needs one, creates the monitor, calls it and then filters
// the state's records by window and number. The story has to be loaded before Create, because the
// name and label tables are sent at creation. Posted commands take the other way round: they wait
// in the headless event queue until the test hands them to ExecuteDebugCommand.
class DebugMonitorTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The line check measures by these limits: with four columns and one line, the five characters
    // of こんにちは overflow while the three of はじめ fit.
    WriteConfig("[default font]\r\nline length=4\r\nnumber of lines=1\r\n");
    // The search settings are global, so the old ones are kept here for TearDown to put back.
    search = GetDebugMonitorSearch();
    GetDebugMonitorSearch() = DebugMonitorSearch{{GVXX_TEST_MONITOR_FULL}, false};
    // The test holds its own reference, so the library's state outlives each monitor.
    handle = dlopen((std::string(GVXX_TEST_MONITOR_FULL) + "/libDebugMonitor.so").c_str(), RTLD_NOW);
    ASSERT_NE(handle, nullptr) << dlerror();
    state = reinterpret_cast<TestMonitorState* (*)()>(dlsym(handle, "TestMonitorGetState"))();
    post = reinterpret_cast<int (*)(uint32_t, const void*, uint32_t)>(dlsym(handle, "TestMonitorPost"));
    // dlclose is not bound to unload a library, so counts and records of an earlier test could
    // still be there.
    state->Reset();
  }
  void TearDown() override {
    // The monitor goes first, while the fixture's own reference still keeps the library mapped.
    DeleteDebugMonitor();
    GetDebugCommandHandlers() = DebugCommandHandlers{};
    GetDebugMonitorSearch() = search;
    // A test may have pointed this at a layer manager on its own stack, which is gone by now, so
    // it is cleared before the base class tears down.
    GetSystemParameter().objectManager = nullptr;
    if (handle) dlclose(handle);
    CoreTest::TearDown();
  }

  // A story with two variables of each kind, a register, labels (one hidden), and two messages
  // that the machine has run through, so that both are in the history.
  void LoadStory() {
    ScriptBuilder b;
    b.AddGlobal(u"@g0");
    b.AddGlobal(u"@g1");
    b.AddLocal(u"#l0");
    b.AddRegister(7, 0x102, 1);
    b.Label(u"boot");
    // This is the last label before the messages, so after LoadStory it is the one the machine
    // last passed, although the label table leaves it out.
    b.Label(u"@hidden");
    b.String(u"bu01u0012a01");
    b.Message(u"はじめ");
    // The speaker and the two voice names come back in the clipboard header, and the voices also
    // in the state record "v001, v002".
    b.Message(u"こんにちは", u"太郎", {u"v001", u"v002"});
    b.Label(u"end");
    b.ToOffset(4, u"end");
    std::vector<uint8_t> image = b.Build();
    b.Write();
    CScript& script = GetSystemParameter().GetScript();
    ASSERT_TRUE(script.InitFromImage(image.data(), image.size()));
    const uint8_t* operands = nullptr;
    // Each message is one fetch that returns 29. Both have to be fetched here, since the clipboard
    // and report tests read them from the history.
    ASSERT_EQ(script.Fetch(&operands), 29);
    ASSERT_EQ(script.Fetch(&operands), 29);
    *script.ReferVariable(u"@g1") = 42;
    *script.ReferVariable(u"#l0") = -3;
  }

  // Creates the monitor from the folders now in GetDebugMonitorSearch, so a test that wants
  // another library changes the search first. Installing the handlers is what lets
  // ExecuteDebugCommand reach the checks.
  UDebugMonitor& Create() {
    CreateDebugMonitor(nullptr);
    InstallDebugMonitorHandlers();
    EXPECT_NE(GetDebugMonitor(), nullptr);
    return *GetDebugMonitor();
  }

  // Returns copies in the order of arrival, so a result stays valid after state->records is
  // cleared.
  std::vector<TestMonitorRecord> Records(int window, uint32_t number) const {
    std::vector<TestMonitorRecord> out;
    for (const auto& r : state->records)
      if (r.window == window && r.number == number) out.push_back(r);
    return out;
  }
  // Reads little-endian UTF-16 from the offset up to the first zero unit or the end of the data; a
  // single byte left over is ignored. The bytes 62 00 6F 00 00 00 give "bo", whatever follows the
  // zero.
  static std::u16string Field(const std::vector<uint8_t>& data, std::size_t offset = 0) {
    std::u16string s;
    for (std::size_t i = offset; i + 1 < data.size(); i += 2) {
      char16_t c = static_cast<char16_t>(data[i] | data[i + 1] << 8);
      if (!c) break;
      s.push_back(c);
    }
    return s;
  }

  DebugMonitorSearch search;
  void* handle = nullptr;
  // Points into the loaded library, so it can be read only while handle is open.
  TestMonitorState* state = nullptr;
  // Returns 1 when the command was queued and 0 when it was refused.
  int (*post)(uint32_t, const void*, uint32_t) = nullptr;
};

// A missing library is the normal case and must stay silent: no monitor, no message box and no log
// line, unlike a file that is there but fails to load.
TEST_F(DebugMonitorTest, WithoutTheLibraryNothingExists) {
  GetDebugMonitorSearch() = DebugMonitorSearch{{dir.Path() + "/nowhere"}, false};
  CreateDebugMonitor(nullptr);
  InstallDebugMonitorHandlers();
  EXPECT_EQ(GetDebugMonitor(), nullptr);
  EXPECT_FALSE(IsDebugMonitorLoaded());
  DockDebugMonitorWindows();
  // The command still counts as carried out with no monitor to run the check.
  EXPECT_TRUE(ExecuteDebugCommand(kDebugCheckResources, {}));
  EXPECT_EQ(state->created, 0);
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
  EXPECT_FALSE(Logged(u"DebugMonitor"));
}

// The copied file is a library that loads from its own folder, so only the place it lies in can be
// the reason for the refusal.
TEST_F(DebugMonitorTest, ALibraryInTheGameFolderIsNotLoaded) {
  std::filesystem::copy_file(std::string(GVXX_TEST_MONITOR_FULL) + "/libDebugMonitor.so",
                             dir.Path() + "/libDebugMonitor.so");
  GetDebugMonitorSearch() = DebugMonitorSearch{{dir.Path()}, false};
  CreateDebugMonitor(nullptr);
  EXPECT_EQ(GetDebugMonitor(), nullptr);
  EXPECT_EQ(state->created, 0);
}

TEST_F(DebugMonitorTest, ALibraryThatCannotBeLoadedCostsOneLogLine) {
  std::filesystem::create_directory(dir.Path() + "/lib");
  dir.WriteFile("lib/libDebugMonitor.so", std::string_view("not a library"));
  // Its own folder is searched: the game folder is the current directory, lib/ is not.
  GetDebugMonitorSearch() = DebugMonitorSearch{{dir.Path() + "/lib"}, false};
  CreateDebugMonitor(nullptr);
  EXPECT_EQ(GetDebugMonitor(), nullptr);
  std::u16string log = LogText();
  std::size_t first = log.find(u"DebugMonitor : ");
  // Exactly one line is wanted: the prefix must be found once, and a second search starting one
  // character further on must find nothing.
  ASSERT_NE(first, std::u16string::npos);
  EXPECT_EQ(log.find(u"DebugMonitor : ", first + 1), std::u16string::npos);
}

TEST_F(DebugMonitorTest, ScriptTablesAndStateReachTheirWindows) {
  LoadStory();
  CGVXXObjectManagerBasic layers;
  UDIBNode* bg = layers.AllocNode();
  bg->type = kLayerBackground;
  bg->name = u"bg01";
  layers.AppendNode(bg);
  UDebugMonitor& monitor = Create();
  EXPECT_EQ(state->created, 1);

  // The tables at creation: names of "@" then "#" variables, the register table, the labels
  // but the hidden one, the log's path.
  auto names = Records(1, 1);
  // Three rows for the two "@" names and the one "#" name, in that order.
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0].text, u"@g0");
  EXPECT_EQ(names[2].text, u"#l0");
  gvxx_list_item item;
  std::memcpy(&item, names[2].data.data(), sizeof item);
  EXPECT_EQ(item.item, 0);  // the "#" rows count from 0 again
  EXPECT_EQ(item.mask, 1u);
  ASSERT_EQ(Records(1, 3).size(), 1u);
  EXPECT_EQ(Records(1, 3)[0].data.size(), 8u);
  auto labels = Records(3, 0);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(Field(labels[0].data), u"boot");
  // The record has a fixed size of 256 UTF-16 units, far more than "boot" needs, so the text has
  // to be read up to its zero.
  EXPECT_EQ(labels[0].data.size(), 512u);
  EXPECT_EQ(Field(labels[1].data), u"end");
  ASSERT_EQ(Records(4, 0).size(), 1u);
  EXPECT_EQ(Records(4, 0)[0].data.size(), 520u);
  EXPECT_EQ(Field(Records(4, 0)[0].data), u"gvxx.log");

  // Drops the tables sent at creation, so that what follows can only come from SendState.
  state->records.clear();
  monitor.SendState();
  EXPECT_TRUE(state->records.empty()) << "nothing before the layer manager is set";
  // Setting the layer manager is what opens the gate: the same call sent nothing just before.
  GetSystemParameter().objectManager = &layers;
  monitor.SendState();
  auto values = Records(1, 2);
  // The values come in another order than the names: the "#" row first, then the "@" rows. "@g1"
  // therefore lands on item 2, one "#" row plus its own index 1.
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0].text, u"-3");  // "#l0" at row 0
  EXPECT_EQ(values[2].text, u"42");  // "@g1" at row 1 + 1
  std::memcpy(&item, values[2].data.data(), sizeof item);
  EXPECT_EQ(item.item, 2);
  EXPECT_EQ(item.sub_item, 1);
  // One empty record with number 0 goes to the layer window beside the record that names the
  // single layer.
  ASSERT_EQ(Records(2, 0).size(), 1u);
  EXPECT_TRUE(Records(2, 0)[0].data.empty());
  ASSERT_EQ(Records(2, 1).size(), 1u);
  EXPECT_EQ(Records(2, 1)[0].text, u"bg01");
  EXPECT_EQ(Field(Records(3, 1)[0].data), u"@hidden");  // the label the machine last passed
  EXPECT_EQ(Field(Records(3, 2)[0].data), u"v001, v002");

  // A null list sends no record at all, so only number 3 arrives. Its 18 bytes are the eight
  // characters of "se1, se2" and a terminator, two bytes each.
  monitor.SendSoundNames(u"se1, se2", nullptr);
  ASSERT_EQ(Records(3, 3).size(), 1u);
  EXPECT_EQ(Records(3, 3)[0].data.size(), 18u);
  EXPECT_TRUE(Records(3, 4).empty());

  uint32_t pixels[4] = {1, 2, 3, 4};
  EXPECT_TRUE(monitor.SendThumbnail(pixels, 2, 2));
  // Null pixels are refused without a record, which is why one record is expected after two calls.
  EXPECT_FALSE(monitor.SendThumbnail(nullptr, 2, 2));
  gvxx_preview_frame frame;
  ASSERT_EQ(Records(5, 0).size(), 1u);
  std::memcpy(&frame, Records(5, 0)[0].data.data(), sizeof frame);
  EXPECT_EQ(frame.width, 2);
  EXPECT_EQ(frame.bits_per_pixel, 32u);
  // The record carries the caller's pointer and not a copy, so the pixels must stay alive while
  // the library uses them.
  EXPECT_EQ(frame.pixels, pixels);
}

TEST_F(DebugMonitorTest, TheReportCarriesTheScriptTheNewestMessageAndTheFrame) {
  LoadStory();
  // Fills all 32 bytes and leaves no terminator, so the digest is read back below with an explicit
  // length.
  std::memcpy(GetSystemParameter().scriptDigest.data(), "0123456789abcdef0123456789abcdef", 32);
  UDebugMonitor& monitor = Create();
  UDIB frame;
  ASSERT_TRUE(frame.Create(4, 2, 0));
  monitor.SendReport(frame);
  ASSERT_EQ(state->report.size(), sizeof(gvxx_monitor_report));
  gvxx_monitor_report r;
  std::memcpy(&r, state->report.data(), sizeof r);
  EXPECT_EQ(r.size, sizeof r);
  EXPECT_EQ(std::string(r.digest, 32), "0123456789abcdef0123456789abcdef");
  std::string when(r.modified);
  ASSERT_EQ(when.size(), 25u);  // "Www Mmm dd hh:mm:ss yyyy\n"
  EXPECT_EQ(when.back(), '\n');
  // The size is that of the story file on disk, not of a structure in memory.
  EXPECT_EQ(r.file_size, std::filesystem::file_size("gvxx.dat"));
  // Cuts out the message field, bytes 68 to 580, which is room for 256 UTF-16 units. The newest
  // message is the second one, with its speaker put in front in brackets.
  EXPECT_EQ(Field(std::vector<uint8_t>(state->report.begin() + offsetof(gvxx_monitor_report, message),
                                       state->report.begin() + offsetof(gvxx_monitor_report, width))),
            u"【太郎】こんにちは");
  EXPECT_EQ(r.width, 4);
  EXPECT_EQ(r.height, 2);
  EXPECT_EQ(r.bits_per_pixel, 32u);
  EXPECT_EQ(r.pixels, frame.pixels);
  // The library gets the report as raw bytes, so these offsets are a binary contract: a field
  // added or moved in the struct would make it read the wrong bytes.
  static_assert(offsetof(gvxx_monitor_report, digest) == 4 && offsetof(gvxx_monitor_report, file_size) == 64 &&
                offsetof(gvxx_monitor_report, message) == 68 && offsetof(gvxx_monitor_report, width) == 580);
}

// Checks the placements in the order they were made, first around a windowed game and then over a
// full-screen one.
TEST_F(DebugMonitorTest, DockingPlacesEachWindowBesideTheGame) {
  UDebugMonitor& monitor = Create();
  // The game covers x 100 to 900 and y 200 to 800, and the expected rectangles follow from those
  // edges.
  MonitorDockFrame f{100, 200, 900, 800, 600, false};
  state->visible[2] = true;  // a shown window stays where it is in window mode
  monitor.DockWindows(f);
  struct Case {
    int window, x, y, w, h, resize;
  };
  // Window 1 starts at the right edge, 900. Window 3 sits above the game, at y 200 - 160 = 40, and
  // is 900 - 100 = 800 wide. Window 4 starts at the bottom edge, 800. Window 2 is missing because
  // it is shown.
  const Case windowed[] = {{1, 900, 200, 250, 600, 0}, {3, 100, 40, 800, 160, 0}, {4, 100, 800, 800, 200, 0},
                           {5, 900, 800, 10, 10, 0}};
  ASSERT_EQ(state->placements.size(), std::size(windowed));
  for (std::size_t i = 0; i < std::size(windowed); ++i) {
    const auto& p = state->placements[i];
    const Case& c = windowed[i];
    EXPECT_EQ(std::vector<int>({p.window, p.x, p.y, p.width, p.height, p.resize}),
              std::vector<int>({c.window, c.x, c.y, c.w, c.h, c.resize}));
  }
  state->placements.clear();
  f.fullScreen = true;
  monitor.DockWindows(f);
  // There is no room outside the game, so the windows move inside its edges: window 1 goes to x
  // 900 - 250 = 650 and window 3 to y 200. Window 2 is placed too, although it is still shown, and
  // every row asks for a resize.
  const Case full[] = {{1, 650, 200, 250, 600, 1}, {2, 100, 200, 350, 600, 1}, {3, 100, 200, 800, 160, 1},
                       {4, 100, 200, 800, 200, 1}, {5, 900, 800, 10, 10, 1}};
  ASSERT_EQ(state->placements.size(), std::size(full));
  for (std::size_t i = 0; i < std::size(full); ++i) {
    const auto& p = state->placements[i];
    const Case& c = full[i];
    EXPECT_EQ(std::vector<int>({p.window, p.x, p.y, p.width, p.height, p.resize}),
              std::vector<int>({c.window, c.x, c.y, c.w, c.h, c.resize}));
  }
}

TEST_F(DebugMonitorTest, TheClipboardGetsTheMessagesInCodePage932) {
  LoadStory();
  UDebugMonitor& monitor = Create();
  monitor.CopyHistoryToClipboard(2);
  // Oldest first. A message without a speaker is its bare text; one with a speaker gets a header
  // line and a body indented by a tab.
  std::u16string expected = u"はじめ\r\n[太郎:\"v001\", \"v002\"]\r\n\tこんにちは\r\n";
  EXPECT_EQ(state->clipboard, platform::text::ToCp932(expected));
  // The byte count includes the terminating zero, which the recorded string does not.
  EXPECT_EQ(state->clipboardBytes, state->clipboard.size() + 1);
  monitor.CopyHistoryToClipboard(0);  // the message at the program counter
  EXPECT_EQ(state->clipboard, platform::text::ToCp932(u"[太郎:\"v001\", \"v002\"]\r\n\tこんにちは\r\n"));

  std::u16string text;
  // With no voices the header ends after the name, without the colon.
  FormatHistoryEntry(u"花子", u"やあ", {}, text);
  EXPECT_EQ(text, u"[花子]\r\n\tやあ\r\n");
}

TEST_F(DebugMonitorTest, CgRoomLinesNameTheBackgroundAndEachLayer) {
  struct Case {
    int32_t bgType;
    std::u16string bgName;
    std::string line;
  };
  // A line is written only when the first layer is a background with a long enough name; "b" is
  // too short and an image layer is no background, so both leave the file empty or absent.
  const Case cases[] = {{kLayerBackground, u"bg01", "bg \"bg01\", \"ev02\"\n"},
                        {kLayerBackgroundAlt, u"sr05", "sr \"sr05\", \"ev02\"\n"},
                        {kLayerBackground, u"b", ""},
                        {kLayerImage, u"ev01", ""}};
  for (const Case& c : cases) {
    // The function appends, so without this the second case would read the first case's line as
    // well. Removing a file that is not there is no error.
    std::filesystem::remove("cg_room.txt");
    CGVXXObjectManagerBasic layers;
    UDIBNode* bg = layers.AllocNode();
    bg->type = c.bgType;
    bg->name = c.bgName;
    layers.AppendNode(bg);
    UDIBNode* ev = layers.AllocNode();
    ev->type = kLayerImage;
    ev->name = u"ev02";
    layers.AppendNode(ev);
    AppendCgRoomLine(layers);
    auto bytes = dir.ReadFile("cg_room.txt");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.line) << platform::text::ToUtf8(c.bgName);
  }
}

TEST_F(DebugMonitorTest, TheResourceCheckLogsEachMissingString) {
  LoadStory();
  // The library can post only once a monitor exists to pass the command on.
  Create();
  // Command 9 comes back from the library through the main window's queue.
  ASSERT_EQ(post(kDebugCheckResources, nullptr, 0), 1);
  platform::Event e;
  ASSERT_TRUE(headless.events.Get(e));
  ASSERT_EQ(e.message, platform::Message::kCopyData);
  // Queueing does not run anything; the check starts when the event's number and data are handed
  // over here.
  EXPECT_TRUE(ExecuteDebugCommand(e.copyNumber, e.copyData));
  std::u16string log = LogText();
  EXPECT_NE(log.find(u"===== check resource =====\n"), std::u16string::npos);
  const std::u16string miss = u"CResourceManager::Search : 指定された素材は登録されていません : ";
  EXPECT_NE(log.find(miss + u"bu01u0012a01\n"), std::u16string::npos);
  EXPECT_NE(log.find(miss + u"bu01u0001a01\n"), std::u16string::npos);  // level 0, wear 00, variant 1
  EXPECT_NE(log.find(u"素材は登録されていません : bu01u0012a01\n"), std::u16string::npos);
  EXPECT_NE(log.find(u"===== END:" + platform::text::Format(u"%d", GetSystemParameter().GetScript().GetStringCount()) +
                     u" =====\n"),
            std::u16string::npos);
  // One box closes the check, however many strings were missing.
  ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.dialogs.boxes[0].text, u"ログファイルへ出力しました");
  EXPECT_EQ(dialogs.dialogs.boxes[0].caption, u"簡易素材チェック");
}

TEST_F(DebugMonitorTest, TheLineCheckCountsWideCharactersAndNames) {
  struct Case {
    const char16_t* text;
    int lines, columns;
  };
  // Line length 4: ASCII counts nothing, a name five, a hanging mark stays on its line.
  const Case cases[] = {{u"abcdefgh", 1, 0}, {u"あいう", 1, 3},     {u"あいうえお", 2, 1},
                        {u"\\Aあ", 2, 1},     {u"あいうえ。お", 2, 1}, {u"\\A", 2, 0}, {u"あ\\nい", 2, 1}};
  for (const Case& c : cases) {
    int lines = 0, columns = 0;
    CountMessageLines(c.text, 4, lines, columns);
    EXPECT_EQ(lines, c.lines) << platform::text::ToUtf8(c.text);
    EXPECT_EQ(columns, c.columns) << platform::text::ToUtf8(c.text);
  }
  LoadStory();
  Create();
  EXPECT_TRUE(ExecuteDebugCommand(kDebugCheckLineLengths, {}));
  std::u16string log = LogText();
  EXPECT_NE(log.find(u"===== check length for lines =====\n"), std::u16string::npos);
  // Entry 1 has five wide characters against four columns and so needs two lines where one is
  // allowed.
  EXPECT_NE(log.find(u"1 > 行数:2、文字数:1 → こんにちは\n"), std::u16string::npos);
  EXPECT_EQ(log.find(u"0 > "), std::u16string::npos);
  // The total matches the story's two messages, not the single one that is too long.
  EXPECT_NE(log.find(u"===== END:2 lines =====\n"), std::u16string::npos);
  ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.dialogs.boxes[0].caption, u"簡易文字数チェック");
}

TEST_F(DebugMonitorTest, CommandsFromTheLibraryAreCheckedBeforeTheyAreQueued) {
  Create();
  std::vector<uint8_t> big(platform::kMaxMonitorCommandSize + 1);
  // One byte over the limit is refused at once, and so is a null pointer with a size of 4; the
  // empty queue below shows that neither got through.
  EXPECT_EQ(post(kDebugJumpLabel, big.data(), static_cast<uint32_t>(big.size())), 0);
  EXPECT_EQ(post(kDebugJumpLabel, nullptr, 4), 0);
  platform::Event e;
  EXPECT_FALSE(headless.events.Get(e));
  const char16_t label[3] = {u'b', u'o', u'o'};  // no terminator: refused when carried out
  ASSERT_EQ(post(kDebugJumpLabel, label, sizeof label), 1);
  ASSERT_TRUE(headless.events.Get(e));
  // The queue accepts the six bytes, since it checks only the outer form. The missing terminator
  // is found when the label is read.
  EXPECT_FALSE(ExecuteDebugCommand(e.copyNumber, e.copyData));
}

TEST_F(DebugMonitorTest, AMissingExportTurnsOnlyItsFeatureOff) {
  DeleteDebugMonitor();
  GetDebugMonitorSearch() = DebugMonitorSearch{{GVXX_TEST_MONITOR_PARTIAL}, false};
  void* partial = dlopen((std::string(GVXX_TEST_MONITOR_PARTIAL) + "/libDebugMonitor.so").c_str(), RTLD_NOW);
  ASSERT_NE(partial, nullptr);
  // This library has a state of its own, so the results have to be read from other and not from
  // the fixture's state.
  TestMonitorState* other = reinterpret_cast<TestMonitorState* (*)()>(dlsym(partial, "TestMonitorGetState"))();
  other->Reset();
  LoadStory();
  UDebugMonitor& monitor = Create();
  UDIB frame;
  ASSERT_TRUE(frame.Create(2, 2, 0));
  monitor.SendReport(frame);
  monitor.CopyHistoryToClipboard(1);
  // The report never arrives, while the creation records do.
  EXPECT_TRUE(other->report.empty());
  EXPECT_FALSE(other->records.empty());  // the windows are fed all the same
  // Deleted while partial is still open, so that the destroyed count can be read before the
  // library is closed.
  DeleteDebugMonitor();
  EXPECT_EQ(other->destroyed, 1);
  dlclose(partial);
}

}  // namespace

namespace {

TEST_F(DebugMonitorTest, TheCoreHandsTheFrameOnF12AndItsStateEachFrame) {
  StartCore();
  Create();
  // Cleared so that the layer list found at the end cannot be one sent at creation.
  state->records.clear();
  core->ShowDebugMonitor();
  ASSERT_EQ(state->report.size(), sizeof(gvxx_monitor_report));
  gvxx_monitor_report r;
  std::memcpy(&r, state->report.data(), sizeof r);
  EXPECT_EQ(r.width, 800);
  EXPECT_EQ(r.height, 600);
  // The same pointer, so the report shows the core's own surface and no copy of it.
  EXPECT_EQ(r.pixels, core->GetFrameSurface().pixels);
  core->Update();
  EXPECT_FALSE(Records(2, 0).empty()) << "the layer list is sent after a script step";
}

}  // namespace
