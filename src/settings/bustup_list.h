// bu.lst, the list of standing pictures that the museum's bustup viewer offers: nested brace
// groups of quoted names in code page 932, read once at start-up into the system parameters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct BustupList {
  static constexpr int kTokenString = 256;

  // An entry is a row of the viewer: its groups, each a list of picture names in file order.
  using Group = std::vector<std::u16string>;
  using Entry = std::vector<Group>;
  std::vector<Entry> entries;
  // The text of the last string token.
  std::u16string scratch;
};

// Reads bu.lst of the current directory: 0 on success, -1 when it cannot be read (the list is
// then left as it was).
int LoadBustupList(BustupList& list);
// Fills the list from the file's bytes; malformed text never fails (see the reader).
void ParseBustupList(const uint8_t* bytes, std::size_t size, BustupList& list);
// The next token of the text between cursor and end: 0 at the end (or at a zero byte),
// kTokenString for a string (its text in list.scratch), otherwise the byte itself.
int NextBustupListToken(const char*& cursor, const char* end, BustupList& list);
