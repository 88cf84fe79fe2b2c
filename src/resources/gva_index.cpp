// The archive index readers. Every count and offset of the header is checked against the real
// file size before anything is allocated or read, so a damaged archive yields no entries.
#include "resources/gva_index.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/files/files.h"
#include "platform/text/text.h"

namespace {

// Header and record fields are stored low byte first and are put together byte by byte, so the
// result depends neither on the machine's byte order nor on alignment. Bytes 02 01 give 0x0102,
// which is 258.
uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t GetU32(const uint8_t* p) {
  // Each byte is widened to 32 unsigned bits before its shift. Left as an int, a top byte of 0x80
  // or more would be shifted into the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// write may accept only part of the data, so the loop goes on from the bytes already done. An
// interrupted call is retried; a result of 0 counts as failure, since retrying it could loop
// forever. A size of 0 succeeds without any call.
bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

struct Header {
  int count = 0;             // negative counts are read as no entries
  uint32_t indexOffset = 0;
};

// Reads the header of an open archive and checks that the index offset lies inside the file.
bool ReadHeader(const platform::files::ReadFile& file, Header& header) {
  uint8_t bytes[kGvaHeaderSize];
  if (!file.ReadExactAt(0, bytes, sizeof bytes)) return false;
  // The count is a signed 16-bit field, so FF FF reads as -1 and becomes 0 below. At most 32767
  // records can follow, which keeps the size computed in ReadRecords small.
  int16_t count = static_cast<int16_t>(GetU16(bytes + 10));
  header.count = count < 0 ? 0 : count;
  header.indexOffset = GetU32(bytes + 12);
  // The offset may equal the file size, which leaves room for an index of no records. ReadRecords
  // subtracts it from the size and relies on this check to keep that difference from wrapping.
  return header.indexOffset < 0x80000000u && header.indexOffset <= file.Size();
}

// Reads count records of recordSize bytes at the index offset; false when they do not fit.
bool ReadRecords(const platform::files::ReadFile& file, const Header& header, std::size_t recordSize,
                 std::vector<uint8_t>& out) {
  uint64_t need = static_cast<uint64_t>(header.count) * recordSize;
  // An exact fit is accepted: with a file of 100 bytes and the index at 20, two 40-byte records
  // need 80 and pass, while three need 120 and fail before anything is allocated.
  if (need > file.Size() - header.indexOffset) return false;
  out.resize(static_cast<std::size_t>(need));
  // With no records the read is skipped, because an empty vector may have no buffer to pass.
  return need == 0 || file.ReadExactAt(header.indexOffset, out.data(), out.size());
}

}  // namespace

// ---- versions 1 and 2 ----

int UGVAIndex2::Open(const std::u16string& fileName) {
  // The state of the previous Open is dropped first, so a file that cannot be opened is reported
  // as size 0 and not damaged.
  damaged_ = false;
  fileSize_ = 0;
  auto file = platform::files::ReadFile::Open(fileName);
  if (!file) return 0;
  records_.clear();
  fileSize_ = file->Size();
  try {
    Header header;
    std::vector<uint8_t> bytes;
    // The order matters: ReadRecords may only run on a header that ReadHeader has accepted.
    if (!ReadHeader(*file, header) || !ReadRecords(*file, header, kGvaRecordSizeV1V2, bytes)) {
      damaged_ = true;
      return 0;
    }
    records_.resize(static_cast<std::size_t>(header.count));
    for (std::size_t i = 0; i < records_.size(); ++i) {
      const uint8_t* p = bytes.data() + i * kGvaRecordSizeV1V2;
      // The whole name field is copied, terminated or not; GetEntry decides later whether the name
      // can be used.
      std::memcpy(records_[i].name, p, kGvaNameField);
      records_[i].offset = GetU32(p + 32);
      records_[i].size = GetU32(p + 36);
    }
  } catch (const std::bad_alloc&) {
    // Running out of memory also returns 0, but damaged_ stays false because the file itself was
    // not at fault.
    records_.clear();
    return 0;
  }
  return GetCount();
}

int UGVAIndex2::ValidateEntry(std::string_view name, int32_t offset, int32_t size) const {
  // A name of 30 bytes leaves two zero bytes in the 32-byte field, so each name added here has the
  // terminator that GetEntry looks for.
  if (name.size() > 30) return -4;
  if (offset < 0) return -3;
  if (size < 0) return -2;
  // The count before the append is the index the new entry will take, which is why AddEntry can
  // return this result unchanged.
  return GetCount();
}

int UGVAIndex1::ValidateEntry(std::string_view name, int32_t offset, int32_t size) const {
  // This test comes before the shared ones, so a name that is also too long gives -1 and not -4.
  if (!name.empty() && (name[0] == '<' || name[0] == '>')) return -1;
  return UGVAIndex2::ValidateEntry(name, offset, size);
}

int UGVAIndex2::AddEntry(std::string_view name, int32_t offset, int32_t size) {
  // The call is virtual: a version 1 reader runs its own name check here although it inherits this
  // method.
  int result = ValidateEntry(name, offset, size);
  if (result < 0) return result;
  // The braces zero the record, so the bytes after the copied name end it and no stray memory
  // reaches the file through WriteIndex.
  Record record{};
  std::memcpy(record.name, name.data(), name.size());
  record.offset = static_cast<uint32_t>(offset);
  record.size = static_cast<uint32_t>(size);
  try {
    records_.push_back(record);
  } catch (const std::bad_alloc&) {
    return -5;
  }
  return result;
}

bool UGVAIndex2::GetEntry(int i, const char** name, uint32_t* offset, uint32_t* size) const {
  if (i < 0 || i >= GetCount()) return false;
  const Record& record = records_[static_cast<std::size_t>(i)];
  // A name that fills its field has no terminator; it is refused rather than run into the
  // offset that follows it.
  if (std::memchr(record.name, 0, kGvaNameField) == nullptr) return false;
  // The pointer leads into records_, so a later AddEntry or Open can leave it dangling.
  if (name) *name = record.name;
  if (offset) *offset = record.offset;
  if (size) *size = record.size;
  return true;
}

// Only the records are written; the header, with its count and index offset, is left to the
// caller. Entries still at offset 0 are counted as they go out.
int UGVAIndex2::WriteIndex(int fd) const {
  int zeros = 0;
  for (const Record& record : records_) {
    uint8_t bytes[kGvaRecordSizeV1V2];
    std::memcpy(bytes, record.name, kGvaNameField);
    PutU32(bytes + 32, record.offset);
    PutU32(bytes + 36, record.size);
    if (!WriteAll(fd, bytes, sizeof bytes)) return -1;
    if (record.offset == 0) ++zeros;
  }
  return zeros;
}

// ---- version 3 ----

int UGVAIndex3::Open(const std::u16string& fileName) {
  damaged_ = false;
  fileSize_ = 0;
  auto file = platform::files::ReadFile::Open(fileName);
  if (!file) return 0;
  records_.clear();
  names_.clear();
  fileSize_ = file->Size();
  try {
    Header header;
    std::vector<uint8_t> bytes;
    if (!ReadHeader(*file, header) || !ReadRecords(*file, header, kGvaRecordSizeV3, bytes)) {
      damaged_ = true;
      return 0;
    }
    // Without records there is nothing to refer to a name, so the table is not read and names_
    // stays empty.
    if (header.count == 0) return 0;
    // The name table runs from the end of the records to the end of the file.
    uint64_t tableStart = header.indexOffset + bytes.size();
    names_.resize(static_cast<std::size_t>(file->Size() - tableStart));
    if (!names_.empty() && !file->ReadExactAt(tableStart, names_.data(), names_.size())) {
      names_.clear();
      damaged_ = true;
      return 0;
    }
    records_.resize(static_cast<std::size_t>(header.count));
    for (std::size_t i = 0; i < records_.size(); ++i) {
      const uint8_t* p = bytes.data() + i * kGvaRecordSizeV3;
      records_[i] = Record{GetU32(p), GetU32(p + 4), GetU32(p + 8)};
    }
  } catch (const std::bad_alloc&) {
    records_.clear();
    names_.clear();
    return 0;
  }
  return GetCount();
}

// Names live in the table and have no field to fit, so the length is not limited and the name is
// ignored.
int UGVAIndex3::ValidateEntry(std::string_view, int32_t offset, int32_t size) const {
  if (offset < 0) return -3;
  if (size < 0) return -2;
  return GetCount();
}

int UGVAIndex3::AddEntry(std::string_view name, int32_t offset, int32_t size) {
  int result = ValidateEntry(name, offset, size);
  if (result < 0) return result;
  try {
    // The name will start at the present end of the table. After "a.png" and its zero byte, the
    // next record gets nameOffset 6.
    records_.push_back(Record{static_cast<uint32_t>(names_.size()), static_cast<uint32_t>(offset),
                              static_cast<uint32_t>(size)});
    try {
      names_.append(name);
      names_.push_back('\0');
    } catch (const std::bad_alloc&) {
      // The record went in first, so it is taken back when its name cannot be stored; the count
      // then matches what the caller was told.
      records_.pop_back();
      throw;
    }
  } catch (const std::bad_alloc&) {
    return -5;
  }
  return result;
}

bool UGVAIndex3::GetEntry(int i, const char** name, uint32_t* offset, uint32_t* size) const {
  if (i < 0 || i >= GetCount()) return false;
  const Record& record = records_[static_cast<std::size_t>(i)];
  // The offset comes from the file and is checked here, at use, so one bad record hides only
  // itself. The returned pointer lasts until names_ next changes.
  if (record.nameOffset >= names_.size()) return false;
  if (name) *name = names_.c_str() + record.nameOffset;
  if (offset) *offset = record.offset;
  if (size) *size = record.size;
  return true;
}

int UGVAIndex3::WriteIndex(int fd) const {
  int zeros = 0;
  for (const Record& record : records_) {
    uint8_t bytes[kGvaRecordSizeV3];
    PutU32(bytes, record.nameOffset);
    PutU32(bytes + 4, record.offset);
    PutU32(bytes + 8, record.size);
    if (!WriteAll(fd, bytes, sizeof bytes)) return -1;
    if (record.offset == 0) ++zeros;
  }
  // The table must follow the last record directly, since Open takes all bytes from there to the
  // end of the file as names.
  if (!WriteAll(fd, names_.data(), names_.size())) return -1;
  return zeros;
}

// ---- probe and factory ----

int ProbeArchiveVersion(const std::u16string& fileName) {
  // A "*.gva" listing on the original system also returned names whose extension only begins
  // with gva, hence the check of the name itself.
  if (fileName.size() < 5 ||
      !platform::text::EqualsNoCase(std::u16string_view(fileName).substr(fileName.size() - 4), u".gva")) {
    return -1;
  }
  auto file = platform::files::ReadFile::Open(fileName);
  if (!file) return 0;
  uint8_t header[kGvaHeaderSize];
  if (!file->ReadExactAt(0, header, sizeof header)) return -1;
  const void* end = std::memchr(header, 0, 8);
  // The terminator must sit at index 5 exactly, so a longer word that merely begins with the magic
  // is refused.
  if (end == nullptr || static_cast<const uint8_t*>(end) - header != 5) return -1;
  static const char kMagic[] = "gvarc";
  for (int i = 0; i < 5; ++i) {
    char c = static_cast<char>(header[i]);
    // Only ASCII capitals are folded, independent of the locale.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != kMagic[i]) return -1;
  }
  int16_t version = static_cast<int16_t>(GetU16(header + 8));
  if (version < 1 || version > 3) return -1;
  return version;
}

// Null can also mean that memory ran out, not just an unknown version.
std::unique_ptr<IGVAIndex> CreateArchiveReader(int version) {
  try {
    switch (version) {
      case 1: return std::make_unique<UGVAIndex1>();
      case 2: return std::make_unique<UGVAIndex2>();
      case 3: return std::make_unique<UGVAIndex3>();
      default: return nullptr;
    }
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool CreateArchiveReader(int version, std::unique_ptr<IGVAIndex>& holder) {
  // The old reader goes before the new one is made, so the two never exist together and the holder
  // is empty on failure.
  holder.reset();
  holder = CreateArchiveReader(version);
  return holder != nullptr;
}

void ReleaseArchiveReader(std::unique_ptr<IGVAIndex>& holder) { holder.reset(); }
