// Builds cg.dat files for the gallery tests, the fuzz seeds and the sample game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct CgDatEntry {
  uint8_t kind = 0;
  std::vector<uint32_t> images;
  std::vector<std::vector<uint32_t>> variations;
};

// pages[p][g] is the entry list of group g of page p; names are the image records in order.
using CgDatPages = std::vector<std::vector<std::vector<CgDatEntry>>>;
std::vector<uint8_t> BuildCgDat(const CgDatPages& pages, const std::vector<std::u16string>& names);

}  // namespace testing_support
