// Any bytes: the first line as the layout's thumbnail name, formatted for a few pages and checked
// as a cache file name; the rest as scene.dat, each record's picture description read into the
// layers of its thumbnail.
#include <cstddef>
#include <cstdint>
#include <string>

#include "modes/museum_mode.h"
#include "settings/thumbnail.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t line = 0;
  while (line < size && data[line] != '\n') ++line;
  const std::u16string pattern(data, data + line);
  for (int32_t page : {0, 7, -1, 2147483647}) {
    std::u16string name;
    if (FormatThumbnailName(pattern, page, name)) IsPlainFileName(name);
  }
  CThumbnail list;
  const size_t rest = line < size ? line + 1 : size;
  list.Parse(data + rest, size - rest);
  for (const SceneRecord& record : list.Records())
    for (const ThumbnailLayer& layer : ThumbnailLayers(record.picture, 1, u"bu"))
      if (layer.name.size() > 4096) return 0;
  return 0;
}
