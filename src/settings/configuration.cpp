// The gvxx.cfg grammar, worked on the code page 932 bytes of each line before conversion, and the
// typed readers with the 32-bit number conversions of the C library spelled out.
#include "settings/configuration.h"

#include <charconv>
#include <cstring>
#include <string>

#include "platform/files/files.h"
#include "platform/text/text.h"

namespace {

// Applied separately to each section name, key and value, and counted in code page 932 bytes, so
// it leaves room for 127 two-byte characters.
constexpr std::size_t kMaxTextBytes = 255;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The gap between the two ranges holds the one-byte katakana, 0xA1 to 0xDF.
bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// The range takes in '[' (0x5B) and ']' (0x5D) but not '=' (0x3D) or ';' (0x3B).
bool IsTrailByte(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Length in bytes of the character at i: a lead byte with a trail byte after it makes one
// character of two bytes, so a trail byte is never taken for '[' or ']'.
std::size_t CharLength(std::string_view s, std::size_t i) {
  if (IsLeadByte(static_cast<uint8_t>(s[i])) && i + 1 < s.size() && IsTrailByte(static_cast<uint8_t>(s[i + 1]))) {
    return 2;
  }
  return 1;
}

// The first 255 bytes, shortened by one when the cut would split a two-byte character: a split
// character does not convert, and the text would be lost.
std::string_view CutToLimit(std::string_view s) {
  if (s.size() <= kMaxTextBytes) return s;
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t n = CharLength(s, i);
    // The walk starts at the front because a byte's role depends on those before it. With 200
    // two-byte characters, 127 reach 254 bytes and the next would make 256, so the cut falls at
    // 254.
    if (i + n > kMaxTextBytes) break;
    i += n;
  }
  return s.substr(0, i);
}

bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool IsListBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// 99 is above every base in use, so the digit loop stops at any other character, the closing NUL
// included.
int DigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'z') return c - u'a' + 10;
  if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
  return 99;
}

struct ParsedNumber {
  bool negative = false;
  bool overflow = false;  // the magnitude does not fit 32 bits
  uint64_t magnitude = 0;
  const char16_t* end = nullptr;
};

// Base 0 picks the base from the text: "0x10" is 16, "010" is octal 8, "10" is 10. text must not
// be null; both callers test that first.
ParsedNumber ParseNumber(const char16_t* text, int base) {
  ParsedNumber r;
  r.end = text;
  const char16_t* p = text;
  while (IsSpace(*p)) ++p;
  if (*p == u'-' || *p == u'+') {
    r.negative = *p == u'-';
    ++p;
  }
  // The prefix counts only with a hexadecimal digit after it: "0xg" reads as the number 0 and ends
  // at the 'x'.
  if ((base == 0 || base == 16) && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && DigitValue(p[2]) < 16) {
    base = 16;
    p += 2;
  } else if (base == 0) {
    base = p[0] == u'0' ? 8 : 10;
  }
  bool any = false;
  while (DigitValue(*p) < base) {
    // Once over 32 bits the magnitude is left alone, so it cannot wrap 64 bits, but the digits are
    // still consumed and end lands after the whole number.
    if (!r.overflow) {
      r.magnitude = r.magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(DigitValue(*p));
      if (r.magnitude > 0xFFFFFFFFull) r.overflow = true;
    }
    any = true;
    ++p;
  }
  // Without a digit, end stays at the start of the text, before any space or sign, which tells the
  // caller that nothing was read.
  if (any) r.end = p;
  return r;
}

}  // namespace

int32_t StrToL32(const char16_t* text, const char16_t** end, int base) {
  if (!text) {
    if (end) *end = text;
    return 0;
  }
  ParsedNumber n = ParseNumber(text, base);
  if (end) *end = n.end;
  if (n.negative) {
    // Out-of-range numbers are clamped, not wrapped. A magnitude of exactly 0x80000000 passes, and
    // the 64-bit negation below makes INT32_MIN of it.
    if (n.overflow || n.magnitude > 0x80000000ull) return INT32_MIN;
    return static_cast<int32_t>(-static_cast<int64_t>(n.magnitude));
  }
  if (n.overflow || n.magnitude > 0x7FFFFFFFull) return INT32_MAX;
  return static_cast<int32_t>(n.magnitude);
}

uint32_t StrToUL32(const char16_t* text, const char16_t** end, int base) {
  if (!text) {
    if (end) *end = text;
    return 0;
  }
  ParsedNumber n = ParseNumber(text, base);
  if (end) *end = n.end;
  if (n.overflow) return 0xFFFFFFFFu;
  uint32_t v = static_cast<uint32_t>(n.magnitude);
  // A minus sign wraps modulo 2^32, so "-1" gives 4294967295; a magnitude that overflowed has
  // already returned the maximum, whatever its sign.
  return n.negative ? static_cast<uint32_t>(0u - v) : v;
}

void ConfigSection::Set(const char16_t* key, const char16_t* value) {
  if (!key || !value) return;
  Set(std::u16string_view(key), std::u16string_view(value));
}

// The last value set for a key wins. Replacing it may move the text, so a pointer from an earlier
// Get of that key must not be used afterwards.
void ConfigSection::Set(std::u16string_view key, std::u16string_view value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::u16string(key), std::u16string(value));
  } else {
    it->second.assign(value);
  }
}

const char16_t* ConfigSection::Get(std::u16string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : it->second.c_str();
}

// Accepts a null section, so the typed readers can take the result of FindSection untested; a
// missing section then reads like a missing key.
const char16_t* ConfigSection::GetString(const ConfigSection* section, std::u16string_view key) {
  return section ? section->Get(key) : nullptr;
}

// When the first conversion fails, out takes what the other overload returns. LoadFromBytes
// ignores the result, so such a name or value is stored all the same.
bool CConfiguration::ToWide(std::string_view bytes, std::u16string& out) {
  if (platform::text::FromCp932(bytes, out)) return true;
  out = platform::text::FromCp932(bytes);
  return false;
}

// Destroys the sections, so pointers from FindSection and GetOrCreateSection are dead after this
// and after a load without merge_.
void CConfiguration::Clear() { sections_.clear(); }

ConfigSection* CConfiguration::GetOrCreateSection(const char16_t* name) {
  if (!name) return nullptr;
  return GetOrCreateSection(std::u16string_view(name));
}

ConfigSection* CConfiguration::GetOrCreateSection(std::u16string_view name) {
  auto it = sections_.find(name);
  if (it != sections_.end()) return it->second.get();
  auto made = std::make_unique<ConfigSection>();
  // Moving the unique_ptr into the map does not move the section, so this pointer stays good.
  ConfigSection* section = made.get();
  sections_.emplace(std::u16string(name), std::move(made));
  return section;
}

ConfigSection* CConfiguration::FindSection(std::u16string_view name) const {
  auto it = sections_.find(name);
  return it == sections_.end() ? nullptr : it->second.get();
}

bool CConfiguration::Load(std::u16string_view path) {
  std::vector<uint8_t> bytes;
  // A file that cannot be read returns before Clear, so the earlier settings survive.
  if (!platform::files::ReadWholeFile(path, bytes)) return false;
  return LoadFromBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool CConfiguration::LoadFromBytes(std::string_view bytes) {
  // With merge_ set, sections stay and new values overwrite old ones. A malformed line ends the
  // load with false, but the lines before it are already stored.
  if (!merge_) Clear();
  // Text mode: the file ends at a Ctrl-Z (never a trail byte in code page 932).
  std::size_t eof = bytes.find('\x1A');
  if (eof != std::string_view::npos) bytes = bytes.substr(0, eof);

  ConfigSection* current = nullptr;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t lf = bytes.find('\n', pos);
    std::size_t stop = lf == std::string_view::npos ? bytes.size() : lf;
    std::string_view line = bytes.substr(pos, stop - pos);
    // Advanced before the line is examined, so each continue below goes on to the next line.
    pos = lf == std::string_view::npos ? bytes.size() : lf + 1;
    // CR LF becomes LF; a CR elsewhere is an ordinary character, as in text mode.
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The line was handled as a C string: a NUL byte ends it.
    std::size_t nul = line.find('\0');
    if (nul != std::string_view::npos) line = line.substr(0, nul);

    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size() || line[i] == ';') continue;

    if (line[i] == '[') {
      std::size_t start = i + 1;
      while (start < line.size() && IsBlank(line[start])) ++start;
      if (start == line.size() || line[start] == ']') return false;
      // The name runs to the last character of the line that is not a blank or a ']'.
      std::size_t lastStart = start, lastEnd = start;
      // A ']' inside the name is kept: "[ab] x" names the section "ab] x".
      for (std::size_t k = start; k < line.size();) {
        std::size_t n = CharLength(line, k);
        char c = line[k];
        if (n == 2 || (!IsBlank(c) && c != ']')) {
          lastStart = k;
          lastEnd = k + n;
        }
        k += n;
      }
      if (lastEnd - lastStart == 1 && line[lastStart] == '[') return false;
      ToWide(CutToLimit(line.substr(start, lastEnd - start)), sectionName_);
      current = GetOrCreateSection(std::u16string_view(sectionName_));
      continue;
    }

    if (!current) continue;  // free text before the first section

    // Key line. Neither '=', ';' nor a blank can be the trail byte of a two-byte character, so
    // byte searches find only real ones.
    std::size_t eq = line.find('=', i + 1);
    if (eq == std::string_view::npos) return false;
    std::size_t keyEnd = eq;
    while (keyEnd > i && IsBlank(line[keyEnd - 1])) --keyEnd;
    // A key needs at least two bytes: "ab=1" passes, "a=1" ends the load with false.
    if (keyEnd - i < 2) return false;
    // Skips a whole run of blanks and '=' signs, so "ab = = 5" has the value "5".
    std::size_t v = keyEnd;
    while (v < line.size() && (IsBlank(line[v]) || line[v] == '=')) ++v;
    if (v == line.size()) return false;
    // The search starts after the first value character, so "ab=;x" keeps ";x", while "ab=5 ;
    // note" gives "5".
    std::size_t valueEnd = line.find(';', v + 1);
    if (valueEnd == std::string_view::npos) valueEnd = line.size();
    while (valueEnd > v && IsBlank(line[valueEnd - 1])) --valueEnd;
    if (line[valueEnd - 1] == '=') return false;
    ToWide(CutToLimit(line.substr(i, keyEnd - i)), key_);
    ToWide(CutToLimit(line.substr(v, valueEnd - v)), value_);
    current->Set(std::u16string_view(key_), std::u16string_view(value_));
  }
  return true;
}

CConfiguration& GetConfiguration() {
  static CConfiguration store;
  return store;
}

// Base 10 here, but base 0 in GetConfigUnsigned: "010" is 10 here and 8 there, "0x10" is 0 here
// and 16 there. A missing key gives 0 in both.
int GetConfigInt(const ConfigSection* section, std::u16string_view key) {
  return StrToL32(ConfigSection::GetString(section, key), nullptr, 10);
}

uint32_t GetConfigUnsigned(const ConfigSection* section, std::u16string_view key) {
  return StrToUL32(ConfigSection::GetString(section, key), nullptr, 0);
}

bool GetConfigIntPair(const ConfigSection* section, std::u16string_view key, int& a, int& b) {
  a = 0;
  b = 0;
  const char16_t* p = ConfigSection::GetString(section, key);
  if (!p) return false;
  a = StrToL32(p, &p, 0);
  while (IsListBlank(*p)) ++p;
  // Without a comma the result is false, yet a keeps its number: "12" leaves a = 12 and b = 0.
  if (*p != u',') return false;
  b = StrToL32(p + 1, nullptr, 0);
  return true;
}

bool GetConfigRect(const ConfigSection* section, std::u16string_view key, int& a, int& b, int& c, int& d) {
  int* outs[4] = {&a, &b, &c, &d};
  for (int* o : outs) *o = 0;
  const char16_t* p = ConfigSection::GetString(section, key);
  if (!p) return false;
  for (int k = 0; k < 4; ++k) {
    *outs[k] = StrToL32(p, &p, 0);
    if (k == 3) break;
    while (IsListBlank(*p)) ++p;
    // Numbers already read stay when the list is short: "1,2" gives 1, 2, 0, 0 and false.
    if (*p != u',') return false;
    ++p;
  }
  return true;
}

std::u16string NumberedKey(const char16_t* prefix, int32_t n, const char16_t* suffix, int minDigits) {
  // Widened to 64 bits before the negation, because INT32_MIN has no positive counterpart in 32.
  std::string digits = std::to_string(n < 0 ? -static_cast<int64_t>(n) : n);
  // minDigits counts digits without the sign, which goes in front afterwards: -5 with three digits
  // gives "-005".
  if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
  if (n < 0) digits.insert(0, 1, '-');
  std::u16string key(prefix);
  for (char c : digits) key += static_cast<char16_t>(c);
  return key + suffix;
}

// Any non-null text gives at least one number. A place without digits counts as 0, so "1,,3" gives
// 1, 0, 3; the first thing that is not a comma after a number ends the list, still with true.
bool ParseIntList(std::vector<int>& out, const char16_t* text) {
  out.clear();
  if (!text) return false;
  const char16_t* p = text;
  out.push_back(StrToL32(p, &p, 0));
  while (true) {
    while (IsListBlank(*p)) ++p;
    if (*p != u',') return true;
    out.push_back(StrToL32(p + 1, &p, 0));
  }
}

bool GetConfigIntList(const ConfigSection* section, std::u16string_view key, std::vector<int>& out) {
  const char16_t* value = ConfigSection::GetString(section, key);
  if (!value) {
    out.clear();
    return false;
  }
  return ParseIntList(out, value);
}

bool GetConfigStringList(const ConfigSection* section, std::u16string_view key, std::vector<std::u16string>& out,
                         uint32_t first, uint32_t last) {
  const char16_t* value = ConfigSection::GetString(section, key);
  // Unlike GetConfigIntList, a missing key leaves out as it was, so the caller's defaults survive.
  if (!value) return false;
  out.clear();
  if (!*value) return false;
  auto isSeparator = [](char16_t c) { return c == u',' || c == u' ' || c == u'\t'; };
  uint32_t n = 0;
  const char16_t* p = value;
  // Items are numbered from 0 and kept from first up to but not including last: "a, b,c" with 1
  // and 3 gives "b" and "c". A run of separators counts as one, though a leading one makes an
  // empty first item.
  while (n < last) {
    const char16_t* q = p;
    while (*q && !isSeparator(*q)) ++q;
    if (n >= first) out.emplace_back(p, q);
    ++n;
    while (*q && isSeparator(*q)) ++q;
    if (!*q) break;
    p = q;
  }
  return true;
}

double GetConfigReal(const ConfigSection* section, std::u16string_view key) {
  const char16_t* p = ConfigSection::GetString(section, key);
  if (!p) return 0.0;
  while (IsSpace(*p)) ++p;
  bool negative = false;
  if (*p == u'-' || *p == u'+') negative = *p++ == u'-';
  // Decimal text only: no hexadecimal, infinity or NaN forms reach the volumes.
  std::string digits;
  for (; (*p >= u'0' && *p <= u'9') || *p == u'.' || *p == u'e' || *p == u'E' || *p == u'+' || *p == u'-'; ++p) {
    digits += static_cast<char>(*p);
  }
  double v = 0.0;
  // The sign was taken off above, so a second one, as in "+-5", gives 0.
  if (!digits.empty() && digits[0] != '+' && digits[0] != '-') {
    // Reads the longest valid number and ignores the rest, so "1.5-2" is 1.5; a number out of
    // range, such as "1e999", becomes 0.
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v, std::chars_format::general);
    if (r.ec != std::errc()) v = 0.0;
  }
  return negative ? -v : v;
}
