// The custom map over a real layer list: the topmost button under the cursor writes its value,
// hidden buttons and overlapping ones, a click beside every button, the result table by list
// position (the first layer included), the layout read once, and no open without its variable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnostics/log_file.h"
#include "modes/custom_map.h"
#include "resources/resource_manager.h"
#include "scene/gvxx_object_manager_basic.h"
#include "settings/configuration.h"
#include "settings/game_window.h"
#include "settings/system_parameter.h"
#include "support/bmp_builder.h"
#include "support/script_builder.h"
#include "support/temp_dir.h"

namespace {

constexpr int kButtonSize = 10;

class CustomMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetConfiguration().Clear();
    testing_support::ScriptBuilder b;
    b.AddLocal(u"#place");
    b.AddLocal(u"#other");
    b.Label(u"boot");
    b.Command(42);
    script = b.Build();
    CScript& s = GetSystemParameter().script;
    s.Unload();
    ASSERT_TRUE(s.InitFromImage(script.data(), script.size()));
    saved = {GetSystemParameter().mouseX, GetSystemParameter().mouseY};
    GetGameGeometry().gameWidth = 100;
    GetGameGeometry().gameHeight = 40;
    // Buttons of 10 x 10, hit everywhere, each with its value.
    for (int i = 0; i < 6; ++i) {
      const std::string name = "cm_" + std::to_string(i);
      dir.WriteFile("graphics/" + name + ".bmp", testing_support::MakeBmp32(kButtonSize, kButtonSize, 0xFF204080));
      dir.WriteFile("graphics/" + name + "_hit.bmp",
                    testing_support::MakeBmp8(kButtonSize, kButtonSize, std::vector<uint8_t>(kButtonSize * kButtonSize, 1),
                                              {0, 0xFFFFFF}));
      GetConfiguration().GetOrCreateSection(u"button object")->Set(Name(i) + u" value", Value(i));
    }
    ResetResourceManagerForTesting();
    section = GetConfiguration().GetOrCreateSection(u"custom map phase");
    section->Set(u"result", u"#place");
    GetSystemParameter().objectManager = &layers;
  }
  void TearDown() override {
    GetSystemParameter().objectManager = nullptr;
    GetConfiguration().Clear();
    GetSystemParameter().script.Unload();
    ResetResourceManagerForTesting();
    GetSystemParameter().mouseX = saved.first;
    GetSystemParameter().mouseY = saved.second;
  }
  static std::u16string Name(int i) { return u"cm_" + std::u16string(1, static_cast<char16_t>(u'0' + i)); }
  // Button i is worth 100 + i.
  static std::u16string Value(int i) { return u"10" + std::u16string(1, static_cast<char16_t>(u'0' + i)); }
  // Button i at (x, 0) as the next layer.
  void Button(int i, int x, int state = 0) {
    const UDIBNode* node = layers.CreateLayer(kLayerButton, Name(i).c_str(), x, 0, state);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->state, -2);
  }
  static void Cursor(int x, int y) {
    GetSystemParameter().mouseX = x;
    GetSystemParameter().mouseY = y;
  }
  static int32_t& Var(const char16_t* name) { return *GetSystemParameter().script.ReferVariable(name); }
  bool LogHas(const std::u16string& text) const {
    const std::vector<uint8_t> bytes = dir.ReadFile("gvxx.log");
    std::u16string log;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) log += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    return log.find(text) != std::u16string::npos;
  }
  void Hover(int x, int y) {
    Cursor(x, y);
    map.UpdateHover(frame, back);
  }

  testing_support::TempDir dir;
  std::vector<uint8_t> script;
  ConfigSection* section = nullptr;
  CGVXXObjectManagerBasic layers;
  UCustomMap map;
  UDIB frame, back;
  std::pair<int, int> saved;
};

TEST_F(CustomMapTest, TheTopmostButtonSetsTheVariableAndOnlyAButtonUnderTheCursorDecides) {
  ASSERT_TRUE(map.Open());
  Button(0, 0);
  Button(1, 5);       // overlaps button 0 on x 5 to 9
  Button(2, 40, -1);  // hidden: still a button
  Var(u"#place") = 7;

  Hover(2, 2);
  EXPECT_EQ(Var(u"#place"), 100);
  EXPECT_TRUE(map.IsHovering());
  Hover(7, 2);
  EXPECT_EQ(Var(u"#place"), 101) << "the later layer wins";
  EXPECT_EQ(map.HoveredPosition(), 1u);
  Hover(42, 2);
  EXPECT_EQ(Var(u"#place"), 102);
  EXPECT_EQ(map.HoveredPosition(), 2u);

  // Beside every button the variable keeps the last value, and a click does nothing.
  Hover(70, 30);
  EXPECT_FALSE(map.IsHovering());
  EXPECT_FALSE(map.Decide());
  EXPECT_EQ(Var(u"#place"), 102);

  Hover(7, 2);
  EXPECT_TRUE(map.Decide());
  EXPECT_EQ(Var(u"#place"), 101);
  // A new open forgets the button found before, and the layout is not read again.
  section->Set(u"result", u"#other");
  section->Set(u"result table", u"1");
  ASSERT_TRUE(map.Open());
  EXPECT_FALSE(map.Decide());
  EXPECT_TRUE(map.ResultTable().empty());
  Hover(2, 2);
  EXPECT_EQ(Var(u"#place"), 100);
}

TEST_F(CustomMapTest, TheResultTableReplacesTheValueByListPosition) {
  section->Set(u"result table", u"10, 0x14, 30");
  ASSERT_TRUE(map.Open());
  EXPECT_EQ(map.ResultTable(), (std::vector<int>{10, 20, 30}));
  // Six buttons side by side at list positions 0 to 5; the first layer is a button too.
  for (int i = 0; i < 6; ++i) Button(i, 15 * i);
  const std::pair<int, int32_t> cases[] = {{2, 30}, {5, -1}, {0, 10}, {1, 20}};
  for (const auto& [position, expected] : cases) {
    Var(u"#place") = 0;
    Hover(15 * position + 3, 3);
    EXPECT_EQ(Var(u"#place"), 100 + position) << "while hovered, the button's own value";
    ASSERT_TRUE(map.Decide()) << position;
    EXPECT_EQ(Var(u"#place"), expected) << position;
  }
}

TEST_F(CustomMapTest, WithoutAUsableResultVariableEveryOpenFails) {
  struct Case {
    const char16_t* result;  // null: no key
    bool logged;
  } cases[] = {{nullptr, false}, {u"#missing", true}, {u"place", true}};
  for (const Case& c : cases) {
    GetConfiguration().Clear();
    if (c.result) GetConfiguration().GetOrCreateSection(u"custom map phase")->Set(u"result", c.result);
    GetLog().Close();
    dir.WriteFile("gvxx.log", std::vector<uint8_t>{});
    GetLog().Open(u"gvxx.log");
    GetLog().SetLevel(kLogDebug);
    UCustomMap fresh;
    EXPECT_FALSE(fresh.Open());
    EXPECT_TRUE(fresh.IsLoaded());
    EXPECT_FALSE(fresh.Open());
    GetLog().Close();
    EXPECT_EQ(LogHas(u"ReferVariable"), c.logged) << (c.result ? "named" : "no key");
  }
}

}  // namespace
