// The values of gvxx.ini, the binary start-up file read before anything else: application id,
// title, the player's default names, full-screen method, gestures, cursor-hide delay, options.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Start-up option bits.
enum StartupOption : uint16_t {
  kStartupNoSystemSoundPreload = 1u << 0,
  kStartupIgnorePan = 1u << 1,
  kStartupForceCreateBuffer = 1u << 2,
  kStartupNoGlobalFocus = 1u << 3,
};

class CEnvironment {
 public:
  CEnvironment();
  virtual ~CEnvironment();

  // Reads the file into the fields. False when it cannot be opened or a field cannot be read;
  // the fields read before the failing one keep their new values.
  bool ReadStartupFile(const std::u16string& path);
  // The same over the file's contents.
  bool ReadStartupData(const std::vector<uint8_t>& data);

  const std::u16string& GetGivenName() const { return givenName; }
  const std::u16string& GetFamilyName() const { return familyName; }

  std::u16string appId;
  std::u16string title;
  std::u16string givenName;
  std::u16string familyName;
  int8_t backlogScrollStep;
  uint8_t screenMode;
  uint8_t mouseGestures;
  uint8_t reserved;
  uint16_t cursorHideMs;
  uint16_t startupOptions;
};

// Field readers over the file's contents; the cursor is a byte offset and moves past the field.
bool ReadStartupString(const std::vector<uint8_t>& buffer, std::size_t& cursor, std::u16string& out);
bool ReadStartupByte(const std::vector<uint8_t>& buffer, std::size_t& cursor, uint8_t& out);
bool ReadStartupInt16(const std::vector<uint8_t>& buffer, std::size_t& cursor, uint16_t& out);
