// What the core hands the developer monitor: the report (F12), the current page's messages
// (Alt+C), the state after input, the preview and the sound names.
#include "core/debug_monitor.h"
#include "core/gvxx_core_basic.h"
#include "settings/system_parameter.h"
#include "ui/windows/message_window.h"

// Gathers what the developer monitor shows from the core's members and sends it on, testing first
// whether there is a monitor at all. ShowDebugMonitor acts as a mouse move before that, so a
// hidden cursor comes back even without one.
void CGVXXCoreBasic::ShowDebugMonitor() {
  input.OnMouseMove();
  if (UDebugMonitor* monitor = GetDebugMonitor()) monitor->SendReport(frameSurface);
}

void CGVXXCoreBasic::FeedMonitorMessages() {
  UDebugMonitor* monitor = GetDebugMonitor();
  if (monitor && messageWindow && messageWindow->IsVisible()) monitor->CopyHistoryToClipboard(syncSize);
}

void CGVXXCoreBasic::FeedMonitorState() {
  if (UDebugMonitor* monitor = GetDebugMonitor()) monitor->SendState();
}

void CGVXXCoreBasic::FeedMonitorThumbnail() {
  UDebugMonitor* monitor = GetDebugMonitor();
  // Tested before the thumbnail is made, because making it draws the scene into workSurface and
  // overwrites thumbnailBuffer.
  if (!monitor || !monitor->Window(UDebugMonitor::kPreviewWindow) || thumbnailBuffer.empty()) return;
  if (!MakeThumbnail(false)) return;
  const CSystemParameter& sp = GetSystemParameter();
  monitor->SendThumbnail(reinterpret_cast<const uint32_t*>(thumbnailBuffer.data()), sp.thumbnailWidth,
                         sp.thumbnailHeight);
}

void CGVXXCoreBasic::FeedMonitorSound() {
  UDebugMonitor* monitor = GetDebugMonitor();
  if (!monitor) return;
  CScript& script = GetSystemParameter().GetScript();
  auto join = [&](auto begin, auto end, auto index) {
    std::u16string text;
    for (auto it = begin; it != end; ++it) {
      const char16_t* name = script.GetString(index(*it));
      // Skipped before the separator is added, so "a", null, "b" joins to "a, b".
      if (!name) continue;
      if (!text.empty()) text += u", ";
      text += name;
    }
    return text;
  };
  std::u16string se = join(loopingSe.begin(), loopingSe.end(), [](int32_t v) { return v; });
  // The map's values are the string indexes; its keys are not sent.
  std::u16string bgv = join(backgroundVoices.begin(), backgroundVoices.end(), [](const auto& kv) { return kv.second; });
  monitor->SendSoundNames(se.c_str(), bgv.c_str());
}
