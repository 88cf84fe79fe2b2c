// The CG gallery model kept in the system parameters: the pages, groups and entries of cg.dat,
// one seen flag per image record, the completion cache and the CG view window's cursor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SaveReader;
class SaveWriter;

struct CGEntry {
  uint8_t complete = 0;  // set once by the completion test, never cleared
  uint8_t kind = 0;
  std::vector<uint32_t> images;
  std::vector<std::vector<uint32_t>> variations;
};

struct CGImageRecord {
  uint8_t seen = 0;
  std::u16string name;
};

class CCGGallery {
 public:
  using Group = std::vector<CGEntry>;
  using Page = std::vector<Group>;

  virtual ~CCGGallery() = default;
  // Reads cg.dat; false when it cannot be opened (nothing logged) or is damaged (logged); in
  // both cases the gallery keeps what it had.
  virtual bool Load(const char16_t* path);
  // The same from bytes already in memory.
  bool Parse(const uint8_t* data, std::size_t size);
  // The seen flags in save\common.dat: one byte per image record, no count. LoadSeen takes them
  // only when the whole block is there.
  virtual void SaveSeen(SaveWriter& out) const;
  virtual bool LoadSeen(SaveReader& in);
  // Marks the first image record of exactly that name seen; false when none has it.
  virtual bool MarkSeen(const char16_t* name);
  // Marks every image seen.
  virtual void UnlockAll();
  virtual bool HasComplete(int32_t page, int32_t group);
  virtual bool SelectGroup(int32_t page, int32_t group);
  virtual bool PrevGroup();
  virtual bool NextGroup();
  virtual int32_t ClearSelection();
  virtual bool PrevEntry();
  virtual bool NextEntry();
  virtual CGEntry* GetEntry(int32_t page, int32_t group, int32_t entry);
  // Null without a valid selection.
  virtual CGEntry* CurrentEntry();
  // Without a leading "*"; empty for a number out of range.
  virtual std::u16string ImageName(uint32_t number) const;
  virtual uint32_t PageCount() const { return static_cast<uint32_t>(pages_.size()); }
  virtual int32_t CurrentEntryIndex() const { return entry_; }
  virtual uint32_t GroupCount(int32_t page) const;
  // 0 without a current group.
  virtual uint32_t EntryCount() const;
  virtual uint32_t CountComplete(int32_t page, int32_t group, uint32_t& entries);
  virtual int32_t PagePercent(int32_t page);
  virtual int32_t TotalPercent();

  const std::vector<CGImageRecord>& Records() const { return records_; }

 private:
  bool IsComplete(CGEntry& entry);
  bool ValidGroup(int32_t page, int32_t group) const;

  std::vector<Page> pages_;
  std::vector<CGImageRecord> records_;
  Group* group_ = nullptr;
  int32_t page_ = -1;
  int32_t groupIndex_ = -1;
  int32_t entry_ = -1;
};
