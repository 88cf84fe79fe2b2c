// Named pictures, pictures from settings values and save-slot thumbnails.
#include "graphics/image_loader.h"

#include <cmath>
#include <string_view>

#include "resources/resource_manager.h"
#include "settings/configuration.h"
#include "settings/game_window.h"

UManagedImage::~UManagedImage() = default;

const uint8_t* UManagedImage::GetData() const { return bytes_.get(); }

std::size_t UManagedImage::GetSize() const { return size_; }

// Size and data change together: whatever a failed lookup stored in size_ is cleared again, so
// null data goes with size 0.
bool UManagedImage::Load(const char16_t* name) {
  size_ = 0;
  bytes_ = GetResourceManager().GetImage(kResourceGraphics, name, &size_);
  if (bytes_ == nullptr) size_ = 0;
  return bytes_ != nullptr;
}

// Anything but a hex digit counts as 0, so a malformed colour name yields a colour instead of an
// error.
int HexDigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return 0;
}

namespace {

bool CreatePlain(UDIB& surface, uint32_t colour) {
  const GameGeometry& geometry = GetGameGeometry();
  return surface.Create(geometry.gameWidth, geometry.gameHeight, colour);
}

// Digits past the end of a short name read as 0.
uint32_t ColourFromName(std::u16string_view name) {
  auto digit = [&](std::size_t i) -> uint32_t {
    return i < name.size() ? static_cast<uint32_t>(HexDigitValue(name[i])) : 0u;
  };
  auto byte = [&](std::size_t i) { return digit(i) << 4 | digit(i + 1); };
  // Position 0 is the asterisk; red, green and blue follow, then alpha. "*FF8000C0" becomes
  // 0xC0FF8000, while "*FF8000" has no alpha digits and becomes 0x00FF8000, with alpha 0.
  return byte(7) << 24 | byte(1) << 16 | byte(3) << 8 | byte(5);
}

bool IsSeparator(char16_t c) { return c == u',' || c == u' ' || c == u'\t'; }

}  // namespace

// Fixed names are matched first, exactly and case-sensitively, so a resource with such a name or a
// leading asterisk cannot be reached here. A null name leaves surface as it was; a failed lookup
// releases it.
bool LoadImageByName(const char16_t* name, UDIB& surface) {
  if (name == nullptr) return false;
  const std::u16string_view text(name);
  if (text == u"black") return CreatePlain(surface, 0xFF000000u);
  if (text == u"white") return CreatePlain(surface, 0xFFFFFFFFu);
  if (text == u"transparent") return CreatePlain(surface, 0);
  if (text == u"reserved") return surface.Create(0, 0, 0);
  if (!text.empty() && text[0] == u'*') return CreatePlain(surface, ColourFromName(text));

  UManagedImage bytes;
  if (!bytes.Load(name)) {
    surface.Release();
    return false;
  }
  return UDIB::Decode(bytes.GetData(), bytes.GetSize(), surface);
}

bool LoadImageFromConfig(const ConfigSection* section, const char16_t* key, UDIB& surface) {
  if (section == nullptr || key == nullptr) return false;
  const char16_t* value = ConfigSection::GetString(section, key);
  if (value == nullptr || value[0] == 0) return false;

  // The working buffer holds 255 characters; a longer value is cut there.
  std::u16string buffer(value);
  if (buffer.size() > 255) buffer.resize(255);
  std::u16string fields[4];
  std::size_t count = 0, i = 0;
  while (count < 4) {
    while (i < buffer.size() && IsSeparator(buffer[i])) ++i;
    if (i >= buffer.size()) break;
    const std::size_t start = i;
    while (i < buffer.size() && !IsSeparator(buffer[i])) ++i;
    // A run of separators counts as one, so a field cannot be left empty: "a,,3" makes 3 the frame
    // count, not the x offset.
    fields[count++] = buffer.substr(start, i - start);
  }
  if (count == 0 || !LoadImageByName(fields[0].c_str(), surface)) return false;

  auto number = [&](std::size_t k) -> int32_t {
    if (k >= count) return 0;
    return StrToL32(fields[k].c_str(), nullptr, 0);
  };
  // Set after loading because decoding resets the frame count and offsets. Missing fields are
  // applied as 0 as well, replacing the offsets a picture file brought along.
  surface.SetFrameCount(static_cast<uint32_t>(number(1)));
  surface.offsetX = number(2);
  surface.offsetY = number(3);
  return true;
}

// A factor at or below 0.01 leaves out untouched; an empty result or a surface that is not 32-bit
// clears it.
void ShrinkImage(const UDIB& surface, std::vector<uint8_t>& out, float factor) {
  if (factor <= 0.01f) return;
  const float step = 1.0f / factor;
  const float half = step * 0.5f;
  const int32_t width = surface.Width();
  const int32_t height = surface.Height();
  const int32_t outWidth = static_cast<int32_t>(std::floor(factor * static_cast<float>(width)));
  const int32_t outHeight = static_cast<int32_t>(std::floor(factor * static_cast<float>(height)));
  if (outWidth <= 0 || outHeight <= 0 || !surface.Is32Bit()) {
    out.clear();
    return;
  }
  out.assign(static_cast<std::size_t>(outWidth) * outHeight * 4, 0);
  const uint32_t* pixels = surface.GetPixels32();
  const int64_t total = static_cast<int64_t>(width) * height;
  // At factor 0.25 step is 4, half and radius are 2 and the centres are 2, 6, 10; offsets -2 to 1
  // then cover source columns 0 to 3, 4 to 7 and so on without overlap.
  const int32_t radius = static_cast<int32_t>(std::floor(half));

  float centreY = half;
  for (int32_t i = 0; i < outHeight; ++i, centreY += step) {
    const int32_t cy = static_cast<int32_t>(centreY);
    float centreX = half;
    for (int32_t j = 0; j < outWidth; ++j, centreX += step) {
      const int32_t cx = static_cast<int32_t>(centreX);
      uint32_t sumR = 0, sumG = 0, sumB = 0, samples = 0;
      auto take = [&](int32_t sx, int32_t sy) {
        // A sample beside the picture is left out rather than taken from the next row.
        if (sx < 0 || sx >= width) return;
        // With sx already in range, index leaves 0 to total - 1 exactly when sy is above or below
        // the picture.
        const int64_t index = static_cast<int64_t>(sy) * width + sx;
        if (index < 0 || index >= total) return;
        const uint32_t p = pixels[index];
        sumR += (p >> 16) & 0xFF;
        sumG += (p >> 8) & 0xFF;
        sumB += p & 0xFF;
        ++samples;
      };
      if (radius == 0) {
        // Factors above 0.5 leave no box; the sample point itself stands for it.
        take(cx, cy);
      } else {
        for (int32_t dy = -radius; dy < radius; ++dy) {
          for (int32_t dx = -radius; dx < radius; ++dx) take(cx + dx, cy + dy);
        }
      }
      uint32_t pixel = 0;
      if (samples != 0) {
        // Divides by the samples really taken, so boxes cut by the border do not darken. Source
        // alpha is ignored: the result is opaque, or fully transparent when no sample hit.
        pixel = 0xFF000000u | (sumR / samples) << 16 | (sumG / samples) << 8 | (sumB / samples);
      }
      uint8_t* at = &out[(static_cast<std::size_t>(i) * outWidth + j) * 4];
      at[0] = static_cast<uint8_t>(pixel);
      at[1] = static_cast<uint8_t>(pixel >> 8);
      at[2] = static_cast<uint8_t>(pixel >> 16);
      at[3] = static_cast<uint8_t>(pixel >> 24);
    }
  }
}
