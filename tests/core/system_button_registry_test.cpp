// The system-button declarations: what each result means, the windows the buttons land on, the
// sub-menu series, and which clicks fire a handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/system_button_registry.h"
#include "diagnostics/log_file.h"
#include "platform/debugger/recording/recording_debugger.h"
#include "platform/text/text.h"
#include "settings/configuration.h"
#include "settings/game_window.h"
#include "support/config_builder.h"
#include "support/temp_dir.h"
#include "ui/windows/window_manager.h"

namespace {

using testing_support::ConfigBuilder;

// Runs the declarations against a real window manager and button set. The game size and the log
// are global, so SetUp changes them for one test and TearDown puts them back.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A reference to the global geometry, so the assignments below change it for the whole
    // process; the old size has to be saved first.
    GameGeometry& w = GetGameGeometry();
    savedW = w.gameWidth;
    savedH = w.gameHeight;
    // Colour names make game-size pictures, enough for buttons that are never hit here.
    w.gameWidth = 8;
    w.gameHeight = 8;
    // The tests dereference what FindByName returns without a check, so a window that cannot be
    // created must end the test here.
    ASSERT_TRUE(windows.CreateMessageWindow());
    ASSERT_TRUE(windows.CreateGameMenu());
    ASSERT_TRUE(windows.CreateInformationWindow());
    ASSERT_TRUE(windows.CreateLevelMeterWindow());
    GetLog().Open(u"registry.log");
  }
  // Runs even when an assertion in SetUp failed. The log may already have been closed by LogText.
  void TearDown() override {
    GetLog().Close();
    GetGameGeometry().gameWidth = savedW;
    GetGameGeometry().gameHeight = savedH;
  }
  // The test bodies use the returned section while config, a fixture member, is still alive. The
  // load is checked with EXPECT because ASSERT cannot be used in a function that returns a value.
  const ConfigSection* Load(const ConfigBuilder& b) {
    EXPECT_TRUE(config.LoadFromBytes(b.Bytes()));
    return config.FindSection(u"system button");
  }
  // Closes the log before reading the file, so call it after the last step whose messages matter.
  std::u16string LogText() {
    GetLog().Close();
    const std::vector<uint8_t> bytes = dir.ReadFile("registry.log");
    std::u16string text;
    // Starts at 2 to skip the byte-order mark, then joins low byte and high byte: 0x41, 0x00 gives
    // u'A'.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
    return text;
  }
  // Looks a button up by its id in the window's own list, where entries may be null. The named
  // window must exist.
  bool OnWindow(const char* name, int32_t id) {
    for (CSystemButton* b : windows.FindByName(name)->Buttons())
      if (b && b->id == id) return true;
    return false;
  }

  // Members are destroyed in reverse order: the buttons go before the windows that list them, and
  // the directory holding the log goes last.
  testing_support::TempDir dir;
  CConfiguration config;
  UWindowManager windows;
  CSystemButtonSet buttons;
  std::vector<std::u16string> scratch;
  int savedW = 0, savedH = 0;
};

TEST_F(RegistryTest, EachResultOfOneDeclaration) {
  // "auto" lacks commas and "voice" names a window with only three letters; both count as
  // malformed. In "config" the empty field between two commas is skipped: were it counted, the
  // window name would be read from "6" instead of "lvmtxyz".
  const ConfigSection* section = Load(ConfigBuilder()
                                          .Section(u"system button")
                                          .Key(u"skip", u"*FF0000FF, 4, 0x20, 010, mesg")
                                          .Key(u"auto", u"*00FF00FF 2 1 2")
                                          .Key(u"voice", u"*0000FFFF,4,1,2,inf")
                                          .Key(u"save", u"*000000FF,4,1,2,nowhere")
                                          .Key(u"load", u"nosuchpicture,4,1,2,game")
                                          .Key(u"config", u"*000000FF,,\t4, 5,  6, lvmtxyz"));
  // The result and the button's existence are checked apart, because one does not follow from the
  // other: "load" reports kButtonRegistered though its picture fails and no button is made, while
  // "save" has no window and still gets a button.
  struct Case {
    const char16_t* key;
    int32_t id;
    int expected;
    bool created;
  };
  const Case cases[] = {
      {u"skip", kButtonSkip, kButtonRegistered, true},
      {u"auto", kButtonAuto, kButtonMalformed, false},
      {u"voice", kButtonVoice, kButtonMalformed, false},
      {u"save", kButtonSave, kButtonWithoutWindow, true},
      {u"load", kButtonLoad, kButtonRegistered, false},
      {u"config", kButtonConfig, kButtonRegistered, true},
      {u"status", kButtonStatus, kButtonKeyMissing, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::text::ToUtf8(c.key));
    EXPECT_EQ(RegisterSystemButton(buttons, windows, section, c.key, c.id, nullptr, scratch), c.expected);
    EXPECT_EQ(buttons.Exists(c.id), c.created);
  }
  CSystemButton* skip = buttons.Find(kButtonSkip);
  // 0x20 is 2 * 16 = 32, and the leading zero makes 010 octal, so 8.
  EXPECT_EQ(skip->GetX(), 32) << "hexadecimal";
  EXPECT_EQ(skip->GetY(), 8) << "octal";
  EXPECT_EQ(skip->Image().frameCount, 4u);
  EXPECT_TRUE(OnWindow("mesg", kButtonSkip));
  EXPECT_TRUE(OnWindow("lvmt", kButtonConfig)) << "the first four letters name the window";
  EXPECT_EQ(buttons.Find(kButtonSave)->GetOwnerWindow(), nullptr);
  EXPECT_EQ(windows.FindByName("game")->Buttons().size(), 0u) << "a failed picture adds nothing";

  // Read only after all the registrations, since LogText closes the log.
  const std::u16string log = LogText();
  EXPECT_NE(log.find(u"パラメータの数が足りません'auto'\n"), std::u16string::npos);
  EXPECT_NE(log.find(u"パラメータの数が足りません'voice'\n"), std::u16string::npos);
  // A window that is not found is told by the result alone; no message names the key.
  EXPECT_EQ(log.find(u"'save'"), std::u16string::npos);
}

TEST_F(RegistryTest, TableOrderHandlersAndTheSubMenuSeries) {
  ConfigBuilder b;
  b.Section(u"system button");
  // Every table entry goes to the same window, so that window's list shows the order of
  // registration.
  for (const SystemButtonDeclaration& d : kSystemButtonTable) b.Key(d.key, u"*000000FF, 4, 0, 0, game");
  // "sub menu3" separates its fields with spaces only and is accepted, unlike an entry of the
  // table, which needs commas.
  b.Key(u"sub menu1", u"*000000FF, 4, 0, 0, info").Key(u"sub menu2", u"bad").Key(u"sub menu3", u"*000000FF 4 0 0 info");
  b.Key(u"sub menu5", u"*000000FF, 4, 0, 0, info");
  const ConfigSection* section = Load(b);

  std::vector<int32_t> asked;
  // Called once for each table entry to fetch its handler. Sub-menu ids are not asked for, so
  // those buttons have no handler.
  RegisterSystemButtons(buttons, windows, section, [&](int32_t id) -> SystemButtonHandler {
    asked.push_back(id);
    return [] {};
  });
  // The ids do not rise with the table: 17, 18 and 19 follow 2. Sorting the table by id would
  // change the drawing order.
  const std::vector<int32_t> order = {0, 1, 2, 17, 18, 19, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  EXPECT_EQ(asked, order);
  std::vector<int32_t> onWindow;
  for (CSystemButton* button : windows.FindByName("game")->Buttons()) onWindow.push_back(button->id);
  EXPECT_EQ(onWindow, order) << "the window draws and hovers them in table order";
  for (int32_t id : order) EXPECT_TRUE(buttons.FindHandler(id)) << id;

  // A malformed "sub menu2" does not stop the series; the missing "sub menu4" does.
  EXPECT_TRUE(buttons.Exists(SubMenuButtonId(1)));
  // As a signed number this id is negative, which keeps it apart from the table's ids 0 to 19.
  EXPECT_EQ(SubMenuButtonId(1), static_cast<int32_t>(0x80000000u));
  EXPECT_FALSE(buttons.Exists(SubMenuButtonId(2)));
  EXPECT_TRUE(buttons.Exists(SubMenuButtonId(3)));
  EXPECT_FALSE(buttons.Exists(SubMenuButtonId(5)));
  EXPECT_FALSE(buttons.FindHandler(SubMenuButtonId(1)));
  // 20 table buttons plus sub menus 1 and 3.
  EXPECT_EQ(buttons.Count(), 22u);
}

TEST_F(RegistryTest, OnlyAButtonShowingItsHoverFrameFires) {
  int fired = 0;
  std::vector<int32_t> traced;
  auto trace = [&](int32_t id) { traced.push_back(id); };
  // Builds a button that shows the given frame without any mouse input. Frame 1 is the one that
  // lets a click fire.
  auto make = [&](int32_t id, uint32_t shown, bool withHandler) {
    auto button = CSystemButtonSet::MakeButton(id);
    button->Image().Create(2, 8, 0);
    // Four frames, so that each of the shown values 0 to 3 exists.
    button->SetFrameCount(4);
    button->Image().SelectFrame(shown);
    buttons.Insert(id, std::move(button), withHandler ? SystemButtonHandler([&] { ++fired; }) : nullptr);
  };
  make(kButtonConfig, 1, true);
  make(kButtonSave, 2, true);
  make(kButtonLoad, 3, true);
  make(kButtonStatus, 0, true);
  make(kButtonDress, 1, false);
  make(SubMenuButtonId(2), 1, false);

  struct Case {
    int32_t hovered;
    int fired;
    std::size_t traced;
  };
  // Frame 1 with a handler fires. Frame 1 without one does nothing for an ordinary button but
  // calls the trace for a sub menu. An id that was never inserted and -1, for nothing hovered, do
  // nothing.
  const Case cases[] = {{kButtonConfig, 1, 0}, {kButtonSave, 0, 0},   {kButtonLoad, 0, 0},
                        {kButtonStatus, 0, 0}, {kButtonDress, 0, 0},  {kButtonSkip, 0, 0},
                        {-1, 0, 0},            {SubMenuButtonId(2), 0, 1}};
  for (const Case& c : cases) {
    fired = 0;
    traced.clear();
    // FireSystemButton takes the hovered id by reference and resets it to -1 whether or not
    // anything fired, so each row works on a copy.
    int32_t hovered = c.hovered;
    FireSystemButton(buttons, hovered, trace);
    EXPECT_EQ(fired, c.fired) << c.hovered;
    EXPECT_EQ(traced.size(), c.traced) << c.hovered;
    EXPECT_EQ(hovered, -1);
  }
}

TEST_F(RegistryTest, SubMenuTraceNeedsTheButtonOnAWindow) {
  const ConfigSection* section = Load(ConfigBuilder()
                                          .Section(u"system button")
                                          .Key(u"sub menu1", u"*000000FF, 4, 0, 0, info")
                                          .Key(u"sub menu2", u"*000000FF, 4, 0, 0, none"));
  // The handler source may be null; the buttons are then made without handlers.
  RegisterSystemButtons(buttons, windows, section, nullptr);
  // Installed after the registration, so the recorded lines come from the three calls below alone.
  platform::ScopedRecordingDebugger debugger;
  TraceSubMenu(buttons, SubMenuButtonId(1));
  // This button exists but has no owner window, since "none" names no window; number 3 was never
  // declared. Both leave no line.
  TraceSubMenu(buttons, SubMenuButtonId(2));
  TraceSubMenu(buttons, SubMenuButtonId(3));
  EXPECT_EQ(debugger.debugger.lines, std::vector<std::u16string>{u"sub_menu1"});
}

}  // namespace
