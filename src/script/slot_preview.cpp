// The slot preview's text and bytes.
#include "script/slot_preview.h"

#include "platform/text/text.h"
#include "script/save_stream.h"
#include "script/script.h"

namespace {

// Writes the text in exactly `units` UTF-16 units: cut to leave room for its NUL, the rest zero.
void PutFixedText(SaveWriter& out, const std::u16string& text, std::size_t units) {
  // With 16 units, a text of 10 is kept whole and followed by six zeros, while a text of 16 is cut
  // to 15 and one zero.
  const std::size_t used = text.size() < units ? text.size() : units - 1;
  for (std::size_t i = 0; i < units; ++i) out.PutU16(i < used ? static_cast<uint16_t>(text[i]) : 0);
}

}  // namespace

std::u16string StripPreviewMarkup(const char16_t* text) {
  std::u16string out;
  if (!text) return out;
  for (const char16_t* p = text; *p;) {
    if (*p == u'\\') {
      const char16_t next = p[1];
      // The pair is consumed whether or not it is kept, so "\Ca\n" gives "a\n".
      if (next == u'A' || next == u'B' || next == u'n') {
        out += p[0];
        out += next;
      }
      // A backslash at the very end goes alone.
      p += next ? 2 : 1;
    } else if (*p == u'<') {
      while (*p && *p != u'>') ++p;
      // An unclosed tag leaves p on the NUL; stepping over it would carry the outer loop past the
      // end of the text.
      if (*p) ++p;
    } else {
      out += *p++;
    }
  }
  return out;
}

std::u16string BuildPreviewText(const CScript& script, uint8_t syncSize) {
  std::u16string text;
  const int count = script.GetHistoryCount();
  const int pages = syncSize == 0 ? 1 : syncSize;
  bool first = true;
  auto fits = [&](const std::u16string& part) {
    if (text.size() + part.size() > kPreviewTextLimit) return false;
    text += part;
    return true;
  };
  // With 10 entries and 3 pages this visits 7, 8 and 9. With only 2 entries, k = 3 gives -1, which
  // ReferHistory refuses, and the loop goes on with 0 and 1.
  for (int k = pages; k >= 1; --k) {
    MessageRecord record;
    if (!script.ReferHistory(count - k, record)) continue;
    const char16_t* message = script.GetMessageText(record.message);
    if (!message) continue;
    // The flag decides, not text.empty(): an opening message that strips to nothing still counts
    // as a line.
    if (!first && !fits(u"\n")) break;
    first = false;
    if (const char16_t* speaker = record.speaker >= 0 ? script.GetSpeakerName(record.speaker) : nullptr) {
      if (!fits(u"【" + std::u16string(speaker) + u"】")) break;
    }
    if (!fits(StripPreviewMarkup(message))) break;
  }
  return text;
}

// The fields add up to kSlotPreviewSize: 32 + 32 bytes of date and time, 4 + 4 of registers, 512
// of text.
void WriteSlotPreview(SaveWriter& out, const platform::LocalTime& time, int32_t register0, int32_t register1,
                      const std::u16string& text) {
  PutFixedText(out, platform::text::Format(u"%04d/%02d/%02d", time.year, time.month, time.day), 16);
  PutFixedText(out, platform::text::Format(u"%02d:%02d:%02d", time.hour, time.minute, time.second), 16);
  out.PutI32(register0);
  out.PutI32(register1);
  PutFixedText(out, text, 256);
}

namespace {

// The text of a field of `units` UTF-16 units, up to its NUL.
std::u16string GetFixedText(SaveReader& in, std::size_t units) {
  std::u16string text;
  // Reading goes on after the NUL, because the next field starts only after all the units of this
  // one.
  bool ended = false;
  for (std::size_t i = 0; i < units; ++i) {
    uint16_t c = 0;
    in.GetU16(c);
    if (c == 0) ended = true;
    if (!ended) text += static_cast<char16_t>(c);
  }
  return text;
}

}  // namespace

// bytes must point to at least kSlotPreviewSize bytes, as no length is passed. The fields are read
// in the order WriteSlotPreview puts them.
SlotPreview ParseSlotPreview(const uint8_t* bytes) {
  SaveReader in(bytes, kSlotPreviewSize);
  SlotPreview p;
  p.date = GetFixedText(in, 16);
  p.time = GetFixedText(in, 16);
  in.GetI32(p.register0);
  in.GetI32(p.register1);
  p.text = GetFixedText(in, 256);
  return p;
}
