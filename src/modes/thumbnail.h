// The scene list kept in the system parameters. For now only the operation that unlocks every
// scene; the records and seen flags join with scene.dat.
#pragma once

class CThumbnail {
 public:
  // Marks every scene seen.
  void UnlockAll();
};
