// CFrameScaler: the bilinear resize of each presented frame to the letterbox size (screen mode
// 2), with its three kernels of one interface chosen from the processor's features.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/dib.h"
#include "graphics/frame_scaler_rows.h"
#include "platform/processor/processor.h"

using CpuFeatures = platform::CpuFeatures;

// The processor's features as the engine reads them once at start-up.
CpuFeatures DetectCpuFeatures();

// One precomputed tap: a byte offset into a row (columns) or the address of a source row (rows),
// and the weight w (0..256) of the next pixel stored twice as w | w << 16.
struct BiLinearStep {
  uintptr_t offset = 0;
  uint32_t weight = 0;
};
using BiLinearTable = std::vector<BiLinearStep>;

// Fills n entries for a source length L from base b in steps of s. Entry i points at source
// position i × (L − 1) / (n − 1); an exact landing keeps the lower pixel with weight 256, so no
// entry needs a pixel beyond the source. False (table emptied) for n < 2 or L < 2.
bool BuildBiLinearTable(BiLinearTable& table, int32_t n, int32_t length, uintptr_t base, uintptr_t step);

class BiLinear {
 public:
  BiLinear() = default;
  virtual ~BiLinear();
  BiLinear(const BiLinear&) = delete;
  BiLinear& operator=(const BiLinear&) = delete;

  // Null unless the source is a 32-bit bottom-up picture of at least 2 × 2 pixels and the output
  // at least 2 × 2; refreshes the tables, then runs ScaleRows.
  uint32_t* Stretch(uint32_t* output, int32_t outputWidth, int32_t outputHeight, const uint8_t* source,
                    const BitmapInfoHeader& header);
  virtual uint32_t* ScaleRows(uint32_t* output, int32_t outputWidth, int32_t outputHeight,
                              const BitmapInfoHeader& header, const BiLinearTable& columns,
                              const BiLinearTable& rows) = 0;

  const BiLinearTable& Columns() const { return columns_; }
  const BiLinearTable& Rows() const { return rows_; }

 private:
  BiLinearTable columns_;
  BiLinearTable rows_;
  int32_t sourceWidth_ = -1;
  int32_t columnsFor_ = -1;  // the output width the column table was built for
  int32_t sourceHeight_ = -1;
  const uint8_t* sourcePixels_ = nullptr;
  int32_t sourceRowLength_ = -1;
  int32_t rowsFor_ = -1;  // the output height the row table was built for
};

// Scales nothing: the caller lets the presentation stretch the frame instead.
class BiLinearCPP final : public BiLinear {
 public:
  uint32_t* ScaleRows(uint32_t*, int32_t, int32_t, const BitmapInfoHeader&, const BiLinearTable&,
                      const BiLinearTable&) override {
    return nullptr;
  }
};

// Any width, one pixel a step in 16-bit lanes.
class BiLinearMMX : public BiLinear {
 public:
  uint32_t* ScaleRows(uint32_t* output, int32_t outputWidth, int32_t outputHeight,
                      const BitmapInfoHeader& header, const BiLinearTable& columns,
                      const BiLinearTable& rows) override;
};

// Two pixels a step (eight where the processor has AVX2) over rows interpolated once across and
// reused by the output rows that share them; output and source widths that are not multiples of
// 4 go to the one-pixel kernel.
class BiLinearSSE2 final : public BiLinearMMX {
 public:
  uint32_t* ScaleRows(uint32_t* output, int32_t outputWidth, int32_t outputHeight,
                      const BitmapInfoHeader& header, const BiLinearTable& columns,
                      const BiLinearTable& rows) override;

 private:
  std::vector<uint16_t> across_[2];  // two source rows interpolated across, 4 lanes a pixel
  uint32_t* ScaleRowsAvx2(uint32_t* output, int32_t outputWidth, int32_t outputHeight,
                          const BitmapInfoHeader& header, const BiLinearTable& columns,
                          const BiLinearTable& rows);
  // The column table as the AVX2 rows read it.
  std::vector<frame_scaler_rows::ColumnGroup> groups_;
  std::vector<frame_scaler_rows::ColumnGroupSource> groupSources_;
};

enum class ScalerKernel { kPlain, kMmx, kSse2 };

// SSE2 when the processor and the system both run it, else MMX when present, else plain; the
// SSE, SSE3 and SSE4 flags choose nothing.
ScalerKernel ChooseScalerKernel(const CpuFeatures& features);

class CFrameScaler {
 public:
  CFrameScaler();
  CFrameScaler(const CFrameScaler&) = delete;
  CFrameScaler& operator=(const CFrameScaler&) = delete;

  void Select(ScalerKernel kernel);
  ScalerKernel Selected() const { return selected_; }
  const CpuFeatures& Features() const { return features_; }

  // The source resized to width × height into the scaler's own buffer (valid until the next
  // call), or null: the plain kernel, a source that is not 32-bit, or no memory.
  const uint32_t* Scale(int32_t outputHeight, int32_t outputWidth, const uint8_t* source,
                        const BitmapInfoHeader& header);

 private:
  CpuFeatures features_;
  std::vector<uint32_t> output_;  // grows, never shrinks
  BiLinear* kernel_ = nullptr;
  BiLinearCPP cpp_;
  BiLinearMMX mmx_;
  BiLinearSSE2 sse2_;
  ScalerKernel selected_ = ScalerKernel::kPlain;
};
