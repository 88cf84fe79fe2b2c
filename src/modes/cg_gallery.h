// The CG gallery model kept in the system parameters. For now only the operation that unlocks
// every image; the records, seen flags and pages join with cg.dat.
#pragma once

class SaveReader;
class SaveWriter;

class CCGGallery {
 public:
  // Marks every image seen.
  void UnlockAll();
  // Reads cg.dat; the gallery stays empty (as with a missing file) until the records exist.
  bool Load(const char16_t* /*path*/) { return false; }
  // Marks the first image record of exactly that name seen; false when none has it.
  bool MarkSeen(const char16_t* /*name*/) { return false; }
  // The seen flags in save\common.dat: one byte per image record, no count. LoadSeen takes them
  // only when the whole block is there. No records, so an empty block, until the file is read.
  void SaveSeen(SaveWriter& /*out*/) const {}
  bool LoadSeen(SaveReader& /*in*/) { return true; }
};
