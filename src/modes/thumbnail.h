// The scene list kept in the system parameters. For now only the operation that unlocks every
// scene; the records and seen flags join with scene.dat.
#pragma once

class CThumbnail {
 public:
  // Marks every scene seen.
  void UnlockAll();
  // Reads scene.dat; the list stays empty (as with a missing file) until the records exist.
  bool Load(const char16_t* /*path*/) { return false; }
  // Marks the scenes of that label seen; there are none until the records exist.
  void MarkSeen(const char16_t* /*label*/) {}
};
