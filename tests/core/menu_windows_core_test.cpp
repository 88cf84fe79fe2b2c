// The three menu windows on the engine core: the core makes them with their layouts, and its
// play-state reset puts the level meter back to zero.
#include "core_fixture.h"
#include "ui/windows/game_menu.h"
#include "ui/windows/information_window.h"
#include "ui/windows/level_meter_window.h"

namespace {

// Opens the play-state reset that the script's commands reach.
class ResettingCore : public CGVXXCoreBasic {
 public:
  using CGVXXCoreBasic::ResetLevelMeter;
};

class MenuWindowsCoreTest : public CoreTest {};

TEST_F(MenuWindowsCoreTest, TheCoreMakesTheWindowsAndResetsTheLevelMeter) {
  WriteConfig(
      "[game menu]\r\nbase=*00FF00FF\r\nbase pos=5, 6\r\n"
      "[information window]\r\nbase=*00FF00FF\r\nday sp border=7\r\n"
      "[levelmeter window]\r\nbase=*00FF00FF\r\nlevel=*111111FF, 5\r\nmeter=*222222FF, 10\r\n");
  WriteLoopScript();
  OpenWindow();
  auto* resetting = new ResettingCore;
  core.reset(resetting);
  ASSERT_TRUE(core->Init());
  UWindowManager& windows = core->GetWindowManager();
  auto* menu = dynamic_cast<CGameMenu*>(windows.FindByName("game"));
  auto* info = dynamic_cast<CInformationWindow*>(windows.FindByName("info"));
  auto* meter = dynamic_cast<CLevelMeterWindow*>(windows.FindByName("lvmt"));
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(info, nullptr);
  ASSERT_NE(meter, nullptr);
  EXPECT_EQ(menu->GetX(), 5);
  EXPECT_EQ(info->specialDayPeriod, 7);
  EXPECT_EQ(meter->meterSprite.frameCount, 10u);

  meter->SetLevel(3, 7);
  meter->meterSprite.SelectFrame(7);
  meter->levelSprite.SelectFrame(3);
  resetting->ResetLevelMeter();
  EXPECT_EQ(meter->level, 0);
  EXPECT_EQ(meter->meterTarget, 0u);
  EXPECT_EQ(meter->meterSprite.frame, 0u);
  EXPECT_EQ(meter->levelSprite.frame, 0u);
}

}  // namespace
