// The frame scaler's step tables and kernels. Every kernel computes, per channel,
// top = ((256 − wx) p00 + wx p01) >> 8, bottom likewise, out = (top (256 − wy) + bottom wy) >> 8,
// in 16-bit lanes: no term passes 256 × 255, so nothing saturates and the kernels agree bit for bit.
#include "graphics/frame_scaler.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "graphics/frame_scaler_rows.h"

CpuFeatures DetectCpuFeatures() { return platform::GetCpuFeatures(); }

// Walks the source in whole numbers: d is the distance past pixel b in units of 1/span, so
// rounding errors do not build up. With n = 5 and length = 3, span is 4 and d grows by 2: the
// weights run 0, 128, 256 on pixel 0, then 128, 256 on pixel 1. The last entry thus blends pixels
// 1 and 2 and stays inside the source.
bool BuildBiLinearTable(BiLinearTable& table, int32_t n, int32_t length, uintptr_t base, uintptr_t step) {
  table.clear();
  // Rejecting n = 1 here also keeps span from being zero in the division below.
  if (n < 2 || length < 2) return false;
  table.resize(static_cast<std::size_t>(n));
  const int64_t span = n - 1;
  int64_t d = 0;
  uintptr_t b = base;
  for (int32_t i = 0; i < n; ++i) {
    // d can reach span, so d * 256 may pass 32 bits for a large n; hence the 64-bit d.
    const uint32_t w = static_cast<uint32_t>(d * 256 / span);
    table[static_cast<std::size_t>(i)] = {b, w | w << 16};
    d += length - 1;
    // The test is > and not >=, so an exact landing stays on the lower pixel with weight 256. A
    // loop is needed when shrinking: n = 3 and length = 9 add 8 to a span of 2, which moves b on
    // by three pixels and leaves d = 2.
    while (d > span) {
      b += step;
      d -= span;
    }
  }
  return true;
}

BiLinear::~BiLinear() = default;

uint32_t* BiLinear::Stretch(uint32_t* output, int32_t outputWidth, int32_t outputHeight, const uint8_t* source,
                            const BitmapInfoHeader& header) {
  if (!output || !source || header.biBitCount != 32) return nullptr;
  // A negative biHeight, the mark of a top-down bitmap, is turned away here too.
  if (header.biWidth < 2 || header.biHeight < 2 || outputWidth < 2 || outputHeight < 2) return nullptr;
  const int32_t rowLength = header.biWidth * 4;
  try {
    // Column entries are offsets within a row, so they depend on the two widths alone and survive
    // a change of source buffer.
    if (header.biWidth != sourceWidth_ || outputWidth != columnsFor_) {
      BuildBiLinearTable(columns_, outputWidth, header.biWidth, 0, 4);
      sourceWidth_ = header.biWidth;
      columnsFor_ = outputWidth;
    }
    // Row entries are absolute addresses, so a new source pointer forces a rebuild even at the
    // same size. New pixels at the same address do not, as the table holds no pixel values.
    if (header.biHeight != sourceHeight_ || source != sourcePixels_ || rowLength != sourceRowLength_ ||
        outputHeight != rowsFor_) {
      BuildBiLinearTable(rows_, outputHeight, header.biHeight, reinterpret_cast<uintptr_t>(source),
                         static_cast<uintptr_t>(rowLength));
      sourceHeight_ = header.biHeight;
      sourcePixels_ = source;
      sourceRowLength_ = rowLength;
      rowsFor_ = outputHeight;
    }
  } catch (const std::bad_alloc&) {
    // A table is emptied before it grows, so a failed build can leave it empty under the old keys.
    // No accepted header has a size of -1, so the next call rebuilds both tables.
    sourceWidth_ = sourceHeight_ = -1;
    return nullptr;
  }
  return ScaleRows(output, outputWidth, outputHeight, header, columns_, rows_);
}

namespace {

// The eight 16-bit lanes (256 − w) × 4, w × 4 of a stored weight pair.
inline __m128i WeightLanes(uint32_t pair) {
  // One subtraction handles both halves, and since w is at most 256 neither borrows from the
  // other: w = 64 turns 0x00400040 into 0x00C000C0, which is 192 twice. The inverse goes into the
  // low lanes, where the first pixel lies.
  const int inverse = static_cast<int>(0x01000100u - pair);
  const int w = static_cast<int>(pair);
  return _mm_set_epi32(w, w, inverse, inverse);
}

// Both pixels at p widened to 16-bit lanes and weighted; the sum of the two halves, shifted.
inline __m128i Across(const uint8_t* p, __m128i weights) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i taps = _mm_mullo_epi16(
      _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero), weights);
  // The byte shift brings the second pixel's products down onto the first's. The low four lanes
  // then hold the result and the upper four are leftovers. The final shift must be the logical
  // one, because sums up to 65280 would be negative as signed lanes.
  return _mm_srli_epi16(_mm_add_epi16(taps, _mm_srli_si128(taps, 8)), 8);
}

}  // namespace

uint32_t* BiLinearMMX::ScaleRows(uint32_t* output, int32_t outputWidth, int32_t outputHeight,
                                 const BitmapInfoHeader& header, const BiLinearTable& columns,
                                 const BiLinearTable& rows) {
  const std::size_t rowLength = static_cast<std::size_t>(header.biWidth) * 4;
  uint32_t* out = output;
  for (int32_t y = 0; y < outputHeight; ++y) {
    const BiLinearStep& r = rows[static_cast<std::size_t>(y)];
    const uint8_t* row0 = reinterpret_cast<const uint8_t*>(r.offset);
    // The row after row0 exists even for the last output row, whose entry stops one row short with
    // weight 256.
    const uint8_t* row1 = row0 + rowLength;
    const __m128i wy = _mm_set1_epi16(static_cast<int16_t>(r.weight & 0xFFFF));
    const __m128i wy0 = _mm_set1_epi16(static_cast<int16_t>(256 - (r.weight & 0xFFFF)));
    for (int32_t x = 0; x < outputWidth; ++x) {
      const BiLinearStep& c = columns[static_cast<std::size_t>(x)];
      const __m128i weights = WeightLanes(c.weight);
      const __m128i top = Across(row0 + c.offset, weights);
      const __m128i bottom = Across(row1 + c.offset, weights);
      const __m128i v =
          _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, wy0), _mm_mullo_epi16(bottom, wy)), 8);
      out[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
    }
    out += outputWidth;
  }
  return output;
}

uint32_t* BiLinearSSE2::ScaleRows(uint32_t* output, int32_t outputWidth, int32_t outputHeight,
                                  const BitmapInfoHeader& header, const BiLinearTable& columns,
                                  const BiLinearTable& rows) {
  // The loops below take two columns and then sixteen lanes at a time. A width of 6 gives 24
  // lanes, so the second blend would read and write past the row. The qualified call bypasses
  // virtual dispatch, which would come straight back here.
  if (outputWidth % 4 != 0 || header.biWidth % 4 != 0)
    return BiLinearMMX::ScaleRows(output, outputWidth, outputHeight, header, columns, rows);
  const std::size_t lanes = static_cast<std::size_t>(outputWidth) * 4;
  try {
    // Both buffers are sized before the AVX2 branch, since that path writes into them without
    // checking their size.
    for (auto& a : across_)
      if (a.size() < lanes) a.resize(lanes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (platform::CpuHasAvx2()) return ScaleRowsAvx2(output, outputWidth, outputHeight, header, columns, rows);
  const std::size_t rowLength = static_cast<std::size_t>(header.biWidth) * 4;
  // The held addresses last for one call, because the next frame may bring new pixels at the same
  // address.
  const uint8_t* held[2] = {nullptr, nullptr};

  auto fill = [&](int slot, const uint8_t* row) {
    uint16_t* dst = across_[slot].data();
    held[slot] = row;
    const __m128i zero = _mm_setzero_si128();
    for (int32_t x = 0; x < outputWidth; x += 2) {
      const BiLinearStep& c0 = columns[static_cast<std::size_t>(x)];
      const BiLinearStep& c1 = columns[static_cast<std::size_t>(x) + 1];
      const __m128i p = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + c0.offset)),
                                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + c1.offset)));
      const __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), WeightLanes(c0.weight));
      const __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), WeightLanes(c1.weight));
      // lo and hi each hold one output pixel's two weighted taps. Regrouping puts the first taps
      // of both columns in one register and the second taps in the other, so one addition finishes
      // two pixels.
      const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(lo, hi), _mm_unpackhi_epi64(lo, hi));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + static_cast<std::size_t>(x) * 4), _mm_srli_epi16(sum, 8));
    }
  };
  auto find = [&](const uint8_t* row) { return held[0] == row ? 0 : held[1] == row ? 1 : -1; };

  uint32_t* out = output;
  for (int32_t y = 0; y < outputHeight; ++y) {
    const BiLinearStep& r = rows[static_cast<std::size_t>(y)];
    const uint8_t* row0 = reinterpret_cast<const uint8_t*>(r.offset);
    const uint8_t* row1 = row0 + rowLength;
    // Both lookups come before either fill, so a row that is already held is not overwritten. If
    // rows 5 and 6 sit in slots 0 and 1 and rows 6 and 7 are wanted, t is 1, b becomes 0, and row
    // 7 alone is computed, over row 5.
    int t = find(row0);
    int b = find(row1);
    if (t < 0) {
      t = b == 0 ? 1 : 0;
      fill(t, row0);
    }
    if (b < 0) {
      b = 1 - t;
      fill(b, row1);
    }
    const uint16_t* top = across_[t].data();
    const uint16_t* bottom = across_[b].data();
    const __m128i wy = _mm_set1_epi16(static_cast<int16_t>(r.weight & 0xFFFF));
    const __m128i wy0 = _mm_set1_epi16(static_cast<int16_t>(256 - (r.weight & 0xFFFF)));
    // Sixteen lanes make four pixels, and i / 4 turns the lane index into a pixel index.
    for (std::size_t i = 0; i < lanes; i += 16) {
      auto blend = [&](std::size_t k) {
        const __m128i tv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + k));
        const __m128i bv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + k));
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(tv, wy0), _mm_mullo_epi16(bv, wy)), 8);
      };
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i / 4), _mm_packus_epi16(blend(i), blend(i + 8)));
    }
    out += outputWidth;
  }
  return output;
}

uint32_t* BiLinearSSE2::ScaleRowsAvx2(uint32_t* output, int32_t outputWidth, int32_t outputHeight,
                                      const BitmapInfoHeader& header, const BiLinearTable& columns,
                                      const BiLinearTable& rows) {
  const int32_t groupCount = outputWidth / 4;
  const uint32_t rowBytes = static_cast<uint32_t>(header.biWidth) * 4;
  try {
    groups_.resize(static_cast<std::size_t>(groupCount));
    groupSources_.resize(static_cast<std::size_t>(groupCount));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  for (int32_t g = 0; g < groupCount; ++g) {
    uint32_t offsets[4], weights[4];
    for (int k = 0; k < 4; ++k) {
      const BiLinearStep& c = columns[static_cast<std::size_t>(g) * 4 + static_cast<std::size_t>(k)];
      // The column table is built from base 0, so its offsets are small byte positions within a
      // row and fit 32 bits, unlike the addresses in the row table.
      offsets[k] = static_cast<uint32_t>(c.offset);
      weights[k] = c.weight;
    }
    frame_scaler_rows::MakeColumnGroup(groups_[static_cast<std::size_t>(g)], groupSources_[static_cast<std::size_t>(g)],
                                       offsets, weights, rowBytes);
  }
  // Each run of output rows on the same two source rows: those two interpolated across once
  // (the bottom one of the run before is the top one of the next), then every row of the run.
  const uint8_t* held[2] = {nullptr, nullptr};
  int32_t weights[8];
  uint32_t* out = output;
  for (int32_t y = 0; y < outputHeight;) {
    const uint8_t* row0 = reinterpret_cast<const uint8_t*>(rows[static_cast<std::size_t>(y)].offset);
    const uint8_t* row1 = row0 + rowBytes;
    int32_t run = 0;
    // The run holds at least one row, as y matches itself, so the outer loop moves on. It stops at
    // 8, the size of weights; a longer run continues in the next pass, which finds both source
    // rows still held.
    while (run < 8 && y + run < outputHeight &&
           rows[static_cast<std::size_t>(y + run)].offset == rows[static_cast<std::size_t>(y)].offset) {
      weights[run] = static_cast<int32_t>(rows[static_cast<std::size_t>(y + run)].weight & 0xFFFF);
      ++run;
    }
    int t = held[0] == row0 ? 0 : held[1] == row0 ? 1 : -1;
    int b = held[0] == row1 ? 0 : held[1] == row1 ? 1 : -1;
    // The top row avoids the slot that holds the wanted bottom row, and a missing bottom row takes
    // whichever slot is left.
    if (t < 0) {
      t = b == 0 ? 1 : 0;
      frame_scaler_rows::AcrossAvx2(across_[t].data(), row0, groups_.data(), groupSources_.data(), groupCount);
      held[t] = row0;
    }
    if (b < 0) {
      b = 1 - t;
      frame_scaler_rows::AcrossAvx2(across_[b].data(), row1, groups_.data(), groupSources_.data(), groupCount);
      held[b] = row1;
    }
    frame_scaler_rows::DownAvx2(out, outputWidth, weights, run, across_[t].data(), across_[b].data(), outputWidth);
    out += static_cast<std::ptrdiff_t>(outputWidth) * run;
    y += run;
  }
  return output;
}

ScalerKernel ChooseScalerKernel(const CpuFeatures& features) {
  if (features.sse2 && features.osSse2) return ScalerKernel::kSse2;
  if (features.mmx) return ScalerKernel::kMmx;
  return ScalerKernel::kPlain;
}

// The plain kernel matches the initial value of selected_, so Scale returns null until Select
// picks another. The features are read here but choose nothing by themselves.
CFrameScaler::CFrameScaler() : features_(DetectCpuFeatures()), kernel_(&cpp_) {}

// Each kernel object keeps its own tables, so switching cannot leave one with another's entries.
// features_ is not consulted: the caller must pass a kernel that the processor can run.
void CFrameScaler::Select(ScalerKernel kernel) {
  selected_ = kernel;
  kernel_ = kernel == ScalerKernel::kSse2 ? static_cast<BiLinear*>(&sse2_)
            : kernel == ScalerKernel::kMmx ? static_cast<BiLinear*>(&mmx_)
                                           : static_cast<BiLinear*>(&cpp_);
}

// Height comes before width here, while Stretch takes width first.
const uint32_t* CFrameScaler::Scale(int32_t outputHeight, int32_t outputWidth, const uint8_t* source,
                                    const BitmapInfoHeader& header) {
  // Tested before the casts below, which would turn a negative size into a huge count.
  if (outputWidth <= 0 || outputHeight <= 0) return nullptr;
  const std::size_t count = static_cast<std::size_t>(outputWidth) * static_cast<std::size_t>(outputHeight);
  try {
    // Growing may move the buffer, which ends the life of a pointer returned earlier. After a
    // smaller frame, the pixels beyond count are old ones.
    if (output_.size() < count) output_.resize(count);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return kernel_->Stretch(output_.data(), outputWidth, outputHeight, source, header);
}
