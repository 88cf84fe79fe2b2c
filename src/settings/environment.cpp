// Reading of gvxx.ini: four NUL-terminated UTF-16LE strings, four bytes and two little-endian
// 16-bit values, one after the other without padding.
#include "settings/environment.h"

#include <new>

#include "platform/files/files.h"

// Decodes the binary start-up data into the environment's fields, over the defaults set here,
// which stand for whatever is not read. ReadStartupFile loads the bytes and hands them to
// ReadStartupData, which passes one cursor through the three field readers. No field carries a tag
// or an offset, so the order of the reads is the file format, and the first failure ends the
// reading.
CEnvironment::CEnvironment()
    : appId(u"GVXX"),
      title(u"GVXX"),
      givenName(u"名前"),
      familyName(u"苗字"),
      backlogScrollStep(1),
      screenMode(0),
      mouseGestures(1),
      reserved(0),
      cursorHideMs(2000),
      startupOptions(0) {}

CEnvironment::~CEnvironment() = default;

// Collects into a local string, so a failure leaves both out and the cursor alone. An empty string
// is a failure too: bytes 47 00 00 00 give "G" and move the cursor by 4, while 00 00 at the cursor
// returns false.
bool ReadStartupString(const std::vector<uint8_t>& buffer, std::size_t& cursor, std::u16string& out) {
  // The unsigned subtraction would wrap for a cursor past the end, so that case is tested first.
  if (cursor > buffer.size() || buffer.size() - cursor < 2) return false;
  std::size_t end = cursor;
  std::u16string text;
  while (true) {
    if (buffer.size() - end < 2) return false;  // no terminator inside the file
    char16_t c = static_cast<char16_t>(buffer[end] | (buffer[end + 1] << 8));
    end += 2;
    if (c == 0) break;
    text += c;
  }
  if (text.empty()) return false;
  out = std::move(text);
  cursor = end;
  return true;
}

bool ReadStartupByte(const std::vector<uint8_t>& buffer, std::size_t& cursor, uint8_t& out) {
  if (cursor >= buffer.size()) return false;
  out = buffer[cursor++];
  return true;
}

bool ReadStartupInt16(const std::vector<uint8_t>& buffer, std::size_t& cursor, uint16_t& out) {
  if (cursor > buffer.size() || buffer.size() - cursor < 2) return false;
  // Low byte first: D0 07 gives 0x07D0, which is 2000.
  out = static_cast<uint16_t>(buffer[cursor] | (buffer[cursor + 1] << 8));
  cursor += 2;
  return true;
}

bool CEnvironment::ReadStartupFile(const std::u16string& path) {
  try {
    std::vector<uint8_t> data;
    if (!platform::files::ReadWholeFile(path, data)) return false;
    return ReadStartupData(data);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool CEnvironment::ReadStartupData(const std::vector<uint8_t>& data) {
  try {
    std::size_t cursor = 0;
    if (!ReadStartupString(data, cursor, appId)) return false;
    if (!ReadStartupString(data, cursor, title)) return false;
    if (!ReadStartupString(data, cursor, givenName)) return false;
    if (!ReadStartupString(data, cursor, familyName)) return false;
    uint8_t byte = 0;
    if (!ReadStartupByte(data, cursor, byte)) return false;
    // The byte is taken as signed, so 0xFF becomes -1.
    backlogScrollStep = static_cast<int8_t>(byte);
    if (!ReadStartupByte(data, cursor, screenMode)) return false;
    if (!ReadStartupByte(data, cursor, mouseGestures)) return false;
    if (!ReadStartupByte(data, cursor, reserved)) return false;
    if (!ReadStartupInt16(data, cursor, cursorHideMs)) return false;
    if (!ReadStartupInt16(data, cursor, startupOptions)) return false;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}
