// The CG gallery model kept in the system parameters. For now only the operation that unlocks
// every image; the records, seen flags and pages join with cg.dat.
#pragma once

class CCGGallery {
 public:
  // Marks every image seen.
  void UnlockAll();
};
