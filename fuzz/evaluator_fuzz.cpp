// Any text as a status-screen expression: evaluation must end with a defined result.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "script/script.h"
#include "support/script_builder.h"
#include "ui/screens/interpreter.h"

// Turns the input into UTF-16 text and evaluates it with a fresh interpreter over a script that is
// built once and shared by all runs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<uint8_t> image = [] {
    testing_support::ScriptBuilder b;
    b.AddLocal(u"#a");
    b.AddGlobal(u"@g");
    b.Label(u"boot");
    b.Command(42);
    return b.Build();
  }();
  static CScript script;
  static bool ready = script.InitFromImage(image.data(), image.size());
  if (!ready) return 0;
  std::u16string text;
  // Low byte first: 0x61 0x00 gives u'a'; an odd last byte is dropped.
  for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  UInterpreter ui;
  ui.SetScript(&script);
  ui.SetText(text);
  UInterpreter::Token t;
  ui.Evaluate(t);
  // back() on an empty list would be undefined.
  if (!ui.Operands().empty()) (void)ui.OperandValue(ui.Operands().back());
  return 0;
}
