#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace vitaloom {

// Reads the whole file as text. The bytes must be valid UTF-8; they are returned
// unchanged, a byte-order mark included.
Result<std::string> read_resume_file(const std::filesystem::path& path);

// Replaces the file's contents with exactly `contents`. The bytes go to a new file in the
// same folder that is then renamed over the target, so a failure part-way leaves the old
// file as it was. A link is written through: the file it points at is replaced. The
// folder must exist.
Status write_resume_file(const std::filesystem::path& path, std::string_view contents);

}  // namespace vitaloom
