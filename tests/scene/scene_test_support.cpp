// Helpers of the scene tests.
#include "scene_test_support.h"

#include "resources/resource_manager.h"
#include "settings/game_window.h"

namespace scene_testing {

// Sends the process log to a file for the lifetime of a LogCapture, and sets up the game size,
// resources and pictures a scene test needs. The constructor opens the log and the destructor
// closes it; Text reads the file back through the test folder, which is held by reference and must
// outlive the capture.
LogCapture::LogCapture(const testing_support::TempDir& dir) : dir_(dir) {
  GetLog().Open(u"scene.log");
  GetLog().SetLevel(kLogDebug);
}

LogCapture::~LogCapture() { GetLog().Close(); }

std::u16string LogCapture::Text() const {
  const std::vector<uint8_t> bytes = dir_.ReadFile("scene.log");
  std::u16string text;
  // Joins byte pairs, low byte first: 0x41 0x00 gives 'A'. An empty file gives an empty text, and
  // an odd last byte is dropped.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    text += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
  }
  return text;
}

void PrepareGame(int width, int height) {
  GetGameGeometry().gameWidth = width;
  GetGameGeometry().gameHeight = height;
  ResetResourceManagerForTesting();
}

void WriteGraphic(const testing_support::TempDir& dir, const std::string& name,
                  const std::vector<uint8_t>& bytes) {
  dir.WriteFile("graphics/" + name + ".bmp", bytes);
}

}  // namespace scene_testing
