// Fuzz target for gvxx.dat and the script's save blocks: loads the input as a script, runs
// Fetch in a loop while it answers commands and choices as the core would, then feeds the
// input's tail to the slot and common block readers.
#include <cstddef>
#include <cstdint>

#include "platform/dialogs/dialogs.h"
#include "script/save_stream.h"
#include "script/script.h"

namespace {

class SilentDialogs final : public platform::IDialogs {
 public:
  platform::BoxAnswer MessageBox(void*, const std::u16string&, const std::u16string&, platform::BoxButtons,
                                 platform::BoxIcon) override {
    return platform::BoxAnswer::Ok;
  }
};

void Touch(const char16_t* s) {
  volatile char16_t sink = 0;
  for (int i = 0; s && s[i] && i < 4096; ++i) sink = s[i];
  (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SilentDialogs dialogs;
  platform::SetDialogs(&dialogs);
  CScript script;
  if (!script.InitFromImage(data, size)) return 0;
  script.SetStepLimit(20000);
  for (int i = 0; i < 64; ++i) {
    const uint8_t* operands = nullptr;
    int id = script.Fetch(&operands);
    if (id < 0) break;
    for (int k = 1; k <= 6; ++k) Touch(script.GetString(script.GetFrameSlot(k)));
    MessageRecord rec;
    if (id == ScriptOpcode::Message && script.ReferMessage(rec)) {
      Touch(script.GetMessageText(rec.message));
      Touch(script.GetSpeakerName(rec.speaker));
      for (int32_t v = 0; v < rec.voiceCount && v < 8; ++v) Touch(script.GetString(rec.Voice(v)));
      script.MarkMessageRead(rec.message);
    }
    if (id == ScriptOpcode::Select && script.GetOptionCount() > 0) {
      Touch(script.GetOptionText(0));
      script.GetOptionChosenCount(0);
      script.DoOptionIndex(static_cast<unsigned>(i) % static_cast<unsigned>(script.GetOptionCount()));
    }
    if (id == ScriptOpcode::Scene) Touch(script.GetLabelNameAt(ReadScriptI32(operands)));
    if (script.IsClickSkipArmed() && (i & 3) == 3) script.SetProgramCounter(script.GetSkipTarget());
  }
  for (int n = 0; n < script.GetHistoryCount(); ++n) {
    MessageRecord rec;
    script.ReferHistory(n, rec);
  }
  for (int32_t g = 0; g < script.GetGlobalCount() && g < 16; ++g) script.ReferVariable(script.GetGlobalName(g));
  script.ReferRegister(1000);
  Touch(script.GetLabelName());

  // The save readers against the same bytes, from a position the input chooses.
  SaveWriter w;
  script.SaveState(w);
  SaveReader back(w.Bytes());
  script.LoadState(back);
  size_t from = size ? data[size - 1] % (size < 256 ? size : 256) : 0;
  SaveReader slot(data + from, size - from);
  script.LoadState(slot);
  SaveReader common(data + from, size - from);
  script.LoadCommonState(common);
  for (int i = 0; i < 4; ++i) script.Fetch(nullptr);
  platform::SetDialogs(nullptr);
  return 0;
}
