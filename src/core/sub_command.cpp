// Reading a sub-command's text: whole words and word prefixes compared without regard to case,
// blanks (spaces and tabs) trimmed where the operands allow them.
#include "core/sub_command.h"

#include <limits>

#include "platform/text/text.h"

namespace {

// Turns one script text into a SubCommand through a fixed series of tests; the first match sets
// the kind, fills its operands and returns. Fixed phrases are compared whole, while commands with
// operands match a prefix and pass the remainder to SplitAtComma, ReadSubCommandNumber or the
// trimming helpers. Those helpers work on views into the caller's text, and an operand becomes an
// owned string only when it is assigned to the result. Nothing is kept between calls, and a text
// that matches no test comes back as kNone.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view TrimLeft(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::u16string_view TrimRight(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool Is(std::u16string_view text, std::u16string_view word) {
  return platform::text::EqualsNoCase(text, word);
}

// On a match `rest` is what follows the prefix.
bool HasPrefix(std::u16string_view text, std::u16string_view prefix, std::u16string_view& rest) {
  if (text.size() < prefix.size() || !platform::text::EqualsNoCase(text.substr(0, prefix.size()), prefix))
    return false;
  // `rest` is written only on a match, so ParseSubCommand can pass the same variable to one test
  // after another.
  rest = text.substr(prefix.size());
  return true;
}

// The text before the first comma and, when there is one, the number after it.
void SplitAtComma(std::u16string_view text, std::u16string_view& before, int32_t& number) {
  // Only the first comma splits: "hero , 3,4" gives "hero " and 3, because the number reader stops
  // at the second comma. Blanks around the name are left for the caller to trim, and a text
  // without a comma gives the number 0.
  const std::size_t comma = text.find(u',');
  before = comma == std::u16string_view::npos ? text : text.substr(0, comma);
  number = comma == std::u16string_view::npos ? 0 : ReadSubCommandNumber(text.substr(comma + 1));
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

int32_t ReadSubCommandNumber(std::u16string_view text) {
  text = TrimLeft(text);
  bool negative = false;
  // One sign at most, with the digits directly after it: "- 5" reads as 0 because the blank ends
  // the number.
  if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) {
    negative = text.front() == u'-';
    text.remove_prefix(1);
  }
  // Gathered in 64 bits so that one digit past the 32-bit range still fits before the loop breaks.
  // The loop lets 2147483648 through, since with a minus sign that is exactly the smallest
  // int32_t; without one, the checks below lower it to 2147483647.
  int64_t value = 0;
  for (char16_t c : text) {
    if (!IsDigit(c)) break;
    value = value * 10 + (c - u'0');
    // A script's number past the range saturates instead of overflowing.
    if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) break;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

int32_t SubCommandScreenId(std::u16string_view word) {
  static constexpr struct {
    std::u16string_view word;
    int32_t id;
  } kScreens[] = {{u"save", 16},    {u"load", 32},   {u"config", 48},    {u"backlog", 64},
                  {u"status", 80},  {u"dress", 96},  {u"freesight", 112}};
  // The whole word has to match and is not trimmed here, so "save1" or " save" gives 0.
  for (const auto& s : kScreens)
    if (Is(word, s.word)) return s.id;
  return 0;
}

SubCommand ParseSubCommand(std::u16string_view text, bool scriptLog) {
  using K = SubCommandKind;
  SubCommand c;
  std::u16string_view rest;
  static constexpr struct {
    std::u16string_view word;
    SubCommandKind kind;
  } kWholeWords[] = {{u"auto save", K::kAutoSave}, {u"target", K::kTarget},  {u"map", K::kMap},
                     {u"custom map", K::kCustomMap}, {u"title", K::kTitle},  {u"museum", K::kMuseum},  {u"op", K::kOpeningMovie},
                     {u"staffroll", K::kStaffRollMovie}};
  // Tried first and against the untrimmed text, so "map " with a trailing blank is not kMap.
  for (const auto& w : kWholeWords) {
    if (Is(text, w.word)) {
      c.kind = w.kind;
      return c;
    }
  }
  // No blank is required after the prefix. "sync 4" gives 4, "sync" alone reads 0 and is raised to
  // 2, and "sync 300" is lowered to 255.
  if (HasPrefix(text, u"sync", rest)) {
    c.kind = K::kSync;
    // The group's size is kept in a byte; a larger group is as large as the byte holds.
    c.number = std::min(std::max(ReadSubCommandNumber(rest), 2), 255);
    return c;
  }
  if (Is(text, u"forced LayerAction")) {
    c.kind = K::kForcedLayerAction;
    return c;
  }
  if (HasPrefix(text, u"ActionType", rest)) {
    c.kind = K::kActionType;
    c.number = std::max(ReadSubCommandNumber(rest), 0);
    return c;
  }
  // "is animeted hero , 3" gives the variable "hero" and the number 3; without a comma the number
  // is 0.
  if (HasPrefix(text, u"is animeted", rest)) {
    c.kind = K::kIsAnimated;
    std::u16string_view name;
    SplitAtComma(TrimLeft(rest), name, c.number);
    c.variable = TrimRight(name);
    return c;
  }
  // Has to stand before the "random " prefix, which would otherwise take "bg" as a variable name.
  if (Is(text, u"random bg")) {
    c.kind = K::kRandomBackground;
    return c;
  }
  if (HasPrefix(text, u"random ", rest)) {
    c.kind = K::kRandom;
    std::u16string_view name;
    SplitAtComma(rest, name, c.number);
    c.variable = TrimRight(TrimLeft(name));
    return c;
  }
  if (HasPrefix(text, u"open ", rest)) {
    c.kind = K::kOpen;
    // Keeps everything after "open ", comma and number included, whereas `word` below is cut and
    // trimmed: "open save ,2" gives rest "save ,2", word "save" and number 2.
    c.rest = rest;
    std::u16string_view word;
    SplitAtComma(rest, word, c.number);
    // The word is cut to 15 characters before its trailing blanks go. Leading blanks stay, so a
    // second blank after "open" keeps SubCommandScreenId from recognising the word.
    c.word = TrimRight(word.substr(0, std::min<std::size_t>(word.size(), 15)));
    return c;
  }
  if (HasPrefix(text, u"pan ", rest)) {
    // "off" is matched in any case, but the side letter must be a capital L or R, followed by two
    // digits and then nothing but blanks. The length is tested before the characters are indexed.
    if (Is(rest, u"off")) {
      c.kind = K::kPanOff;
    } else if (rest.size() >= 3 && (rest[0] == u'L' || rest[0] == u'R') && IsDigit(rest[1]) && IsDigit(rest[2]) &&
               TrimLeft(rest.substr(3)).empty()) {
      c.kind = K::kPan;
      c.pan = rest[0] == u'L' ? -1.0f : 1.0f;
      // Packs the character codes of the digits, not their values, the first in the low half:
      // "L05" gives 0x00350030.
      c.key = static_cast<uint32_t>(rest[1]) | (static_cast<uint32_t>(rest[2]) << 16);
    } else {
      c.kind = K::kPanInvalid;
    }
    return c;
  }
  if (Is(text, u"store flags")) {
    c.kind = K::kStoreFlags;
    return c;
  }
  if (Is(text, u"restore flags")) {
    c.kind = K::kRestoreFlags;
    return c;
  }
  if (HasPrefix(text, u"set levelmeter", rest)) {
    c.kind = K::kSetLevelMeter;
    rest = TrimLeft(rest);
    std::size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    // The name ends at the first blank and what follows is ignored; it is empty when nothing
    // follows the prefix.
    c.variable = rest.substr(0, end);
    return c;
  }
  // Every earlier match has returned, so `c` is still kNone here, and the commands below stay
  // kNone when the script log is off.
  if (!scriptLog) return c;
  if (Is(text, u"begin count")) {
    c.kind = K::kBeginCount;
  } else if (Is(text, u"end count")) {
    c.kind = K::kEndCount;
  } else if (HasPrefix(text, u"log ", rest)) {
    c.kind = K::kLog;
    c.rest = rest;
  }
  return c;
}
