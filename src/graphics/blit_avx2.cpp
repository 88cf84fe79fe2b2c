// The AVX2 rows of the rotated and the scaled blit; this file alone of the blit is compiled with
// -mavx2 (and without fused multiply-add, so every product and sum rounds as in the plain loop)
// and is only called after the processor reports AVX2.
#include <immintrin.h>

#include "graphics/blit_rows.h"

namespace blit_rows {

namespace {

// The constants of one row, in lanes.
struct RowLanes {
  explicit RowLanes(const QuadRow& row)
      : left(_mm256_set1_ps(row.left)),
        right(_mm256_set1_ps(row.right)),
        inverseSpan(_mm256_set1_pd(1.0 / static_cast<double>(row.right - row.left))),
        lu(_mm256_set1_ps(row.leftU)),
        lv(_mm256_set1_ps(row.leftV)),
        du(_mm256_set1_ps(row.rightU - row.leftU)),
        dv(_mm256_set1_ps(row.rightV - row.leftV)),
        minX(_mm256_set1_ps(row.minX)),
        width(_mm256_set1_ps(static_cast<float>(row.regionWidth))),
        height(_mm256_set1_ps(static_cast<float>(row.regionHeight))),
        firstLess1(_mm256_set1_epi32(row.first - 1)),
        last(_mm256_set1_epi32(row.last)),
        rowLength(_mm256_set1_epi32(row.rowLength)),
        region(reinterpret_cast<const int32_t*>(row.region)) {}
  __m256 left, right;
  __m256d inverseSpan;
  __m256 lu, lv, du, dv, minX, width, height;
  __m256i firstLess1, last, rowLength;
  const int32_t* region;
};

// a / b rounded to single precision, from a × (1 / b) in double precision: its error (two
// roundings to 53 bits) is far below the least distance, 2^−49 of the quotient, between the
// quotient of two floats and a point halfway between two floats (which it never is), so it
// rounds to the float the division gives, without the division's cost.
inline __m256 Quotient(__m256 a, __m256d inverseB) {
  const __m128 lo = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(a)), inverseB));
  const __m128 hi = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(a, 1)), inverseB));
  return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
}

// The eight pixels at x (in the order of the plain loop) into the row; false once the row is
// done (x past the span's right end or a column past the window).
__attribute__((always_inline)) inline bool DrawLanes(uint32_t* out, const RowLanes& r, __m256 x) {
  const __m256 nudge = _mm256_set1_ps(0.4f), zero = _mm256_setzero_ps();
  const __m256i column = _mm256_cvttps_epi32(_mm256_sub_ps(x, r.minX));
  const __m256i live = _mm256_and_si256(_mm256_castps_si256(_mm256_cmp_ps(x, r.right, _CMP_LE_OQ)),
                                        _mm256_cmpgt_epi32(r.last, column));
  const __m256 t = Quotient(_mm256_sub_ps(x, r.left), r.inverseSpan);
  const __m256 u = _mm256_add_ps(r.lu, _mm256_mul_ps(t, r.du));
  const __m256 v = _mm256_add_ps(r.lv, _mm256_mul_ps(t, r.dv));
  const __m256 fc = _mm256_round_ps(_mm256_sub_ps(_mm256_mul_ps(u, r.width), nudge), _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
  const __m256 fr = _mm256_round_ps(_mm256_sub_ps(_mm256_mul_ps(v, r.height), nudge), _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
  const __m256 inside = _mm256_and_ps(
      _mm256_and_ps(_mm256_cmp_ps(fc, zero, _CMP_GE_OQ), _mm256_cmp_ps(fc, r.width, _CMP_LT_OQ)),
      _mm256_and_ps(_mm256_cmp_ps(fr, zero, _CMP_GE_OQ), _mm256_cmp_ps(fr, r.height, _CMP_LT_OQ)));
  const __m256i inWindow = _mm256_and_si256(live, _mm256_cmpgt_epi32(column, r.firstLess1));
  const __m256i take = _mm256_and_si256(inWindow, _mm256_castps_si256(inside));
  const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_cvttps_epi32(fr), r.rowLength), _mm256_cvttps_epi32(fc));
  // Eight loads, which run here faster than the gather instruction; lanes not taken read the
  // region's first texel and drop it.
  alignas(32) int32_t at[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(at), _mm256_and_si256(index, take));
  const __m128i lo = _mm_setr_epi32(r.region[at[0]], r.region[at[1]], r.region[at[2]], r.region[at[3]]);
  const __m128i hi = _mm_setr_epi32(r.region[at[4]], r.region[at[5]], r.region[at[6]], r.region[at[7]]);
  const __m256i texel = _mm256_and_si256(_mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1), take);
  // A texel with alpha 0 leaves the pixel alone.
  const __m256i alpha = _mm256_and_si256(texel, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
  const __m256i write = _mm256_andnot_si256(_mm256_cmpeq_epi32(alpha, _mm256_setzero_si256()), take);
  // Eight columns one apart inside the window are read, merged and written back whole (the
  // commonest case, tested without waiting for the texels); otherwise the lanes go one by one,
  // in order, as the loop does.
  const int32_t c0 = _mm256_cvtsi256_si32(column);
  const __m256i consecutive = _mm256_add_epi32(_mm256_set1_epi32(c0), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  const __m256i whole = _mm256_and_si256(inWindow, _mm256_cmpeq_epi32(column, consecutive));
  if (_mm256_movemask_epi8(whole) == -1) {
    __m256i* to = reinterpret_cast<__m256i*>(out + c0);
    _mm256_storeu_si256(to, _mm256_blendv_epi8(_mm256_loadu_si256(to), texel, write));
  } else if (const int writes = _mm256_movemask_ps(_mm256_castsi256_ps(write)); writes != 0) {
    alignas(32) int32_t columns[8];
    alignas(32) uint32_t texels[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(columns), column);
    _mm256_store_si256(reinterpret_cast<__m256i*>(texels), texel);
    for (int k = 0; k < 8; ++k)
      if (writes >> k & 1) out[columns[k]] = texels[k];
  }
  return _mm256_movemask_ps(_mm256_castsi256_ps(live)) == 0xFF;
}

}  // namespace

int64_t QuadRowAvx2(uint32_t* out, const QuadRow& row, float start, int64_t steps, bool* ended) {
  const RowLanes r(row);
  const __m256 steps8 = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
  int64_t done = 0;
  *ended = false;
  for (; done + 8 <= steps; done += 8) {
    // start + k is exact for every k up to steps, so it is what k additions of 1 give.
    const __m256 x = _mm256_add_ps(_mm256_set1_ps(start), _mm256_add_ps(_mm256_set1_ps(static_cast<float>(done)), steps8));
    if (!DrawLanes(out, r, x)) {
      *ended = true;
      return done + 8;
    }
  }
  return done;
}

bool QuadLanesAvx2(uint32_t* out, const QuadRow& row, const float x[8]) {
  return DrawLanes(out, RowLanes(row), _mm256_loadu_ps(x));
}

void GatherRowAvx2(uint32_t* out, const uint32_t* in, const int32_t* columns, int32_t count) {
  const int32_t* from = reinterpret_cast<const int32_t*>(in);
  int32_t j = 0;
  for (; j + 8 <= count; j += 8) {
    const __m256i index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + j));
    const __m256i take = _mm256_cmpgt_epi32(index, _mm256_set1_epi32(-1));
    __m256i* at = reinterpret_cast<__m256i*>(out + j);
    _mm256_storeu_si256(at, _mm256_mask_i32gather_epi32(_mm256_loadu_si256(at), from, index, take, 4));
  }
  for (; j < count; ++j)
    if (columns[j] >= 0) out[j] = in[columns[j]];
}

}  // namespace blit_rows
