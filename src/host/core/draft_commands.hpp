#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/dispatch.hpp"
#include "core/result.hpp"

namespace vitaloom {

// The draft: the page's copy of a document with unsaved changes, kept in the profile so
// that a run that ends without a word loses nothing. The host stores the text unchanged.
inline constexpr const char* draft_file_name = "draft.json";

// Replaces the draft atomically (a new file renamed over the old one), creating the profile
// folder when it does not exist yet.
Status write_draft(const std::filesystem::path& profile_dir, std::string_view contents);

// The draft's text, or nothing when there is none.
Result<std::optional<std::string>> read_draft(const std::filesystem::path& profile_dir);

// Removes the draft; no draft is not a failure.
Status discard_draft(const std::filesystem::path& profile_dir);

// Registers write_draft {contents}, read_draft {} → text or null and discard_draft {} → null.
void register_draft_commands(Dispatcher& dispatcher, const std::filesystem::path& profile_dir);

}  // namespace vitaloom
