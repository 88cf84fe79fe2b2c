// The head of every slot file and the text preview in it: the script digest, the length of the
// thumbnail and preview blocks, the thumbnail, then the date and time of the save, script
// registers 0 and 1, and the messages of the page on screen without their markup. The save/load
// screen reads it without loading the slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/clock/clock.h"

class CScript;
class SaveWriter;

// The digest (32 ASCII characters) and the 32-bit length of the two blocks that follow it.
constexpr std::size_t kSlotDigestSize = 32;
constexpr std::size_t kSlotHeadSize = kSlotDigestSize + 4;
constexpr std::size_t kSlotPreviewSize = 584;
// Characters of the preview text, of the 256 it has room for (the rest stays NUL).
constexpr std::size_t kPreviewTextLimit = 254;

// The preview as read back; an empty slot shows the placeholder.
struct SlotPreview {
  std::u16string date = u"----/--/--";
  std::u16string time = u"--:--:--";
  int32_t register0 = -1;
  int32_t register1 = 0;
  std::u16string text;
};

// A message text as the preview shows it: a backslash pair goes ("\A", "\B" and "\n" stay), and
// so does a "<...>" tag (to the end of the text when it is not closed).
std::u16string StripPreviewMarkup(const char16_t* text);

// The page on screen: the last syncSize history entries (one when 0), oldest first, each as
// "【speaker】" and its text, separated by line feeds; the first part that does not fit whole
// within the limit ends the text. Names and escapes are kept as the script has them.
std::u16string BuildPreviewText(const CScript& script, uint8_t syncSize);

// The 584 bytes: date "%04d/%02d/%02d" and time "%02d:%02d:%02d" in 16 UTF-16 units each, the
// two registers, and the text in 256 units, every field NUL-padded.
void WriteSlotPreview(SaveWriter& out, const platform::LocalTime& time, int32_t register0, int32_t register1,
                      const std::u16string& text);
// The preview from its 584 bytes; each text ends at its NUL or at the end of its field.
SlotPreview ParseSlotPreview(const uint8_t* bytes);
