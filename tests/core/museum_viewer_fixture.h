// What the tests of the museum's two viewers share: a core whose layer manager the viewers build
// their scenes in, pictures written into the game folder, a frame surface and the cursor.
#pragma once

#include <string>
#include <vector>

#include "core_fixture.h"
#include "resources/resource_manager.h"
#include "scene/gvxx_object_manager_basic.h"
#include "support/bmp_builder.h"
#include "support/graphics_fixtures.h"

class MuseumViewerTest : public CoreTest {
 protected:
  void TearDown() override {
    CoreTest::TearDown();
    ResetResourceManagerForTesting();
  }
  void Picture(const std::string& name, const std::vector<uint8_t>& bmp) {
    dir.WriteFile("graphics/system/" + name + ".bmp", bmp);
  }
  // A width x height picture of `colours.size()` frames stacked, each of one colour.
  void Strip(const std::string& name, int width, int height, const std::vector<uint32_t>& colours) {
    const int frames = static_cast<int>(colours.size());
    std::vector<uint32_t> px;
    for (int y = height * frames - 1; y >= 0; --y)
      for (int x = 0; x < width; ++x) px.push_back(colours[static_cast<std::size_t>(y / height)]);
    Picture(name, testing_support::MakeBmp32(width, height * frames, px));
  }
  // The core on the settings and a looping script whose registers 100 to 102 (the variants of
  // characters 1 to 3) exist, its window active, and a frame of the game size.
  void StartViewerCore(const std::string& settings) {
    ResetResourceManagerForTesting();
    WriteConfig(settings);
    testing_support::ScriptBuilder b;
    for (int i = 0; i < 3; ++i) {
      b.AddGlobal(u"@variant" + std::u16string(1, static_cast<char16_t>(u'1' + i)));
      b.AddRegister(static_cast<uint16_t>(100 + i), 0x102, i);
    }
    b.Label(u"boot");
    b.Command(42);
    b.ToOffset(4, u"boot");
    b.Write();
    OpenWindow();
    core = std::make_unique<CGVXXCoreBasic>();
    ASSERT_TRUE(core->Init());
    window.active = true;
    frame.Create(800, 600, 0);
  }
  static CGVXXObjectManagerBasic& Layers() { return *GetSystemParameter().objectManager; }
  static void Cursor(int x, int y) {
    GetSystemParameter().mouseX = x;
    GetSystemParameter().mouseY = y;
  }
  // The alpha blend of an opaque picture rounds each channel down a little.
  static ::testing::AssertionResult Near(uint32_t actual, uint32_t expected) {
    for (int shift = 0; shift < 24; shift += 8) {
      const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
      if (a - e > 3 || e - a > 3)
        return ::testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
    }
    return ::testing::AssertionSuccess();
  }
  uint32_t At(int x, int y) const { return testing_support::At(frame, x, y); }

  UDIB frame;
};
