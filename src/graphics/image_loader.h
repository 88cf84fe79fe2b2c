// Pictures by name: the reserved colour names, "*RRGGBBAA", and graphics resources decoded into
// a surface; pictures named by a settings value with frames and offset; box-filtered thumbnails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/dib.h"

class ConfigSection;

// The raw bytes of one graphics resource, held only while they are decoded.
class UManagedImage {
 public:
  UManagedImage() = default;
  UManagedImage(const UManagedImage&) = delete;
  UManagedImage& operator=(const UManagedImage&) = delete;
  virtual ~UManagedImage();
  virtual const uint8_t* GetData() const;
  virtual std::size_t GetSize() const;
  // Fetches the named entry of the graphics category; false when it is not there.
  virtual bool Load(const char16_t* name);

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  std::size_t size_ = 0;
};

// "black", "white", "transparent" and "*RRGGBBAA" make game-size surfaces, "reserved" an empty
// 0 x 0 one (case matters); any other name is a graphics resource. False leaves it released.
bool LoadImageByName(const char16_t* name, UDIB& surface);
// Value "name[, frames[, offset x[, offset y]]]" (commas, blanks and tabs separate; numbers take
// their base from their prefix). False for a missing or empty value or a picture that fails.
bool LoadImageFromConfig(const ConfigSection* section, const char16_t* key, UDIB& surface);
// Reduces a 32-bit surface by the factor into opaque BGRA bytes, each the box average around
// its sample point; nothing for a factor of 0.01 or less.
void ShrinkImage(const UDIB& surface, std::vector<uint8_t>& out, float factor);
// 0..15 for a hexadecimal digit, 0 for any other character.
int HexDigitValue(char16_t c);
