// The fixture of the sound tests: a game folder for the resource manager, the capture backend
// with a device on it, and pumping of the mix until the threads have done what a test waits for.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/capture/capture_sound.h"
#include "resources/resource_manager.h"
#include "settings/configuration.h"
#include "sound/sound_device.h"
#include "support/ogg_builder.h"
#include "support/temp_dir.h"

struct SoundTest : ::testing::Test {
  testing_support::TempDir dir;
  platform::sound::ScopedCaptureSound capture;

  void SetUp() override {
    GetConfiguration().Clear();
    GetSoundDevice().Destroy();
    GetSoundDevice().SetMasterVolume(1.0f);
    GetSoundDevice().SetForceCreateBuffer(false);
    GetSoundDevice().SetBufferFlags(platform::sound::kCapsGlobalFocus);
    ASSERT_EQ(GetSoundDevice().Create(nullptr), 0);
  }
  void TearDown() override {
    GetSoundDevice().Destroy();
    ResetResourceManagerForTesting();
  }

  // Writes a loose file of a category folder ("bgm", "se", "voice") and rescans.
  void Put(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
    dir.WriteFile(folder + "/" + name + ".ogg", bytes);
    ResetResourceManagerForTesting();
  }
  ResourceHandle Handle(ResourceCategory category, const char16_t* name) {
    return GetResourceManager().GetHandle(category, name);
  }

  // Pumps the mix a period (23 ms of sound) at a time, sleeping pauseUs between periods so that
  // the stream threads keep ahead of the cursor, until done() holds or about maxSeconds of sound
  // have been mixed. True when done() held. Tests that listen for gaps pump nearer real time.
  bool PumpUntil(const std::function<bool()>& done, double maxSeconds = 10.0, int pauseUs = 1500) {
    const uint32_t period = 1024;
    const uint32_t periods = static_cast<uint32_t>(maxSeconds * 44100 / period) + 1;
    for (uint32_t i = 0; i < periods; ++i) {
      if (done()) return true;
      capture.system.Pump(period);
      std::this_thread::sleep_for(std::chrono::microseconds(pauseUs));
    }
    return done();
  }
  // Waits on the real clock without mixing.
  static bool WaitFor(const std::function<bool()>& done, int ms = 3000) {
    for (int i = 0; i < ms; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // The log file's text (UTF-16 little-endian after its BOM).
  std::u16string ReadLog(const std::string& name) {
    std::vector<uint8_t> bytes = dir.ReadFile(name);
    std::u16string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) text += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    return text;
  }
  // Peak of the absolute samples recorded from index from on.
  int Peak(std::size_t from = 0) {
    auto rec = capture.system.Recorded();
    int peak = 0;
    for (std::size_t i = from; i < rec.size(); ++i) peak = std::max(peak, std::abs(static_cast<int>(rec[i])));
    return peak;
  }
};
