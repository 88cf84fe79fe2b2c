// The script's system sub-commands read from their text: which one it is and its operands. The
// text comes from the script file, so the reader takes any text and never reads past its end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class SubCommandKind {
  kNone,  // matches nothing: does nothing
  kAutoSave,
  kTarget,
  kMap,
  kCustomMap,
  kTitle,
  kMuseum,
  kOpeningMovie,
  kStaffRollMovie,
  kSync,          // number: the group size (at least 2)
  kForcedLayerAction,
  kActionType,    // number: the layer-action type (not negative)
  kIsAnimated,    // variable, number: the animation bit
  kRandomBackground,
  kRandom,        // variable, number: the upper bound
  kOpen,          // word: the screen word, number: the page, rest: the text after "open "
  kPanOff,
  kPan,           // key: the voice character key, pan: -1 or +1
  kPanInvalid,
  kStoreFlags,
  kRestoreFlags,
  kSetLevelMeter, // variable
  kBeginCount,
  kEndCount,
  kLog,           // rest: the text after "log "
};

struct SubCommand {
  SubCommandKind kind = SubCommandKind::kNone;
  std::u16string variable;
  std::u16string word;
  std::u16string rest;
  int32_t number = 0;
  uint32_t key = 0;
  float pan = 0;
};

// A decimal number with blanks before it and an optional sign; text that is no number reads as
// 0, and a value past the 32-bit range stops at its end.
int32_t ReadSubCommandNumber(std::u16string_view text);

// The sub-command of a text. The three stopwatch and log commands are recognised only when
// scriptLog is true (the log is open and the script log is asked for).
SubCommand ParseSubCommand(std::u16string_view text, bool scriptLog);

// The screen id of an "open " word (16 save ... 112 freesight), 0 for a word that names none.
int32_t SubCommandScreenId(std::u16string_view word);

// The log line of "log ": each name between two apostrophes replaced by lookup(name), which
// gives the value's text or nothing; an apostrophe without its partner takes the rest of the
// text as the name and ends the line.
template <typename Lookup>
std::u16string ExpandSubCommandLog(std::u16string_view text, Lookup lookup) {
  std::u16string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find(u'\'', i);
    if (open == std::u16string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, open - i));
    const std::size_t close = text.find(u'\'', open + 1);
    if (close == std::u16string_view::npos) {
      out.append(lookup(std::u16string(text.substr(open + 1))));
      break;
    }
    out.append(lookup(std::u16string(text.substr(open + 1, close - open - 1))));
    i = close + 1;
  }
  return out;
}
