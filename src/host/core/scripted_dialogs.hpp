#pragma once

#include <filesystem>
#include <string_view>

#include "platform/native_window.hpp"

namespace vitaloom {

// Test facility for automation runs, where native dialogs cannot be clicked: the test
// writes a JSON array of answers (a path, or null for "cancelled") to a file; each dialog
// takes the first answer and appends what it was asked, as one JSON line, to "<file>.log".
class ScriptedDialogs {
 public:
  explicit ScriptedDialogs(std::filesystem::path script) : script_(std::move(script)) {}

  DialogOutcome answer(std::string_view kind, const FileDialogOptions& options) const;

 private:
  std::filesystem::path script_;
};

}  // namespace vitaloom
