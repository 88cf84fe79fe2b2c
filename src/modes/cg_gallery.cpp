// The CG gallery model: cg.dat is outside input, so every count and image number is checked; a
// truncated file is refused whole rather than half read.
#include "modes/cg_gallery.h"

#include <string>

#include "diagnostics/log_file.h"
#include "platform/files/files.h"
#include "script/save_stream.h"

namespace {

// A forward cursor over a borrowed buffer, which must outlive it. Each read checks the bytes left
// first and leaves the position alone if they run short; pos_ never passes size_, so the unsigned
// size_ - pos_ cannot wrap.
class Bytes {
 public:
  Bytes(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool U8(uint8_t& v) {
    if (size_ - pos_ < 1) return false;
    v = data_[pos_++];
    return true;
  }
  bool U16(uint16_t& v) {
    if (size_ - pos_ < 2) return false;
    // Low byte first: the bytes 34 12 give 0x1234.
    v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool U32(uint32_t& v) {
    if (size_ - pos_ < 4) return false;
    // Each byte is widened to unsigned before the shift, since a byte promoted to int and shifted
    // by 24 could reach the sign bit.
    v = static_cast<uint32_t>(data_[pos_]) | (static_cast<uint32_t>(data_[pos_ + 1]) << 8) |
        (static_cast<uint32_t>(data_[pos_ + 2]) << 16) | (static_cast<uint32_t>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return true;
  }
  // One count byte, then that many 32-bit numbers. A count of 0 succeeds with an empty list; on
  // failure `out` may be partly filled, so the caller must drop it.
  bool Numbers(std::vector<uint32_t>& out) {
    uint8_t n;
    if (!U8(n)) return false;
    out.resize(n);
    for (uint32_t& v : out)
      if (!U32(v)) return false;
    return true;
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

bool NumbersBelow(const std::vector<uint32_t>& numbers, std::size_t limit) {
  for (uint32_t v : numbers)
    if (v >= limit) return false;
  return true;
}

// The fraction is cut off, not rounded: 2 of 3 gives 66, and 199 of 200 gives 99, so 100 appears
// only when everything is done.
int32_t Percent(uint32_t done, uint32_t total) {
  if (done == 0 || total == 0) return 0;
  return static_cast<int32_t>(static_cast<double>(done) / static_cast<double>(total) * 100.0);
}

}  // namespace

bool CCGGallery::Load(const char16_t* path) {
  if (path == nullptr) return false;
  std::vector<uint8_t> bytes;
  if (!platform::files::ReadWholeFile(path, bytes)) return false;
  if (Parse(bytes.data(), bytes.size())) return true;
  GetLog().Print(kLogWarning, u"CCGGallery::Load : CGデータが壊れています : %s\n", path);
  return false;
}

// Everything is read into locals and moved into the members only at the end, so a failed parse
// leaves the previous gallery and its selection as they were. Counts of pages, groups and entries
// are single bytes, which limits each resize to 255 elements. Bytes after the last record are
// ignored.
bool CCGGallery::Parse(const uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  std::vector<Page> pages;
  uint8_t pageCount;
  if (!in.U8(pageCount)) return false;
  pages.resize(pageCount);
  for (Page& page : pages) {
    uint8_t groupCount;
    if (!in.U8(groupCount)) return false;
    page.resize(groupCount);
    for (Group& group : page) {
      uint8_t entryCount;
      if (!in.U8(entryCount)) return false;
      group.resize(entryCount);
      for (CGEntry& entry : group) {
        uint8_t variationCount;
        if (!in.U8(entry.kind) || !in.Numbers(entry.images) || !in.U8(variationCount)) return false;
        entry.variations.resize(variationCount);
        for (std::vector<uint32_t>& variation : entry.variations)
          if (!in.Numbers(variation)) return false;
      }
    }
  }
  uint16_t recordCount;
  if (!in.U16(recordCount)) return false;
  std::vector<CGImageRecord> records(recordCount);
  for (CGImageRecord& record : records) {
    uint16_t unit;
    // A name is a run of 16-bit units ended by a zero unit; running out of data before the zero
    // fails the whole parse.
    for (;;) {
      if (!in.U16(unit)) return false;
      if (unit == 0) break;
      record.name.push_back(static_cast<char16_t>(unit));
    }
    // A leading star marks a picture that counts as seen from the start. The star stays in the
    // stored name, and ImageName takes it off.
    record.seen = !record.name.empty() && record.name[0] == u'*' ? 1 : 0;
  }
  // An image number past the records names no picture: the records are kept (their seen flags
  // and the size of the seen block in save\common.dat depend on them), and such a number counts
  // as never seen, so its entry never completes and the viewer shows nothing for it.
  bool outside = false;
  for (const Page& page : pages)
    for (const Group& group : page)
      for (const CGEntry& entry : group) {
        outside = outside || !NumbersBelow(entry.images, records.size());
        for (const std::vector<uint32_t>& variation : entry.variations)
          outside = outside || !NumbersBelow(variation, records.size());
      }
  if (outside) GetLog().Print(kLogWarning, u"CCGGallery::Load : 存在しない画像番号があります\n");
  pages_ = std::move(pages);
  records_ = std::move(records);
  // group_ points into the page list that was just replaced, so the selection has to be dropped
  // here.
  ClearSelection();
  return true;
}

// One byte per record in record order, with no count in front; LoadSeen relies on the same records
// being loaded.
void CCGGallery::SaveSeen(SaveWriter& out) const {
  for (const CGImageRecord& record : records_) out.PutU8(record.seen);
}

bool CCGGallery::LoadSeen(SaveReader& in) {
  // Checked before any flag is written, so a short block changes none of them.
  if (in.Remaining() < records_.size()) {
    in.Fail();
    return false;
  }
  for (CGImageRecord& record : records_) in.GetU8(record.seen);
  return in.Good();
}

bool CCGGallery::MarkSeen(const char16_t* name) {
  if (name == nullptr) return false;
  std::u16string_view wanted(name);
  for (CGImageRecord& record : records_) {
    // An exact comparison with the stored name, including any star; only the first match is
    // marked.
    if (record.name == wanted) {
      record.seen = 1;
      return true;
    }
  }
  return false;
}

void CCGGallery::UnlockAll() {
  for (CGImageRecord& record : records_) record.seen = 1;
}

bool CCGGallery::ValidGroup(int32_t page, int32_t group) const {
  return page >= 0 && static_cast<std::size_t>(page) < pages_.size() && group >= 0 &&
         static_cast<std::size_t>(group) < pages_[page].size();
}

// Completeness depends on `images` alone, not on the variations, and an entry without images is
// complete at once. A positive result is kept in the entry, so later calls skip the records.
bool CCGGallery::IsComplete(CGEntry& entry) {
  if (entry.complete) return true;
  for (uint32_t number : entry.images)
    if (number >= records_.size() || records_[number].seen == 0) return false;
  entry.complete = 1;
  return true;
}

// Counts the whole group instead of stopping at the first hit, which also brings every entry's
// `complete` flag up to date.
bool CCGGallery::HasComplete(int32_t page, int32_t group) {
  uint32_t entries;
  return CountComplete(page, group, entries) != 0;
}

// NextEntry reads the stored `complete` flags without working them out, so CountComplete or
// HasComplete must have run on the group for newly seen pictures to be found. An invalid group
// leaves the old selection; a valid one with nothing complete is still selected, though the result
// is false.
bool CCGGallery::SelectGroup(int32_t page, int32_t group) {
  if (!ValidGroup(page, group)) return false;
  group_ = &pages_[page][group];
  page_ = page;
  groupIndex_ = group;
  entry_ = -1;
  return NextEntry();
}

// Moves exactly one group, wrapping at the end: with pages of 2 and 3 groups, (0, 1) leads to (1,
// 0) and (1, 2) to (0, 0). False can therefore mean that the move happened but the new group has
// no complete entry.
bool CCGGallery::NextGroup() {
  if (group_ == nullptr || pages_.empty()) return false;
  int32_t page = page_;
  int32_t group = groupIndex_ + 1;
  if (static_cast<std::size_t>(group) >= pages_[page].size()) {
    group = 0;
    if (static_cast<std::size_t>(++page) >= pages_.size()) page = 0;
  }
  page_ = page;
  groupIndex_ = group;
  entry_ = -1;
  // A page without groups leaves no group current rather than pointing past its list.
  group_ = ValidGroup(page, group) ? &pages_[page][group] : nullptr;
  return group_ != nullptr && NextEntry();
}

bool CCGGallery::PrevGroup() {
  if (group_ == nullptr || pages_.empty()) return false;
  int32_t page = page_;
  int32_t group = groupIndex_ - 1;
  if (group < 0) {
    if (--page < 0) page = static_cast<int32_t>(pages_.size()) - 1;
    // On a page without groups this gives -1, which ValidGroup rejects below.
    group = static_cast<int32_t>(pages_[page].size()) - 1;
  }
  page_ = page;
  groupIndex_ = group;
  group_ = ValidGroup(page, group) ? &pages_[page][group] : nullptr;
  // One past the last entry, so that PrevEntry begins its search with the last one.
  entry_ = group_ != nullptr ? static_cast<int32_t>(group_->size()) : -1;
  return group_ != nullptr && PrevEntry();
}

int32_t CCGGallery::ClearSelection() {
  group_ = nullptr;
  page_ = groupIndex_ = entry_ = -1;
  return -1;
}

// entry_ runs from -1 to the group size, and both ends mean "no entry". A search that finds
// nothing parks at its end, from where the opposite call can walk back in.
bool CCGGallery::NextEntry() {
  if (group_ == nullptr) return false;
  const int32_t count = static_cast<int32_t>(group_->size());
  if (entry_ >= count) return false;
  for (++entry_; entry_ < count; ++entry_)
    if ((*group_)[entry_].complete) return true;
  return false;
}

bool CCGGallery::PrevEntry() {
  if (group_ == nullptr) return false;
  if (entry_ < 0) return false;
  for (--entry_; entry_ >= 0; --entry_)
    if ((*group_)[entry_].complete) return true;
  return false;
}

// The pointer leads into the page list and is good only until the next successful Parse.
CGEntry* CCGGallery::GetEntry(int32_t page, int32_t group, int32_t entry) {
  if (!ValidGroup(page, group)) return nullptr;
  Group& g = pages_[page][group];
  if (entry < 0 || static_cast<std::size_t>(entry) >= g.size()) return nullptr;
  return &g[entry];
}

CGEntry* CCGGallery::CurrentEntry() {
  if (group_ == nullptr || entry_ < 0 || static_cast<std::size_t>(entry_) >= group_->size()) return nullptr;
  return &(*group_)[entry_];
}

std::u16string CCGGallery::ImageName(uint32_t number) const {
  if (number >= records_.size()) return {};
  const std::u16string& name = records_[number].name;
  if (!name.empty() && name[0] == u'*') return name.substr(1);
  return name;
}

uint32_t CCGGallery::GroupCount(int32_t page) const {
  if (page < 0 || static_cast<std::size_t>(page) >= pages_.size()) return 0;
  return static_cast<uint32_t>(pages_[page].size());
}

uint32_t CCGGallery::EntryCount() const { return group_ == nullptr ? 0 : static_cast<uint32_t>(group_->size()); }

// Calls IsComplete on each entry, so besides counting it refreshes the flags that NextEntry and
// PrevEntry depend on. `entries` is set even for an invalid group, to 0.
uint32_t CCGGallery::CountComplete(int32_t page, int32_t group, uint32_t& entries) {
  entries = 0;
  if (!ValidGroup(page, group)) return 0;
  Group& g = pages_[page][group];
  entries = static_cast<uint32_t>(g.size());
  uint32_t complete = 0;
  for (CGEntry& entry : g)
    if (IsComplete(entry)) ++complete;
  return complete;
}

int32_t CCGGallery::PagePercent(int32_t page) {
  if (page < 0 || static_cast<std::size_t>(page) >= pages_.size()) return 0;
  uint32_t done = 0, total = 0;
  for (std::size_t g = 0; g < pages_[page].size(); ++g) {
    uint32_t entries;
    done += CountComplete(page, static_cast<int32_t>(g), entries);
    total += entries;
  }
  return Percent(done, total);
}

// Weighs by entries, not by pages: one page with 1 of 1 complete and another with 0 of 3 give 25,
// not 50.
int32_t CCGGallery::TotalPercent() {
  uint32_t done = 0, total = 0;
  for (std::size_t p = 0; p < pages_.size(); ++p) {
    for (std::size_t g = 0; g < pages_[p].size(); ++g) {
      uint32_t entries;
      done += CountComplete(static_cast<int32_t>(p), static_cast<int32_t>(g), entries);
      total += entries;
    }
  }
  return Percent(done, total);
}
