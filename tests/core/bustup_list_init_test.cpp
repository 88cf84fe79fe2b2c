// The core's initialisation reads bu.lst into the system parameters for the museum's viewer.
#include "core_fixture.h"

TEST_F(CoreTest, InitReadsTheStandingPictureList) {
  GetSystemParameter().bustupList.entries.clear();
  dir.WriteFile("bu.lst", std::string_view("{{\"bu01u0000a01\" \"bu01m0000a01\"}{\"bu02f0000a01\"}}\r\n"));
  StartCore();
  const auto& entries = GetSystemParameter().bustupList.entries;
  ASSERT_EQ(entries.size(), 1u);
  ASSERT_EQ(entries[0].size(), 2u);
  EXPECT_EQ(entries[0][1], std::vector<std::u16string>{u"bu02f0000a01"});
  core->Release();
  core.reset();
  GetSystemParameter().bustupList.entries.clear();
}
