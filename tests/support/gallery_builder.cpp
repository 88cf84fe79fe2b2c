// cg.dat: byte counts, little-endian image numbers, names as 0-ended UTF-16LE runs.
#include "support/gallery_builder.h"

#include "support/temp_dir.h"

namespace testing_support {

// Writes the nested gallery lists depth first, each list preceded by its length, so a reader can
// walk the bytes without offsets. Lengths inside the pages take one byte, which limits a list to
// 255 items, while image numbers take four.
std::vector<uint8_t> BuildCgDat(const CgDatPages& pages, const std::vector<std::u16string>& names) {
  std::vector<uint8_t> out;
  out.push_back(static_cast<uint8_t>(pages.size()));
  for (const auto& page : pages) {
    out.push_back(static_cast<uint8_t>(page.size()));
    for (const auto& group : page) {
      out.push_back(static_cast<uint8_t>(group.size()));
      for (const CgDatEntry& entry : group) {
        out.push_back(entry.kind);
        out.push_back(static_cast<uint8_t>(entry.images.size()));
        for (uint32_t v : entry.images) PutU32(out, v);
        out.push_back(static_cast<uint8_t>(entry.variations.size()));
        for (const auto& variation : entry.variations) {
          out.push_back(static_cast<uint8_t>(variation.size()));
          for (uint32_t v : variation) PutU32(out, v);
        }
      }
    }
  }
  // The name count is 16 bits wide, unlike the counts above, so the list can exceed 255 names.
  PutU16(out, static_cast<uint16_t>(names.size()));
  for (const std::u16string& name : names) PutU16String(out, name, true);
  return out;
}

}  // namespace testing_support
