// Code page conversions through iconv ("CP932", never "SHIFT_JIS", which maps 0x5C to the yen
// sign) and the wide formatter.
#include "platform/text/text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform::text {
namespace {

// One converter pair per thread: iconv descriptors are not safe to share.
class Converter {
 public:
  // iconv_open reports failure as (iconv_t)-1. That value is kept rather than raised, so a missing
  // code page shows up as Run returning false on every call, and the destructor has nothing to
  // close.
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  // The descriptor has one owner; a copy would make two destructors close it.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts the whole input; false on the first invalid or incomplete sequence.
  bool Run(const char* in, std::size_t inLen, std::string& out) {
    out.clear();
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return false;
    // The converter is reused from call to call, and an earlier input may have failed halfway.
    // This call with null arguments puts the descriptor back in its initial state, so nothing
    // carries over.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // The size only limits how much one pass can produce, as longer output takes further passes.
    // The extra 16 bytes keep the buffer usable when the input is empty.
    std::vector<char> buffer(inLen * 4 + 16);
    char* src = const_cast<char*>(in);
    std::size_t srcLeft = inLen;
    while (true) {
      char* dst = buffer.data();
      std::size_t dstLeft = buffer.size();
      // Empty input passes null pointers, which iconv takes as a reset request and answers without
      // an error, so an empty string converts to an empty string.
      std::size_t r = iconv(cd_, srcLeft ? &src : nullptr, srcLeft ? &srcLeft : nullptr, &dst, &dstLeft);
      // Output is appended before the result is looked at, so on failure out keeps whatever was
      // converted ahead of the bad sequence. Callers that need it empty must clear it themselves.
      out.append(buffer.data(), buffer.size() - dstLeft);
      if (r != static_cast<std::size_t>(-1)) {
        if (srcLeft == 0) {
          // Flush any shift state.
          dst = buffer.data();
          dstLeft = buffer.size();
          iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
          out.append(buffer.data(), buffer.size() - dstLeft);
          return true;
        }
        continue;
      }
      // The buffer filled up, but iconv has already moved src and srcLeft past what it converted,
      // so the next pass resumes there with an empty buffer. Any other error means invalid or
      // truncated input.
      if (errno == E2BIG) continue;
      return false;
    }
  }

 private:
  iconv_t cd_;
};

// The descriptor opens on a thread's first conversion and closes when that thread ends. Naming the
// byte order in "UTF-16LE" keeps a byte order mark out of the output and fits the low-byte-first
// layout that BytesToU16 expects.
Converter& FromCp932Converter() {
  thread_local Converter c("UTF-16LE", "CP932");
  return c;
}
Converter& ToCp932Converter() {
  thread_local Converter c("CP932", "UTF-16LE");
  return c;
}

// Code units are built from bytes by shifting, so the result does not depend on the host's byte
// order or alignment. The casts to uint8_t matter: a negative char would sign-extend and set the
// upper bits. Bytes 42 30 give 0x3042.
std::u16string BytesToU16(const std::string& bytes) {
  std::u16string out(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                   (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
  }
  return out;
}

std::string U16ToBytes(std::u16string_view text) {
  std::string bytes(text.size() * 2, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  return bytes;
}

// First bytes of two-byte CP932 characters. The gap from 0xA0 to 0xDF has to stay out, because the
// half-width katakana there are single bytes.
bool IsLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

bool FromCp932(std::string_view bytes, std::u16string& out) {
  out.clear();
  // Converting into a temporary keeps a partial result away from the caller: out stays empty on
  // failure.
  std::string converted;
  if (!FromCp932Converter().Run(bytes.data(), bytes.size(), converted)) return false;
  out = BytesToU16(converted);
  return true;
}

bool ToCp932(std::u16string_view text, std::string& out) {
  out.clear();
  std::string bytes = U16ToBytes(text);
  // Run writes straight into out, so after a failure it may hold the characters before the one
  // that did not convert.
  return ToCp932Converter().Run(bytes.data(), bytes.size(), out);
}

std::u16string FromCp932(std::string_view bytes) {
  std::u16string out;
  // The strict form handles the whole text in one call; the slower loop runs only when something
  // in it is invalid.
  if (FromCp932(bytes, out)) return out;
  // Character by character, replacing what does not convert.
  out.clear();
  std::size_t i = 0;
  while (i < bytes.size()) {
    // A lead byte takes the next byte with it, and a failed pair becomes a single U+FFFD. A lead
    // byte at the very end goes alone and fails: 41 81 gives "A" followed by U+FFFD.
    std::size_t n = (IsLead(static_cast<uint8_t>(bytes[i])) && i + 1 < bytes.size()) ? 2 : 1;
    std::u16string part;
    if (FromCp932(bytes.substr(i, n), part)) {
      out += part;
    } else {
      out += u'\uFFFD';
    }
    i += n;
  }
  return out;
}

std::string ToCp932(std::u16string_view text) {
  std::string out;
  if (ToCp932(text, out)) return out;
  // Drops the partial text that the failed strict call may have left; without this the beginning
  // would appear twice.
  out.clear();
  for (char16_t c : text) {
    std::string part;
    // Code units are tried one at a time, so a surrogate pair is split and yields two question
    // marks.
    if (ToCp932(std::u16string_view(&c, 1), part)) {
      out += part;
    } else {
      out += '?';
    }
  }
  return out;
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    uint32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Each surrogate carries 10 bits of the value above 0x10000. D83D DE00 gives 0x10000 + (0x3D
      // << 10) + 0x200 = 0x1F600. The extra increment of i skips the low half, which would
      // otherwise be read again as unpaired.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

std::u16string FromUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    // This default stands for bytes that cannot start a sequence, such as a stray continuation
    // byte; they use up one byte each.
    uint32_t cp = 0xFFFD;
    std::size_t n = 1;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      n = 2;
    } else if ((b & 0xF0) == 0xE0) {
      n = 3;
    } else if ((b & 0xF8) == 0xF0) {
      n = 4;
    }
    if (n > 1) {
      if (i + n > text.size()) {
        // The sequence runs past the end of the text. Only its first byte is replaced, and the
        // remaining bytes are examined on their own.
        n = 1;
      } else {
        // The shift leaves just the payload bits of the lead byte: 0x1F for two bytes, 0x0F for
        // three, 0x07 for four. E3 81 82 starts as 3, becomes 0xC1 and ends as 0x3042.
        cp = b & (0x7F >> n);
        bool ok = true;
        for (std::size_t k = 1; k < n; ++k) {
          uint8_t c = static_cast<uint8_t>(text[i + k]);
          if ((c & 0xC0) != 0x80) {
            ok = false;
            break;
          }
          cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
          cp = 0xFFFD;
          // Advancing by one byte rather than n lets decoding pick up again at the byte that broke
          // the sequence, so a valid character there is not lost.
          n = 1;
        }
      }
    }
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp > 0x10FFFF ? 0xFFFD : cp);
    }
    i += n;
  }
  return out;
}

std::size_t Length(const char16_t* s) {
  if (!s) return 0;
  std::size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// Letters outside A to Z, full-width ones included, come back unchanged, and the result does not
// depend on the locale.
char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// Orders by lowered code unit, with a shorter string before a longer one that it begins. Folding
// to lower case affects the order: '_' (0x5F) sorts before every letter, where upper case would
// put it after them.
int CompareNoCase(std::u16string_view a, std::u16string_view b) {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    char16_t x = AsciiLower(a[i]), y = AsciiLower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::u16string Format(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::u16string out = FormatV(format, args);
  va_end(args);
  return out;
}

// Reads each specification in the order flags, width, precision, length, conversion. Arguments
// must be taken in exactly that order and with matching types, since va_arg cannot check them.
// Numbers are handed to snprintf with a rebuilt narrow format; text and pointers are padded here.
std::u16string FormatV(const char16_t* format, va_list args) {
  std::u16string out;
  if (!format) return out;
  const char16_t* p = format;
  while (*p) {
    if (*p != u'%') {
      out += *p++;
      continue;
    }
    ++p;
    if (*p == u'%') {
      out += u'%';
      ++p;
      continue;
    }
    // Flags.
    std::string printfFlags = "%";
    while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0') printfFlags += static_cast<char>(*p++);
    bool leftAlign = printfFlags.find('-') != std::string::npos;
    // Width.
    int width = -1;
    if (*p == u'*') {
      width = va_arg(args, int);
      // A negative '*' width means left alignment. The flag is recorded twice because pad reads
      // leftAlign while snprintf reads printfFlags.
      if (width < 0) {
        leftAlign = true;
        printfFlags += '-';
        width = -width;
      }
      ++p;
    } else if (*p >= u'0' && *p <= u'9') {
      width = 0;
      while (*p >= u'0' && *p <= u'9') width = width * 10 + (*p++ - u'0');
    }
    // Precision.
    int precision = -1;
    if (*p == u'.') {
      ++p;
      precision = 0;
      if (*p == u'*') {
        // A negative '*' precision counts as none given, because every later use tests for >= 0.
        precision = va_arg(args, int);
        ++p;
      } else {
        while (*p >= u'0' && *p <= u'9') precision = precision * 10 + (*p++ - u'0');
      }
    }
    // Length modifiers.
    enum { kNone, kShort, kChar, kLong, kLongLong, kSize } length = kNone;
    bool narrowString = false, wideString = false;
    if (*p == u'h') {
      ++p;
      if (*p == u'h') {
        ++p;
        length = kChar;
      } else {
        length = kShort;
        narrowString = true;
      }
    } else if (*p == u'l') {
      ++p;
      if (*p == u'l') {
        ++p;
        length = kLongLong;
      } else {
        length = kLong;
        wideString = true;
      }
    } else if (*p == u'I' && p[1] == u'6' && p[2] == u'4') {
      p += 3;
      length = kLongLong;
    } else if (*p == u'z') {
      ++p;
      length = kSize;
    }
    char16_t conv = *p;
    // The format ended inside a specification; the unfinished part is dropped and the text so far
    // is returned.
    if (!conv) break;
    ++p;
    // Width counts UTF-16 code units and the fill is always spaces, even with the '0' flag. Longer
    // text is never cut.
    auto pad = [&](std::u16string body) {
      if (width > 0 && static_cast<int>(body.size()) < width) {
        std::u16string fill(width - body.size(), u' ');
        body = leftAlign ? body + fill : fill + body;
      }
      out += body;
    };
    switch (conv) {
      case u'd':
      case u'i':
      case u'u':
      case u'x':
      case u'X':
      case u'o': {
        bool isSigned = conv == u'd' || conv == u'i';
        char buf[80];
        std::string f = printfFlags;
        if (width >= 0) f += std::to_string(width);
        if (precision >= 0) f += "." + std::to_string(precision);
        // Every integer is widened to 64 bits first, so one length modifier fits all cases. "%08x"
        // with 255 becomes "%08llx" and prints 000000ff.
        f += "ll";
        f += static_cast<char>(conv);
        long long sv = 0;
        unsigned long long uv = 0;
        // Arguments narrower than int arrive promoted; the modifier tells how much of them counts.
        switch (length) {
          case kLongLong:
            if (isSigned) sv = va_arg(args, long long); else uv = va_arg(args, unsigned long long);
            break;
          case kLong:
            // Windows long is 32 bits.
            if (isSigned) sv = static_cast<int32_t>(va_arg(args, long)); else uv = static_cast<uint32_t>(va_arg(args, unsigned long));
            break;
          case kSize:
            if (isSigned) sv = static_cast<long long>(va_arg(args, std::size_t)); else uv = va_arg(args, std::size_t);
            break;
          case kShort:
            // Only the low 16 bits count: %hd with 70000 prints 4464.
            if (isSigned) sv = static_cast<short>(va_arg(args, int)); else uv = static_cast<unsigned short>(va_arg(args, unsigned int));
            break;
          case kChar:
            if (isSigned) sv = static_cast<signed char>(va_arg(args, int)); else uv = static_cast<unsigned char>(va_arg(args, unsigned int));
            break;
          default:
            if (isSigned) sv = va_arg(args, int); else uv = va_arg(args, unsigned int);
            break;
        }
        if (isSigned) std::snprintf(buf, sizeof buf, f.c_str(), sv); else std::snprintf(buf, sizeof buf, f.c_str(), uv);
        for (const char* c = buf; *c; ++c) out += static_cast<char16_t>(*c);
        break;
      }
      case u'f':
      case u'F':
      case u'e':
      case u'E':
      case u'g':
      case u'G':
      case u'a':
      case u'A': {
        char buf[512];
        std::string f = printfFlags;
        if (width >= 0) f += std::to_string(width);
        if (precision >= 0) f += "." + std::to_string(precision);
        f += static_cast<char>(conv);
        double v = va_arg(args, double);
        std::snprintf(buf, sizeof buf, f.c_str(), v);
        for (const char* c = buf; *c; ++c) out += static_cast<char16_t>(*c);
        break;
      }
      case u'c':
      case u'C': {
        unsigned int v = va_arg(args, unsigned int);
        std::u16string body;
        // The narrow form converts one byte by itself, so a lead byte without its partner prints
        // as U+FFFD.
        if (conv == u'C' || length == kShort) {
          char ch = static_cast<char>(v);
          body = FromCp932(std::string_view(&ch, 1));
        } else {
          body = static_cast<char16_t>(v);
        }
        pad(body);
        break;
      }
      case u's':
      case u'S': {
        // %S is narrow unless 'l' is given and %s is wide unless 'h' is given. "hh" changes
        // neither.
        bool narrow = (conv == u'S' && !wideString) || narrowString;
        std::u16string body;
        if (narrow) {
          const char* s = va_arg(args, const char*);
          if (!s) s = "(null)";
          std::string_view sv(s);
          // Precision counts bytes before conversion, so a cut through a two-byte character leaves
          // a lone lead byte that turns into U+FFFD. The string must be NUL-terminated even with a
          // precision, as its full length is measured first.
          if (precision >= 0 && static_cast<std::size_t>(precision) < sv.size()) sv = sv.substr(0, precision);
          body = FromCp932(sv);
        } else {
          const char16_t* s = va_arg(args, const char16_t*);
          if (!s) s = u"(null)";
          std::u16string_view sv(s);
          if (precision >= 0 && static_cast<std::size_t>(precision) < sv.size()) sv = sv.substr(0, precision);
          body = sv;
        }
        pad(body);
        break;
      }
      case u'p': {
        void* v = va_arg(args, void*);
        char buf[32];
        // Sixteen upper-case digits without a prefix; flags and precision have no effect on the
        // digits, and width is applied by pad.
        std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(v)));
        std::u16string body;
        for (const char* c = buf; *c; ++c) body += static_cast<char16_t>(*c);
        pad(body);
        break;
      }
      // No argument is taken for the letter itself, so the conversions after it still read their
      // own.
      default:
        // Unknown conversion: shown as written.
        out += u'%';
        out += conv;
        break;
    }
  }
  return out;
}

}  // namespace platform::text
