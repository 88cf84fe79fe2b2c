// A dialogs backend for tests: records every box and answers Yes/No boxes from a script
// (Yes when the script is empty).
#pragma once

#include <deque>
#include <mutex>
#include <vector>

#include "platform/dialogs/dialogs.h"

namespace platform {

class RecordingDialogs final : public IDialogs {
 public:
  struct Box {
    void* owner;
    std::u16string text;
    std::u16string caption;
    BoxButtons buttons;
    BoxIcon icon;
  };

  BoxAnswer MessageBox(void* owner, const std::u16string& text, const std::u16string& caption,
                       BoxButtons buttons, BoxIcon icon) override {
    std::lock_guard<std::mutex> lock(mutex_);
    boxes.push_back({owner, text, caption, buttons, icon});
    if (buttons == BoxButtons::Ok) return BoxAnswer::Ok;
    if (answers.empty()) return BoxAnswer::Yes;
    BoxAnswer a = answers.front();
    answers.pop_front();
    return a;
  }

  std::vector<Box> boxes;
  std::deque<BoxAnswer> answers;

 private:
  std::mutex mutex_;
};

// Installs a recording backend for the life of the object.
class ScopedRecordingDialogs {
 public:
  ScopedRecordingDialogs() { SetDialogs(&dialogs); }
  ~ScopedRecordingDialogs() { SetDialogs(nullptr); }
  RecordingDialogs dialogs;
};

}  // namespace platform
