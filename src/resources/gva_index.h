// The archive (".gva") index readers: the 16-byte header, the 40-byte records of versions 1 and 2,
// and the 12-byte records plus name table of version 3. They also collect entries and write an
// index, which is what an archive builder needs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t kGvaHeaderSize = 16;
constexpr std::size_t kGvaRecordSizeV1V2 = 40;
constexpr std::size_t kGvaRecordSizeV3 = 12;
constexpr std::size_t kGvaNameField = 32;

// The reader of one archive's index. It does not keep the file open between calls and reports
// failure only through its results.
class IGVAIndex {
 public:
  virtual ~IGVAIndex() = default;
  // Reads the header and the index; the entry count, 0 when the file cannot be opened or the
  // header or index does not fit the file (IsDamaged then tells the two apart).
  virtual int Open(const std::u16string& fileName) = 0;
  // The index the entry would get, or -1 ('<' or '>' first, version 1), -4 (name over 30 bytes,
  // versions 1 and 2), -3 (negative offset), -2 (negative size).
  virtual int ValidateEntry(std::string_view name, int32_t offset, int32_t size) const = 0;
  // Validates and appends an entry; the validation result, or -5 when memory runs out.
  virtual int AddEntry(std::string_view name, int32_t offset, int32_t size) = 0;
  // The i-th entry in file order: its zero-terminated name bytes (valid while the reader
  // lives), offset and size. False past the end or for a record whose name is unusable.
  virtual bool GetEntry(int i, const char** name, uint32_t* offset, uint32_t* size) const = 0;
  // Writes the records (version 3: then the name table) at the descriptor's current position;
  // the number of entries whose offset is 0, or -1 when the write fails.
  virtual int WriteIndex(int fd) const = 0;
  virtual int GetCount() const = 0;

  // The size of the file that Open read, so that entries can be checked against it.
  uint64_t FileSize() const { return fileSize_; }
  // True when the last Open found a header or index that does not fit the file.
  bool IsDamaged() const { return damaged_; }

 protected:
  uint64_t fileSize_ = 0;
  bool damaged_ = false;
};

// Version 2: a list of 40-byte records in file order.
class UGVAIndex2 : public IGVAIndex {
 public:
  int Open(const std::u16string& fileName) override;
  int ValidateEntry(std::string_view name, int32_t offset, int32_t size) const override;
  int AddEntry(std::string_view name, int32_t offset, int32_t size) override;
  bool GetEntry(int i, const char** name, uint32_t* offset, uint32_t* size) const override;
  int WriteIndex(int fd) const override;
  int GetCount() const override { return static_cast<int>(records_.size()); }

 protected:
  struct Record {
    char name[kGvaNameField];
    uint32_t offset;
    uint32_t size;
  };
  std::vector<Record> records_;
};

// Version 1: as version 2, but a builder refuses names beginning with '<' or '>'.
class UGVAIndex1 : public UGVAIndex2 {
 public:
  int ValidateEntry(std::string_view name, int32_t offset, int32_t size) const override;
};

// Version 3: a list of 12-byte records and the name table as one byte string.
class UGVAIndex3 : public IGVAIndex {
 public:
  int Open(const std::u16string& fileName) override;
  int ValidateEntry(std::string_view name, int32_t offset, int32_t size) const override;
  int AddEntry(std::string_view name, int32_t offset, int32_t size) override;
  bool GetEntry(int i, const char** name, uint32_t* offset, uint32_t* size) const override;
  int WriteIndex(int fd) const override;
  int GetCount() const override { return static_cast<int>(records_.size()); }

 private:
  struct Record {
    uint32_t nameOffset;
    uint32_t offset;
    uint32_t size;
  };
  std::vector<Record> records_;
  // The name table as read or built. std::string keeps a zero byte past its end, so a last
  // name without a terminator still ends inside our buffer.
  std::string names_;
};

// 0 when the file cannot be opened; -1 when the name does not end in ".gva" (any case), the
// header is short, its magic is not "GVArc" or its version is not 1 to 3; otherwise the version.
int ProbeArchiveVersion(const std::u16string& fileName);

// A new reader for the version, or null for any other version.
std::unique_ptr<IGVAIndex> CreateArchiveReader(int version);
// Puts a new reader for the version into the holder, deleting the one it held; false (holder
// cleared) for an unknown version.
bool CreateArchiveReader(int version, std::unique_ptr<IGVAIndex>& holder);
// Deletes the reader in the holder and clears the holder.
void ReleaseArchiveReader(std::unique_ptr<IGVAIndex>& holder);
