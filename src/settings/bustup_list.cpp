// The bu.lst tokenizer and the brace structure of its entries.
#include "settings/bustup_list.h"

#include <string_view>

#include "diagnostics/log_file.h"
#include "platform/files/files.h"
#include "platform/text/text.h"

int NextBustupListToken(const char*& cursor, const char* end, BustupList& list) {
  list.scratch.clear();
  for (;;) {
    // The file is read as a zero-terminated text: a zero byte ends it wherever it stands.
    if (cursor >= end || *cursor == 0) return 0;
    const char c = *cursor++;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '#' || c == ';') {
      while (cursor < end && *cursor != 0 && *cursor != '\r' && *cursor != '\n') ++cursor;
      continue;
    }
    if (c == '"') {
      const char* start = cursor;
      while (cursor < end && *cursor != 0 && *cursor != '"') ++cursor;
      const std::string_view bytes(start, static_cast<std::size_t>(cursor - start));
      if (cursor < end && *cursor == '"') ++cursor;
      list.scratch = platform::text::FromCp932(bytes);
      return BustupList::kTokenString;
    }
    return static_cast<unsigned char>(c);
  }
}

void ParseBustupList(const uint8_t* bytes, std::size_t size, BustupList& list) {
  list.entries.clear();
  const char* cursor = reinterpret_cast<const char*>(bytes);
  const char* end = cursor + (bytes != nullptr ? size : 0);
  while (NextBustupListToken(cursor, end, list) == '{') {
    BustupList::Entry entry;
    int token = 0;
    while ((token = NextBustupListToken(cursor, end, list)) == '{') {
      BustupList::Group group;
      while ((token = NextBustupListToken(cursor, end, list)) != '}' && token != 0) {
        if (token == BustupList::kTokenString) group.push_back(list.scratch);
      }
      entry.push_back(std::move(group));
      // A group cut off by the end of the text ends the list; the entry read so far stays.
      if (token == 0) break;
    }
    list.entries.push_back(std::move(entry));
    if (token == 0) break;
  }
  list.scratch.clear();
}

int LoadBustupList(BustupList& list) {
  std::vector<uint8_t> bytes;
  if (!platform::files::ReadWholeFile(u"bu.lst", bytes)) {
    if (platform::files::Exists(u"bu.lst")) {
      GetLog().Print(kLogWarning, u"LoadBustupList : bu.lstを読み込めません\n");
    }
    return -1;
  }
  ParseBustupList(bytes.data(), bytes.size(), list);
  return 0;
}
