// The settings store filled from gvxx.cfg and the typed readers every layout and option is taken
// through. Values stay text until a reader parses them; readers accept a null section.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One section of gvxx.cfg: keys and values compared code unit by code unit.
class ConfigSection {
 public:
  // Sets or overwrites a key; nothing happens when either text is null.
  void Set(const char16_t* key, const char16_t* value);
  void Set(std::u16string_view key, std::u16string_view value);
  // The stored value, or null when the key is missing. The pointer stays valid until the key is
  // set again or the store is cleared.
  const char16_t* Get(std::u16string_view key) const;
  // As Get, with a null section counting as a missing key.
  static const char16_t* GetString(const ConfigSection* section, std::u16string_view key);

  const std::map<std::u16string, std::u16string, std::less<>>& Values() const { return values_; }

 private:
  std::map<std::u16string, std::u16string, std::less<>> values_;
};

class CConfiguration {
 public:
  CConfiguration() = default;
  ~CConfiguration() = default;
  CConfiguration(const CConfiguration&) = delete;
  CConfiguration& operator=(const CConfiguration&) = delete;

  // Reads a gvxx.cfg. False when the file cannot be opened (store unchanged) or at the first
  // malformed line (what was read before it stays). Unless the merge flag is set, the store is
  // emptied first.
  bool Load(std::u16string_view path);
  // The same grammar over bytes already in memory (the file's contents as stored on disk).
  bool LoadFromBytes(std::string_view bytes);

  void Clear();
  ConfigSection* GetOrCreateSection(const char16_t* name);
  ConfigSection* GetOrCreateSection(std::u16string_view name);
  ConfigSection* FindSection(std::u16string_view name) const;

  // Code page 932 text to UTF-16. Bytes that do not convert become U+FFFD; false then.
  static bool ToWide(std::string_view bytes, std::u16string& out);

  uint8_t GetMergeFlag() const { return merge_; }
  void SetMergeFlag(uint8_t merge) { merge_ = merge; }

  const std::map<std::u16string, std::unique_ptr<ConfigSection>, std::less<>>& Sections() const {
    return sections_;
  }

 private:
  std::map<std::u16string, std::unique_ptr<ConfigSection>, std::less<>> sections_;
  uint8_t merge_ = 0;
  // Reused across lines, as the loader always did.
  std::u16string sectionName_, key_, value_;
};

// The process-wide store, built on first use.
CConfiguration& GetConfiguration();

// Typed readers. Numbers inside pairs, rectangles and lists are signed 32-bit with the base taken
// from the prefix (0x hexadecimal, leading 0 octal); a plain int is always decimal.
int GetConfigInt(const ConfigSection* section, std::u16string_view key);
uint32_t GetConfigUnsigned(const ConfigSection* section, std::u16string_view key);
bool GetConfigIntPair(const ConfigSection* section, std::u16string_view key, int& a, int& b);
bool GetConfigRect(const ConfigSection* section, std::u16string_view key, int& a, int& b, int& c, int& d);
bool GetConfigIntList(const ConfigSection* section, std::u16string_view key, std::vector<int>& out);
// Items numbered from 0 with first <= n < last are appended; the vector is left untouched when
// the key is missing.
bool GetConfigStringList(const ConfigSection* section, std::u16string_view key,
                         std::vector<std::u16string>& out, uint32_t first = 0, uint32_t last = 0xFFFFFFFFu);
// A decimal real (0.0 when the text is not a number or the key is missing).
double GetConfigReal(const ConfigSection* section, std::u16string_view key);
bool ParseIntList(std::vector<int>& out, const char16_t* text);
// A counted key: prefix, n in decimal with at least minDigits digits (zeros before), suffix
// ("track%02d name" is NumberedKey(u"track", n, u" name", 2)).
std::u16string NumberedKey(const char16_t* prefix, int32_t n, const char16_t* suffix = u"", int minDigits = 1);

// The C library's 32-bit conversions written out (long is 64 bits on this system): leading white
// space, an optional sign, digits in the base (0: from the prefix). *end is the first character
// not used, or text itself when no number was read. Out-of-range values clamp (signed) or give
// 0xFFFFFFFF (unsigned, where a '-' negates modulo 2^32).
int32_t StrToL32(const char16_t* text, const char16_t** end, int base);
uint32_t StrToUL32(const char16_t* text, const char16_t** end, int base);
