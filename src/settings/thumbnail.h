// The scene list kept in the system parameters: the groups and items of scene.dat, whose lines
// name the replayable scenes, with one seen flag per scene.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SaveReader;
class SaveWriter;

// A run of consecutive records; count 0 for the placeholder that opens every group.
struct SceneItem {
  int32_t first = 0;
  int32_t count = 0;
};

struct SceneRecord {
  uint8_t seen = 0;
  std::u16string name;     // the script label the replay starts at
  std::u16string picture;  // how the museum builds the thumbnail; may be empty
};

class CThumbnail {
 public:
  virtual ~CThumbnail() = default;
  // Reads scene.dat; false when the path is null or the file cannot be opened, and then the
  // list keeps what it had.
  virtual bool Load(const char16_t* path);
  // The same from bytes already in memory.
  void Parse(const uint8_t* data, std::size_t size);
  // The seen flags in save\common.dat: one byte per scene record, no count. LoadSeen takes them
  // only when the whole block is there.
  virtual void SaveSeen(SaveWriter& out) const;
  virtual bool LoadSeen(SaveReader& in);
  // Marks every record of that label seen.
  virtual void MarkSeen(const char16_t* label);
  // Marks every scene seen.
  virtual void UnlockAll();
  virtual uint8_t IsSeenByName(const char16_t* label) const;
  virtual int32_t IsSeen(int32_t index) const { return GetRecord(index, nullptr, nullptr); }
  virtual int32_t IsItemSeen(int32_t group, int32_t item) const;
  virtual uint32_t GroupCount() const { return static_cast<uint32_t>(groups_.size()); }
  virtual uint32_t ItemCount(int32_t group) const;
  virtual int32_t GetItem(int32_t group, int32_t item, int32_t& count) const;
  virtual int32_t GetRecord(int32_t index, std::u16string* name, std::u16string* picture) const;
  virtual int32_t Percent() const;

  const std::vector<SceneRecord>& Records() const { return records_; }

 private:
  std::vector<std::vector<SceneItem>> groups_;
  std::vector<SceneRecord> records_;
};
