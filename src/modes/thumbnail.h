// The scene list kept in the system parameters. For now only the operation that unlocks every
// scene; the records and seen flags join with scene.dat.
#pragma once

class SaveReader;
class SaveWriter;

class CThumbnail {
 public:
  // Marks every scene seen.
  void UnlockAll();
  // Reads scene.dat; the list stays empty (as with a missing file) until the records exist.
  bool Load(const char16_t* /*path*/) { return false; }
  // Marks the scenes of that label seen; there are none until the records exist.
  void MarkSeen(const char16_t* /*label*/) {}
  // The seen flags in save\common.dat: one byte per scene record, no count. LoadSeen takes them
  // only when the whole block is there. No records, so an empty block, until the file is read.
  void SaveSeen(SaveWriter& /*out*/) const {}
  bool LoadSeen(SaveReader& /*in*/) { return true; }
};
