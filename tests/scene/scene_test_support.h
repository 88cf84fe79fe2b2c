// Helpers of the scene tests: a captured log, a recording drawable and a graphics folder.
#pragma once

#include <string>
#include <vector>

#include "diagnostics/log_file.h"
#include "scene/dib_object.h"
#include "support/temp_dir.h"

namespace scene_testing {

// Sends the process log to a file of the test's folder at the debug level.
class LogCapture {
 public:
  explicit LogCapture(const testing_support::TempDir& dir);
  ~LogCapture();
  std::u16string Text() const;
  bool Contains(std::u16string_view line) const { return Text().find(line) != std::u16string::npos; }

 private:
  const testing_support::TempDir& dir_;
};

// A drawable that notes its name into a shared list when drawn or updated.
class RecordingObject : public IGVXXObjectBasic {
 public:
  RecordingObject(std::u16string label, std::vector<std::u16string>* drawn,
                  std::vector<std::u16string>* updated = nullptr)
      : label_(std::move(label)), drawn_(drawn), updated_(updated) {}
  bool LoadImage(const char16_t*) override { return true; }
  void Draw(UDIB&, int32_t, int32_t) override {
    if (drawn_) drawn_->push_back(label_);
  }
  void Update(bool* changed) override {
    if (updated_) updated_->push_back(label_);
    if (changed) *changed = true;
  }

 private:
  std::u16string label_;
  std::vector<std::u16string>* drawn_;
  std::vector<std::u16string>* updated_;
};

// Puts the game size the plain pictures take and rescans the resources of the current folder.
void PrepareGame(int width, int height);
// Writes graphics/<name>.bmp.
void WriteGraphic(const testing_support::TempDir& dir, const std::string& name,
                  const std::vector<uint8_t>& bytes);

}  // namespace scene_testing
