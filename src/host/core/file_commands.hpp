#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace vitaloom {

// The largest file read_resume_file reads: a résumé with a large embedded photo stays far
// below it, and /dev/zero-like sources cannot exhaust memory. Larger files fail with
// "File too large (os error 27)".
inline constexpr std::size_t max_resume_file_bytes = std::size_t{32} * 1024 * 1024;

// A temporary file of an interrupted save that is older than this is removed by the next
// save of the same file.
inline constexpr int stale_temporary_seconds = 60;

// Both commands take only absolute paths without NUL characters (anything else fails with
// "Invalid argument (os error 22)") and only regular files, or links to them: directories
// fail with EISDIR, pipes, devices and sockets with EINVAL, without being opened in a way
// that could block.

// Reads the whole file as text. The bytes must be valid UTF-8; they are returned
// unchanged, a byte-order mark included.
Result<std::string> read_resume_file(const std::filesystem::path& path);

// Replaces the file's contents with exactly `contents`. The bytes go to a nameless file in
// the same folder that is named and renamed over the target only once complete, so a
// failure or a kill part-way leaves the old file as it was and no partial file behind. A
// link is written through: the file it points at is replaced. The folder must exist. A
// target that may not be written (its permissions, a read-only file system, or no write
// permission bit at all, which holds even for the superuser) fails with the system's
// error and nothing is written.
Status write_resume_file(const std::filesystem::path& path, std::string_view contents);

}  // namespace vitaloom
