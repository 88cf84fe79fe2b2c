// Any bytes as cg.dat and as scene.dat; what reads is then walked the way the museum and the CG
// view window walk it, so that whatever a file puts into the models is safe to use.
#include <cstddef>
#include <cstdint>
#include <string>

#include "script/save_stream.h"
#include "settings/cg_gallery.h"
#include "settings/thumbnail.h"

namespace {

// Gives the same bytes to two independent parsers, one after the other. Each walk visits what its
// model reports, then saves the seen state to memory and loads it back into the same object.
// Results are not compared, so a fault shows only as a crash, a hang or a sanitizer report.
void WalkGallery(const uint8_t* data, size_t size) {
  CCGGallery gallery;
  if (!gallery.Parse(data, size)) return;
  gallery.TotalPercent();
  for (uint32_t page = 0; page < gallery.PageCount(); ++page) {
    gallery.PagePercent(static_cast<int32_t>(page));
    for (uint32_t group = 0; group < gallery.GroupCount(static_cast<int32_t>(page)); ++group) {
      gallery.HasComplete(static_cast<int32_t>(page), static_cast<int32_t>(group));
      if (!gallery.SelectGroup(static_cast<int32_t>(page), static_cast<int32_t>(group))) continue;
      do {
        if (const CGEntry* entry = gallery.CurrentEntry()) {
          for (uint32_t image : entry->images) gallery.ImageName(image);
          for (const auto& variation : entry->variations)
            if (!variation.empty()) gallery.ImageName(variation[0]);
        }
      } while (gallery.NextEntry());
      while (gallery.PrevEntry()) gallery.CurrentEntry();
    }
  }
  // Eight steps back undo the four forward and go four further, so stepping back from the starting
  // group is tried too.
  if (gallery.SelectGroup(0, 0) || gallery.GroupCount(0) != 0) {
    for (int i = 0; i < 4; ++i) gallery.NextGroup();
    for (int i = 0; i < 8; ++i) gallery.PrevGroup();
    gallery.EntryCount();
  }
  SaveWriter out;
  gallery.SaveSeen(out);
  // LoadSeen gets just what SaveSeen wrote, not the fuzzed bytes.
  SaveReader in(out.Bytes());
  gallery.LoadSeen(in);
  gallery.UnlockAll();
  gallery.TotalPercent();
}

// Parse's result is not looked at: after a failed parse the loops run over whatever counts the
// list then reports.
void WalkSceneList(const uint8_t* data, size_t size) {
  CThumbnail list;
  list.Parse(data, size);
  for (uint32_t group = 0; group < list.GroupCount(); ++group) {
    for (uint32_t item = 0; item < list.ItemCount(static_cast<int32_t>(group)); ++item) {
      int32_t count = 0;
      // GetItem returns the item's first record and sets count; only that first record is looked
      // up.
      const int32_t first = list.GetItem(static_cast<int32_t>(group), static_cast<int32_t>(item), count);
      std::u16string name, picture;
      list.GetRecord(first, &name, &picture);
      list.IsItemSeen(static_cast<int32_t>(group), static_cast<int32_t>(item));
      list.MarkSeen(name.c_str());
    }
  }
  SaveWriter out;
  list.SaveSeen(out);
  SaveReader in(out.Bytes());
  list.LoadSeen(in);
  list.Percent();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WalkGallery(data, size);
  WalkSceneList(data, size);
  return 0;
}
