// The snapshot (F8): the frame, or a given surface, written as a 24-bit picture named after the
// local time and a per-run counter into the game's snapshot folder.
#include "core/gvxx_core_basic.h"
#include "diagnostics/log_file.h"
#include "graphics/image_files.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "settings/system_parameter.h"

namespace {

int snapshotCounter = 0;

char16_t Digit(int value) { return static_cast<char16_t>(u'0' + value % 10); }

}  // namespace

std::u16string SnapshotFileName(const platform::LocalTime& t, int counter) {
  const int fields[6] = {t.year % 100, t.month, t.day, t.hour, t.minute, t.second};
  std::u16string name = u"ss";
  for (int i = 0; i < 6; ++i) {
    if (i == 3) name += u'_';
    name += Digit(fields[i] / 10);
    name += Digit(fields[i]);
  }
  return name + platform::text::Format(u"_%03d.bmp", counter);
}

bool CGVXXCoreBasic::SaveSnapshot(const UDIB* surface) {
  CSystemParameter& sp = GetSystemParameter();
  const UDIB& picture = surface ? *surface : frameSurface;
  const std::u16string folder = sp.baseDir + u"snapshot\\";
  bool saved = false;
  if (platform::files::CreateDirectory(folder)) {
    const std::u16string path = folder + SnapshotFileName(platform::GetClock().Now(), snapshotCounter++);
    const bool existed = platform::files::Exists(path);
    saved = WriteBitmapFile(path, picture);
    // A write that stopped half-way leaves no broken picture behind.
    if (!saved && !existed) platform::files::DeleteFile(path);
  }
  if (!saved) GetLog().ErrorBox(BoxOwner(), sp.title.c_str(), u"スナップショットが保存できませんでした。");
  return saved;
}
