// The scene list: scene.dat is read line by line as plain bytes; group and item numbers only
// mark where a new run of lines starts, so a number that comes back opens a new group or item.
#include "settings/thumbnail.h"

#include <limits>
#include <string_view>

#include "platform/files/files.h"
#include "script/save_stream.h"

namespace {

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r'; }

// Leading white space and a sign, then digits up to the first other character; no digits give
// 0. Out-of-range values saturate instead of overflowing.
int32_t IntegerOf(std::u16string_view text) {
  std::size_t at = 0;
  while (at < text.size() && IsSpace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) negative = text[at++] == u'-';
  int64_t value = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
    value = value * 10 + (text[at] - u'0');
    // The bound is one past the int32 maximum so that 2147483648 survives until the sign is
    // applied and "-2147483648" comes out exact. Stopping here also keeps a long run of digits
    // from overflowing the 64-bit value.
    if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) break;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// Skips blanks and tabs, then takes the text up to the next blank, tab or the end.
std::u16string WordOf(std::u16string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
  std::size_t end = at;
  while (end < text.size() && text[end] != u' ' && text[end] != u'\t') ++end;
  // Text of blanks alone gives an empty word, since both indexes then stand at the end.
  return std::u16string(text.substr(at, end - at));
}

}  // namespace

// True means only that the file was read: Parse reports nothing, so a file without one usable line
// still replaces the list.
bool CThumbnail::Load(const char16_t* path) {
  if (path == nullptr) return false;
  std::vector<uint8_t> bytes;
  if (!platform::files::ReadWholeFile(path, bytes)) return false;
  Parse(bytes.data(), bytes.size());
  return true;
}

void CThumbnail::Parse(const uint8_t* data, std::size_t size) {
  std::vector<std::vector<SceneItem>> groups;
  std::vector<SceneItem> items;
  std::vector<SceneRecord> records;
  int32_t groupNumber = 0, itemNumber = 0;
  SceneItem item;

  std::size_t pos = 0;
  while (pos < size) {
    std::size_t end = pos;
    while (end < size && data[end] != '\n') ++end;
    // Taken before the carriage return is trimmed; computed afterwards it would land on the line
    // feed, and the empty line read there would end the parse.
    std::size_t next = end < size ? end + 1 : end;
    // Text mode turns a carriage return and line feed into a line feed.
    if (end < size && end > pos && data[end - 1] == '\r') --end;
    std::u16string line(data + pos, data + end);
    pos = next;

    const std::size_t comma1 = line.find(u',');
    // The first line with fewer than two commas ends the list; the records before it are kept.
    if (line.empty() || comma1 == std::u16string::npos) break;
    const std::size_t comma2 = line.find(u',', comma1 + 1);
    if (comma2 == std::u16string::npos) break;
    const std::u16string_view view(line);

    const int32_t group = IntegerOf(view.substr(0, comma1));
    if (group != groupNumber) {
      items.push_back(item);
      groups.push_back(std::move(items));
      items.clear();
      // Without this reset, a group starting with the item number that ended the previous one
      // would get no entry 0, and its indexes would shift by one.
      itemNumber = 0;
      item = SceneItem{static_cast<int32_t>(records.size()), 0};
      groupNumber = group;
    }
    const int32_t itemNo = IntegerOf(view.substr(comma1 + 1, comma2 - comma1 - 1));
    if (itemNo != itemNumber) {
      items.push_back(item);
      item = SceneItem{static_cast<int32_t>(records.size()), 0};
      itemNumber = itemNo;
    }
    SceneRecord record;
    const std::size_t comma3 = line.find(u',', comma2 + 1);
    if (comma3 != std::u16string::npos) {
      record.name = WordOf(view.substr(comma2 + 1, comma3 - comma2 - 1));
      record.picture = WordOf(view.substr(comma3 + 1));
    } else {
      record.name = WordOf(view.substr(comma2 + 1));
    }
    records.push_back(std::move(record));
    ++item.count;
  }
  // The last item and group are still open here. Empty input therefore gives one group with one
  // empty item.
  items.push_back(item);
  groups.push_back(std::move(items));
  groups_ = std::move(groups);
  // The new records start unseen, so LoadSeen has to come after the parse.
  records_ = std::move(records);
}

// Flags are matched to records by position alone, so this order must stay the one LoadSeen uses.
void CThumbnail::SaveSeen(SaveWriter& out) const {
  for (const SceneRecord& record : records_) out.PutU8(record.seen);
}

bool CThumbnail::LoadSeen(SaveReader& in) {
  if (in.Remaining() < records_.size()) {
    in.Fail();
    return false;
  }
  for (SceneRecord& record : records_) in.GetU8(record.seen);
  return in.Good();
}

// The loop runs to the end because several lines may carry the same label.
void CThumbnail::MarkSeen(const char16_t* label) {
  if (label == nullptr) return;
  const std::u16string_view wanted(label);
  for (SceneRecord& record : records_)
    if (record.name == wanted) record.seen = 1;
}

void CThumbnail::UnlockAll() {
  for (SceneRecord& record : records_) record.seen = 1;
}

uint8_t CThumbnail::IsSeenByName(const char16_t* label) const {
  if (label == nullptr) return 0;
  const std::u16string_view wanted(label);
  for (const SceneRecord& record : records_)
    if (record.name == wanted) return record.seen;
  return 0;
}

// Gives -1 for an unknown group or item, 1 when at least one record of the run is seen, and 0
// otherwise, which includes an empty run.
int32_t CThumbnail::IsItemSeen(int32_t group, int32_t item) const {
  int32_t count = 0;
  const int32_t first = GetItem(group, item, count);
  if (first < 0) return -1;
  for (int32_t i = 0; i < count; ++i)
    if (GetRecord(first + i, nullptr, nullptr) > 0) return 1;
  return 0;
}

// The count includes entry 0, so a group with items 1 and 2 gives 3.
uint32_t CThumbnail::ItemCount(int32_t group) const {
  if (group < 0 || static_cast<std::size_t>(group) >= groups_.size()) return 0;
  return static_cast<uint32_t>(groups_[group].size());
}

// On -1 the count is left untouched, so test the result before using it.
int32_t CThumbnail::GetItem(int32_t group, int32_t item, int32_t& count) const {
  if (group < 0 || static_cast<std::size_t>(group) >= groups_.size()) return -1;
  const std::vector<SceneItem>& items = groups_[group];
  if (item < 0 || static_cast<std::size_t>(item) >= items.size()) return -1;
  count = items[item].count;
  return items[item].first;
}

int32_t CThumbnail::GetRecord(int32_t index, std::u16string* name, std::u16string* picture) const {
  if (index < 0 || static_cast<std::size_t>(index) >= records_.size()) return -1;
  const SceneRecord& record = records_[index];
  if (name != nullptr) *name = record.name;
  if (picture != nullptr) *picture = record.picture;
  return record.seen;
}

// The fraction is cut off, not rounded: 199 of 200 gives 99, so a nearly full list does not show
// 100.
int32_t CThumbnail::Percent() const {
  uint32_t seen = 0;
  for (const SceneRecord& record : records_)
    if (record.seen != 0) ++seen;
  if (seen == 0 || records_.empty()) return 0;
  return static_cast<int32_t>(static_cast<double>(seen) / static_cast<double>(records_.size()) * 100.0);
}
