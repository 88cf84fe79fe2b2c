// Modal message boxes. They work before the main window exists; tests record them and answer
// from a script.
#pragma once

#include <string>

namespace platform {

enum class BoxButtons { Ok, YesNo };
enum class BoxIcon { None, Information, Question, Warning, Error };
enum class BoxAnswer { Ok, Yes, No };

class IDialogs {
 public:
  virtual ~IDialogs() = default;
  // owner: the main window's native handle or null.
  virtual BoxAnswer MessageBox(void* owner, const std::u16string& text, const std::u16string& caption,
                               BoxButtons buttons, BoxIcon icon) = 0;
};

IDialogs& GetDialogs();
// Installs a dialogs backend (nullptr puts the real one back). The caller keeps ownership.
void SetDialogs(IDialogs* dialogs);

}  // namespace platform
