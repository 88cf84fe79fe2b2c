// The developer monitor over the library's C interface: records go out through
// gvxx_monitor_send, always synchronously, so the pointers inside them stay valid meanwhile.
#include "core/debug_monitor.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "diagnostics/log_file.h"
#include "graphics/dib.h"
#include "platform/dialogs/dialogs.h"
#include "platform/text/text.h"
#include "resources/resource_manager.h"
#include "scene/bustup_object.h"
#include "scene/gvxx_object_manager_basic.h"
#include "script/script.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"

namespace {

constexpr int kTextField = 256;  // characters of a fixed text field, terminator included

// text cut to 255 characters in a zero-filled 256-character field.
void FillField(uint16_t (&field)[kTextField], std::u16string_view text) {
  // The zeroes written first supply the terminator and clear the tail, because the field is handed
  // over at its full size. A text of 300 characters is copied up to index 254, and field[255]
  // stays 0.
  std::fill(std::begin(field), std::end(field), 0);
  std::size_t n = std::min<std::size_t>(text.size(), kTextField - 1);
  for (std::size_t i = 0; i < n; ++i) field[i] = text[i];
}

// A cast without a copy: the result points into the caller's string, which has to stay alive until
// the send returns.
const uint16_t* Units(const char16_t* text) { return reinterpret_cast<const uint16_t*>(text); }

// A voice whose string is null is skipped before the separator is added, so it leaves no stray
// comma. Two voices a and b give a, b or, when quoted, "a", "b".
std::u16string JoinVoices(const CScript& script, const MessageRecord& record, bool quoted) {
  std::u16string out;
  for (int32_t i = 0; i < record.voiceCount; ++i) {
    const char16_t* name = script.GetString(record.Voice(i));
    if (!name) continue;
    if (!out.empty()) out += u", ";
    if (quoted) out += u'"';
    out += name;
    if (quoted) out += u'"';
  }
  return out;
}

// Skips null names as JoinVoices does, but keeps the names apart because FormatHistoryEntry places
// its own separators.
std::vector<std::u16string> VoiceNames(const CScript& script, const MessageRecord& record) {
  std::vector<std::u16string> names;
  for (int32_t i = 0; i < record.voiceCount; ++i)
    if (const char16_t* name = script.GetString(record.Voice(i))) names.emplace_back(name);
  return names;
}

// The name a layer is listed under: a standing picture's current picture, otherwise its own.
std::u16string LayerName(const UDIBNode& node) {
  // A node without an object, or with one of another class, makes the cast null and falls through
  // to the node's own name.
  if (node.type == kLayerBustup)
    if (auto* bustup = dynamic_cast<const CBustupObject*>(node.object.get())) return bustup->GetPictureName();
  return node.name;
}

template <typename F>
void ForEachLayer(const CGVXXObjectManagerBasic& layers, F&& f) {
  // The walk ends at null, at the sentinel or after 1 << 20 (1,048,576) nodes, so a list that does
  // not close cannot hang the game. The next pointer is read after f returns, so f must not delete
  // its node.
  UDIBNode* end = layers.GetSentinel();
  int guard = 0;
  for (UDIBNode* n = layers.GetFirstNode(); n && n != end && guard < 1 << 20; n = n->next, ++guard) f(*n);
}

// A standing-picture name in its first twelve characters: "bu", two digits, f/u/m/d, four
// digits, a lower-case letter, two digits.
bool LooksLikeBustupName(const char16_t* s) {
  auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  // Looking for an early terminator first keeps the fixed indexes below inside the string.
  // Characters after the twelfth are not looked at: bu01f0012a03 passes, and so does the same name
  // with more text behind it.
  for (int i = 0; i < 12; ++i)
    if (!s[i]) return false;
  if (s[0] != u'b' || s[1] != u'u' || !digit(s[2]) || !digit(s[3])) return false;
  if (std::u16string_view(u"fumd").find(s[4]) == std::u16string_view::npos) return false;
  for (int i = 5; i < 9; ++i)
    if (!digit(s[i])) return false;
  return s[9] >= u'a' && s[9] <= u'z' && digit(s[10]) && digit(s[11]);
}

void CheckDoneBox(void* owner, const char16_t* caption) {
  platform::GetDialogs().MessageBox(owner, u"ログファイルへ出力しました", caption, platform::BoxButtons::Ok,
                                    platform::BoxIcon::None);
}

}  // namespace

DebugMonitorSearch& GetDebugMonitorSearch() {
  // Returned by reference so that the directories can be changed before a monitor is built; the
  // constructor reads them once.
  static DebugMonitorSearch search{{platform::ExecutableDirectory()}, true};
  return search;
}

// When the library does not open, the export pointers and window slots keep their null defaults,
// so the object can still be asked IsLoaded and destroyed by CreateDebugMonitor.
UDebugMonitor::UDebugMonitor(void* mainWindow) : owner(mainWindow) {
  const DebugMonitorSearch& search = GetDebugMonitorSearch();
  std::string error;
  if (!library.Open(search.directories, ".", search.useLoaderPath, error)) {
    // A failure without an error text is passed over in silence, so the log gets a line just when
    // there is something to tell.
    if (!error.empty())
      GetLog().Print(kLogCritical, u"DebugMonitor : %s\n", platform::text::FromUtf8(error).c_str());
    return;
  }
  // The exports are looked up one by one, and each one called is tested for null first, so a
  // missing export costs its own feature and not the whole monitor.
  auto create = reinterpret_cast<gvxx_create_monitors_fn>(library.Symbol("CreateMonitors"));
  outputBmp = reinterpret_cast<gvxx_output_bmp_fn>(library.Symbol("OutputBMP32to24"));
  debugReport = reinterpret_cast<gvxx_debug_report_fn>(library.Symbol("DebugReport"));
  outputClipboard = reinterpret_cast<gvxx_output_clipboard_fn>(library.Symbol("OutputClipboard"));
  destroyMonitors = reinterpret_cast<gvxx_destroy_monitors_fn>(library.Symbol("DestroyMonitors"));
  // Fills the window slots. A slot left null means that window does not exist, which the senders
  // and DockWindows check through Window().
  if (create) create(platform::MonitorCommandEntry(), windows);
}

UDebugMonitor::~UDebugMonitor() {
  // The windows have to go while the library's code is still loaded, so this comes before Close.
  if (destroyMonitors) destroyMonitors(windows);
  std::fill(std::begin(windows), std::end(windows), nullptr);
  library.Close();
}

// Callers test Window(window) beforehand; it is not tested again here. The window's answer is
// passed back, which SendThumbnail relies on.
intptr_t UDebugMonitor::Send(int window, uint32_t number, const void* data, uint32_t size) {
  return gvxx_monitor_send(Window(window), platform::MonitorCommandEntry(), number, data, size);
}

void UDebugMonitor::SendText(int window, uint32_t number, const std::u16string& text) {
  uint16_t field[kTextField];
  FillField(field, text);
  Send(window, number, field, sizeof field);
}

// Sends what stays fixed while the script runs: variable names, the register table, labels and the
// log's path. CreateDebugMonitor calls it once; the changing values go through SendState.
void UDebugMonitor::SendScriptTables() {
  CScript& script = GetSystemParameter().GetScript();
  if (Window(kVariableWindow)) {
    auto names = [&](int32_t count, const char16_t* (CScript::*name)(int32_t) const) {
      // The item number restarts at 0 for each table, with globals sent first and locals second,
      // while SendState numbers the locals first in one running row. Change the two orders
      // together.
      for (int32_t i = 0; i < count; ++i) {
        gvxx_list_item item{};
        item.mask = 1;
        item.item = i;
        item.text = Units((script.*name)(i));
        if (item.text) Send(kVariableWindow, 1, &item, sizeof item);
      }
    };
    names(script.GetGlobalCount(), &CScript::GetGlobalName);
    names(script.GetLocalCount(), &CScript::GetLocalName);
    uint32_t count = 0;
    const uint8_t* table = script.GetRegisterTable(count);
    // The table is sent as entries of 8 bytes, so 16 registers make 128 bytes.
    if (table) Send(kVariableWindow, 3, table, 8 * count);
  }
  if (Window(kScriptWindow)) {
    for (int32_t i = 0; i < script.GetLabelCount(); ++i) {
      const char16_t* name = script.GetLabelNameAt(i);
      if (name[0] != u'@') SendText(kScriptWindow, 0, name);
    }
  }
  CLogFile& log = GetLog();
  if (Window(kLogWindow) && log.IsOpen()) {
    uint16_t path[260] = {};
    // At most 259 characters are copied into the zeroed field, which keeps the last one as
    // terminator.
    std::size_t n = std::min<std::size_t>(log.GetPath().size(), 259);
    for (std::size_t i = 0; i < n; ++i) path[i] = log.GetPath()[i];
    Send(kLogWindow, 0, path, sizeof path);
  }
}

void UDebugMonitor::SendState() {
  CSystemParameter& params = GetSystemParameter();
  // Init sets the object manager late; until then there is no scene to show.
  if (!params.objectManager) return;
  CScript& script = params.GetScript();
  if (Window(kVariableWindow)) {
    int32_t row = 0;
    auto values = [&](int32_t count, const char16_t* (CScript::*name)(int32_t) const) {
      // The row advances even when a name or value is missing, so later variables keep their
      // places. With three locals, the first global is on row 3.
      for (int32_t i = 0; i < count; ++i, ++row) {
        const char16_t* n = (script.*name)(i);
        int32_t* value = n ? script.ReferVariable(n) : nullptr;
        if (!value) continue;
        // Kept in a local because item.text points into it until Send returns.
        std::u16string text = platform::text::Format(u"%d", *value);
        gvxx_list_item item{};
        item.mask = 1;
        item.item = row;
        item.sub_item = 1;
        item.text = Units(text.c_str());
        Send(kVariableWindow, 2, &item, sizeof item);
      }
    };
    values(script.GetLocalCount(), &CScript::GetLocalName);
    values(script.GetGlobalCount(), &CScript::GetGlobalName);
  }
  if (Window(kLayerWindow)) {
    // Each refresh begins with this empty message, followed by one message per layer, numbered
    // from 0.
    Send(kLayerWindow, 0, nullptr, 0);
    int32_t row = 0;
    ForEachLayer(*params.objectManager, [&](const UDIBNode& node) {
      std::u16string name = LayerName(node);
      gvxx_layer_item item{};
      item.row = row++;
      item.name = Units(name.c_str());
      item.type = node.type;
      item.state = static_cast<uint8_t>(node.state);
      // A layer without an object is still listed, at position 0, 0.
      if (node.object) {
        item.x = node.object->GetDrawX();
        item.y = node.object->GetDrawY();
      }
      Send(kLayerWindow, 1, &item, sizeof item);
    });
  }
  if (Window(kScriptWindow)) {
    SendText(kScriptWindow, 1, script.GetLabelName());
    MessageRecord record;
    std::u16string voices;
    if (script.ReferMessage(record)) voices = JoinVoices(script, record, false);
    // Sent even when empty, so the window also learns of a message without voices.
    SendText(kScriptWindow, 2, voices);
  }
}

// True when the window answered with something other than 0. The pixels are passed by pointer, so
// they must cover width times height 32-bit values.
bool UDebugMonitor::SendThumbnail(const uint32_t* pixels, int32_t width, int32_t height) {
  if (!Window(kPreviewWindow) || !pixels) return false;
  gvxx_preview_frame frame{width, height, 32, pixels};
  return Send(kPreviewWindow, 0, &frame, sizeof frame) != 0;
}

void UDebugMonitor::SendSoundNames(const char16_t* first, const char16_t* second) {
  if (!Window(kScriptWindow)) return;
  auto send = [&](uint32_t number, const char16_t* text) {
    if (!text) return;
    // The size is in bytes and includes the terminator: five characters make 12. Unlike SendText,
    // a long name is not cut.
    std::size_t length = std::char_traits<char16_t>::length(text);
    Send(kScriptWindow, number, text, static_cast<uint32_t>(length * 2 + 2));
  };
  send(3, first);
  send(4, second);
}

void UDebugMonitor::SendReport(const UDIB& frame) {
  if (!debugReport) return;
  gvxx_monitor_report report;
  // Whatever cannot be filled in below, such as the file's date or the last message, is reported
  // as zero.
  std::memset(&report, 0, sizeof report);
  report.size = sizeof report;
  const CSystemParameter& params = GetSystemParameter();
  std::memcpy(report.digest, params.scriptDigest.data(), sizeof report.digest);
  struct stat info {};
  if (stat("gvxx.dat", &info) == 0) {
    time_t when = info.st_mtime;
    char text[32] = {};
    // ctime_r gives 25 characters ending in a line feed, 26 bytes with the terminator; the smaller
    // size keeps the copy inside the field.
    if (ctime_r(&when, text)) std::memcpy(report.modified, text, std::min(sizeof report.modified, std::strlen(text) + 1));
    report.file_size = static_cast<uint32_t>(info.st_size);
  }
  CScript& script = GetSystemParameter().GetScript();
  int count = script.GetHistoryCount();
  MessageRecord record;
  // The newest history entry is the last one; the count test keeps the index from becoming -1.
  if (count > 0 && script.ReferHistory(count - 1, record)) {
    std::u16string text;
    const char16_t* speaker = script.GetSpeakerName(record.speaker);
    if (record.speaker >= 0 && speaker) text = platform::text::Format(u"【%s】", speaker);
    if (const char16_t* message = script.GetMessageText(record.message)) text += message;
    FillField(report.message, text);
  }
  report.width = frame.Width();
  report.height = frame.Height();
  report.bits_per_pixel = frame.header.biBitCount & ~7u;
  // An 8-bit frame is reported with its size but without pixels.
  report.pixels = frame.header.biBitCount == 8 ? nullptr : frame.pixels;
  debugReport(windows, &report);
}

void UDebugMonitor::DockWindows(const MonitorDockFrame& f) {
  const int32_t width = f.right - f.left, h = f.gameHeight;
  struct Place {
    int32_t x, y, w, h;
  };
  // Indexed by window number; numbers start at 1, so entry 0 is empty. The windows surround the
  // game: with left at 400, the layer window starts at 50 and its 350 pixels end at the game's
  // edge.
  const Place windowed[] = {{},
                            {f.right, f.top, 250, h},
                            {f.left - 350, f.top, 350, h},
                            {f.left, f.top - 160, width, 160},
                            {f.left, f.bottom, width, 200},
                            {f.right, f.bottom, 10, 10}};
  // Full screen leaves no room outside, so the first four windows lie along the inner edges
  // instead.
  const Place full[] = {{},
                        {f.right - 250, f.top, 250, h},
                        {f.left, f.top, 350, h},
                        {f.left, f.top, width, 160},
                        {f.left, f.top, width, 200},
                        {f.right, f.bottom, 10, 10}};
  for (int i = kVariableWindow; i <= kPreviewWindow; ++i) {
    gvxx_monitor_window* w = Window(i);
    if (!w || !w->place) continue;
    const Place& p = f.fullScreen ? full[i] : windowed[i];
    // Full screen places the windows on every call. Otherwise a visible window is left where it
    // is, so one the user has moved is not pulled back.
    if (f.fullScreen) {
      w->place(w, p.x, p.y, p.w, p.h, 1);
    } else if (!(w->is_visible && w->is_visible(w))) {
      w->place(w, p.x, p.y, p.w, p.h, 0);
    }
  }
}

void FormatHistoryEntry(const char16_t* speaker, const char16_t* message, const std::vector<std::u16string>& voices,
                        std::u16string& out) {
  // Voices are written inside the speaker's brackets, so without a speaker they are dropped.
  if (speaker) {
    out += u'[';
    out += speaker;
    for (std::size_t i = 0; i < voices.size(); ++i) {
      out += i == 0 ? u":\"" : u", \"";
      out += voices[i];
      out += u'"';
    }
    out += u"]\r\n\t";
  }
  if (message) out += message;
  out += u"\r\n";
}

void UDebugMonitor::CopyHistoryToClipboard(int count) {
  if (!outputClipboard) return;
  CScript& script = GetSystemParameter().GetScript();
  std::u16string text;
  auto add = [&](const MessageRecord& r) {
    const char16_t* speaker = r.speaker >= 0 ? script.GetSpeakerName(r.speaker) : nullptr;
    FormatHistoryEntry(speaker, script.GetMessageText(r.message), VoiceNames(script, r), text);
  };
  if (count <= 0) {
    MessageRecord record;
    if (script.ReferMessage(record)) add(record);
  } else {
    int total = script.GetHistoryCount();
    // Copies the last count entries, oldest first: 20 entries and a count of 5 give 15 to 19. A
    // count above the total starts at 0.
    for (int n = std::max(0, total - count); n < total; ++n) {
      MessageRecord record;
      if (script.ReferHistory(n, record)) add(record);
    }
  }
  std::string bytes = platform::text::ToCp932(text);
  outputClipboard(bytes.c_str(), static_cast<uint32_t>(bytes.size() + 1));
}

std::u16string CgRoomLine(const CGVXXObjectManagerBasic& layers) {
  std::u16string line;
  bool first = true, written = false;
  ForEachLayer(layers, [&](const UDIBNode& node) {
    if (first) {
      first = false;
      // The first layer decides: unless it is a background with a name of at least two characters,
      // the line stays empty and the remaining layers are passed over.
      if ((node.type != kLayerBackground && node.type != kLayerBackgroundAlt) || node.name.size() < 2) return;
      line = node.type == kLayerBackground ? u"bg \"" : u"sr \"";
      line += node.name + u"\"";
      written = true;
      return;
    }
    if (!written) return;
    std::u16string text = node.name;
    // Standing pictures are written with their position, other layers by name alone.
    if (node.type == kLayerBustup && node.object)
      text = platform::text::Format(u"%s, %d, %d", LayerName(node).c_str(), node.object->GetDrawX(),
                                    node.object->GetDrawY());
    line += u", \"" + text + u"\"";
  });
  return line;
}

void AppendCgRoomLine(const CGVXXObjectManagerBasic& layers) {
  FILE* file = std::fopen("cg_room.txt", "a");
  if (!file) return;
  std::u16string line = CgRoomLine(layers);
  if (!line.empty()) {
    std::string bytes = platform::text::ToCp932(line + u"\n");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
  }
  std::fclose(file);
}

void UDebugMonitor::CheckResources() {
  CLogFile& log = GetLog();
  const CResourceManager& resources = GetResourceManager();
  CScript& script = GetSystemParameter().GetScript();
  constexpr ResourceCategory kOrder[] = {kResourceGraphics, kResourceMovie, kResourceBgm, kResourceBgs,
                                         kResourceVoice,    kResourceSe,    kResourceAnm};
  const char16_t* kMissing = u"CResourceManager::Search : 指定された素材は登録されていません : %s\n";
  log.Print(kLogCritical, u"===== check resource =====\n");
  int32_t count = script.GetStringCount();
  for (int32_t i = 0; i < count; ++i) {
    const char16_t* s = script.GetString(i);
    if (!s) continue;
    bool found = false;
    // The string table does not say which category a name belongs to, so a hit in any of them
    // counts.
    for (ResourceCategory c : kOrder)
      if (resources.Search(c, s)) {
        found = true;
        break;
      }
    if (found) continue;
    log.Print(kLogDebug, kMissing, s);
    if (LooksLikeBustupName(s)) {
      if (resources.Search(kResourceGraphics, s)) continue;
      log.Print(kLogDebug, kMissing, s);
      std::u16string base(s);
      // Falls back to the picture numbered 0001 of the same set: bu01f0012a03 becomes
      // bu01f0001a03. If that exists, the name counts as registered.
      base.replace(5, 4, u"0001");
      if (resources.Search(kResourceGraphics, base.c_str())) continue;
      log.Print(kLogDebug, kMissing, base.c_str());
    }
    log.Print(kLogCritical, u"素材は登録されていません : %s\n", s);
  }
  log.Print(kLogCritical, u"===== END:%d =====\n", count);
  CheckDoneBox(owner, u"簡易素材チェック");
}

// Characters above 0xFF take one column, others none, and \A and \B take five. A full line wraps
// at once, so with a length of 3, three wide characters give 2 lines and 0 columns. A length of 0
// or less turns wrapping off.
void CountMessageLines(const char16_t* text, int lineLength, int& lines, int& columns) {
  static constexpr std::u16string_view kHanging =
      u"　～…、。）？！』」ぁぃぅぇぉっゃゅょァィゥェォッャュョ";
  lines = 1;
  columns = 0;
  if (!text) return;
  for (const char16_t* p = text; *p;) {
    if (*p == u'\\') {
      char16_t next = p[1];
      if (next == u'A' || next == u'B') columns += 5;
      if (next == u'n') {
        ++lines;
        columns = 0;
      }
      // A backslash at the very end is stepped over alone, so the terminator is not skipped.
      p += next ? 2 : 1;
    } else {
      if (*p > 0xFF) ++columns;
      ++p;
    }
    if (lineLength > 0 && columns >= lineLength) {
      // One character that may not begin a line is taken into the full line without being counted.
      if (*p && kHanging.find(*p) != std::u16string_view::npos) ++p;
      ++lines;
      columns = 0;
    }
  }
}

void UDebugMonitor::CheckLineLengths() {
  const ConfigSection* font = GetConfiguration().FindSection(u"default font");
  int length = GetConfigInt(font, u"line length");
  int maxLines = GetConfigInt(font, u"number of lines");
  CLogFile& log = GetLog();
  CScript& script = GetSystemParameter().GetScript();
  log.Print(kLogCritical, u"===== check length for lines =====\n");
  int32_t count = script.GetMessageCount();
  for (int32_t i = 0; i < count; ++i) {
    const char16_t* text = script.GetMessageText(i);
    if (!text) continue;
    int lines = 0, columns = 0;
    CountMessageLines(text, length, lines, columns);
    // A text that exactly fills the last allowed line has already wrapped to an empty one; 0
    // columns means nothing spilled over. With 3 lines of 3, nine characters pass and ten are
    // reported.
    if (lines > maxLines && columns != 0)
      log.Print(kLogCritical, u"%d > 行数:%d、文字数:%d → %s\n", i, lines, columns, text);
  }
  log.Print(kLogCritical, u"===== END:%d lines =====\n", count);
  CheckDoneBox(owner, u"簡易文字数チェック");
}

UDebugMonitor*& GetDebugMonitor() {
  static UDebugMonitor* monitor = nullptr;
  return monitor;
}

void CreateDebugMonitor(void* owner) {
  UDebugMonitor*& holder = GetDebugMonitor();
  if (holder) return;
  auto* monitor = new UDebugMonitor(owner);
  // The holder is set after this test, so other code does not get to see a monitor without its
  // library.
  if (!monitor->IsLoaded()) {
    delete monitor;
    return;
  }
  holder = monitor;
  monitor->SendScriptTables();
}

void DeleteDebugMonitor() {
  delete GetDebugMonitor();
  // Back to null, so callers see no monitor and CreateDebugMonitor can build a new one.
  GetDebugMonitor() = nullptr;
}
