// The AVX2 rows of the frame scaler; this file alone of the scaler is compiled with -mavx2 and
// is only called after the processor reports AVX2. Same results as the SSE2 rows, bit for bit:
// across, (256 − w) p0 + w p1 is one multiply-add of 16-bit lanes; down, with t and b the two
// rows, (t (256 − w) + b w) >> 8 = t + ((b − t) w >> 8), taken as the high half of 2 (b − t) × 128 w.
#include <immintrin.h>

#include "graphics/frame_scaler_rows.h"

namespace frame_scaler_rows {

void MakeColumnGroup(ColumnGroup& group, ColumnGroupSource& source, const uint32_t offsets[4],
                     const uint32_t weights[4], uint32_t rowBytes) {
  uint32_t base = offsets[0];
  if (rowBytes >= 16 && base + 16 > rowBytes) base = rowBytes - 16;
  bool fits = rowBytes >= 16;
  for (int i = 0; i < 4; ++i) fits = fits && offsets[i] >= base && offsets[i] + 8 <= base + 16;
  source.base = fits ? base : UINT32_MAX;
  for (int i = 0; i < 4; ++i) {
    source.offsets[i] = offsets[i];
    const uint32_t w = weights[i] & 0xFFFF;
    // Without the 16 bytes, columns 0 and 1 are read into the low half, 2 and 3 into the high.
    const int at = fits ? static_cast<int>(offsets[i] - base) : (i % 2) * 8;
    const int first = w == 256 ? at + 4 : at, second = w == 0 ? at : at + 4;
    const uint8_t w0 = static_cast<uint8_t>(w == 0 || w == 256 ? 128 : 256 - w);
    const uint8_t w1 = static_cast<uint8_t>(w == 0 || w == 256 ? 128 : w);
    for (int ch = 0; ch < 4; ++ch) {
      const int k = i * 8 + ch * 2;
      group.shuffle[k] = static_cast<uint8_t>(first + ch);
      group.shuffle[k + 1] = static_cast<uint8_t>(second + ch);
      group.weights[k] = w0;
      group.weights[k + 1] = w1;
    }
  }
}

namespace {

inline __m128i Pair(const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }

inline __m256i Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }

}  // namespace

void AcrossAvx2(uint16_t* out, const uint8_t* row, const ColumnGroup* groups, const ColumnGroupSource* sources,
                int32_t groupCount) {
  // The pixels as signed bytes p − 128: the byte multiply-add then gives the weighted sum less
  // 128 × 256, which the sign bit of each 16-bit lane puts back.
  const __m256i bias = _mm256_set1_epi8(static_cast<char>(0x80));
  const __m256i back = _mm256_set1_epi16(static_cast<int16_t>(0x8000));
  for (int32_t g = 0; g < groupCount; ++g, out += 16) {
    const ColumnGroup& c = groups[g];
    const ColumnGroupSource& from = sources[g];
    __m256i p;
    if (from.base != UINT32_MAX) {
      p = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + from.base)));
    } else {
      const __m128i lo = _mm_unpacklo_epi64(Pair(row + from.offsets[0]), Pair(row + from.offsets[1]));
      const __m128i hi = _mm_unpacklo_epi64(Pair(row + from.offsets[2]), Pair(row + from.offsets[3]));
      p = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
    }
    const __m256i taps = _mm256_xor_si256(_mm256_shuffle_epi8(p, _mm256_load_si256(reinterpret_cast<const __m256i*>(c.shuffle))), bias);
    const __m256i sum = _mm256_xor_si256(_mm256_maddubs_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(c.weights)), taps), back);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_srli_epi16(sum, 8));
  }
}

namespace {

inline void Store4(uint32_t* out, __m256i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                   _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
}

// One output row; Lanes gives the 16-bit lanes from lane index i on.
template <class Lanes>
void DownRow(uint32_t* out, int32_t count, Lanes lanes) {
  int32_t x = 0;
  // Up to the first 32-byte boundary of the row, then whole stores that bypass the caches: the
  // frame goes on to the presentation and is not read back here.
  for (; x + 4 <= count && (reinterpret_cast<uintptr_t>(out + x) & 31) != 0; x += 4)
    Store4(out + x, lanes(static_cast<intptr_t>(x) * 4));
  for (; x + 8 <= count; x += 8) {
    const intptr_t i = static_cast<intptr_t>(x) * 4;
    // The pack interleaves the halves: pixels 0, 1, 4, 5 | 2, 3, 6, 7, put back in order.
    const __m256i packed = _mm256_packus_epi16(lanes(i), lanes(i + 16));
    _mm256_stream_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permute4x64_epi64(packed, 0xD8));
  }
  for (; x + 4 <= count; x += 4) Store4(out + x, lanes(static_cast<intptr_t>(x) * 4));
}

}  // namespace

void DownAvx2(uint32_t* out, int32_t stride, const int32_t* weights, int32_t rows, const uint16_t* top,
              const uint16_t* bottom, int32_t count) {
  for (int32_t k = 0; k < rows; ++k, out += stride) {
    // Weights 0 and 256 take one of the rows as it is.
    if (weights[k] <= 0 || weights[k] >= 256) {
      const uint16_t* whole = weights[k] <= 0 ? top : bottom;
      DownRow(out, count, [whole](intptr_t i) { return Load(whole + i); });
      continue;
    }
    const __m256i scale = _mm256_set1_epi16(static_cast<int16_t>(weights[k] * 128));
    DownRow(out, count, [top, bottom, scale](intptr_t i) {
      const __m256i t = Load(top + i);
      const __m256i twice = _mm256_slli_epi16(_mm256_sub_epi16(Load(bottom + i), t), 1);
      return _mm256_add_epi16(t, _mm256_mulhi_epi16(twice, scale));
    });
  }
  _mm_sfence();  // the bypassing stores are seen before the frame is handed on
}

}  // namespace frame_scaler_rows
