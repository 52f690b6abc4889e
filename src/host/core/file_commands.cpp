#include "core/file_commands.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include "core/file_descriptor.hpp"
#include "core/os_error.hpp"

namespace vitaloom {
namespace fs = std::filesystem;

namespace {

// The kernel's own limit on links followed while resolving one path.
constexpr int kMaxLinkHops = 40;
constexpr int kMaxNameAttempts = 100;
// Keeps the temporary name within NAME_MAX even for very long file names.
constexpr std::size_t kMaxNameStem = 200;
constexpr std::size_t kSuffixDigits = 16;

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  while (p < end) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
      ++p;
      continue;
    }
    std::ptrdiff_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead == 0xE0) {
      length = 3;
      low = 0xA0;
    } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
      length = 3;
    } else if (lead == 0xED) {
      length = 3;
      high = 0x9F;
    } else if (lead == 0xF0) {
      length = 4;
      low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
      length = 4;
    } else if (lead == 0xF4) {
      length = 4;
      high = 0x8F;
    } else {
      return false;
    }
    if (end - p < length) return false;
    if (p[1] < low || p[1] > high) return false;
    for (std::ptrdiff_t i = 2; i < length; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
    }
    p += length;
  }
  return true;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Paths come from the page as text: a NUL would silently cut the name the system sees,
// and a relative path would land wherever the process happens to run.
Status check_path(const fs::path& path) {
  if (path.native().find('\0') != std::string::npos || !path.is_absolute()) {
    return fail(os_error_text(EINVAL));
  }
  return {};
}

// Only regular files are résumé files. Pipes, devices and sockets are refused before they
// are read or written: opening or reading one can block or never end.
Status check_regular(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return fail(os_error_text(EISDIR));
  if (!S_ISREG(info.st_mode)) return fail(os_error_text(EINVAL));
  return {};
}

// The file a write lands on: `path` with every link followed, and its status when it
// exists. A dangling link resolves to the missing file it names, as open(2) would.
struct Target {
  fs::path path;
  std::optional<struct stat> status;
};

Result<Target> resolve_target(const fs::path& path) {
  fs::path current = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0) {
      if (errno == ENOENT) return Target{current, std::nullopt};
      return fail(last_os_error_text());
    }
    if (!S_ISLNK(info.st_mode)) return Target{current, info};
    std::error_code error;
    const fs::path link = fs::read_symlink(current, error);
    if (error) return fail(os_error_text(error.value()));
    current = link.is_absolute() ? link : current.parent_path() / link;
  }
  return fail(os_error_text(ELOOP));
}

// A save must not replace what the user may not write. The rename below only needs the
// folder to be writable, so ask the system about the file itself: opening it for writing
// (without truncating, and without waiting on anything) gives its own verdict, including
// read-only file systems and immutable files. A file without any write permission bit is
// marked read-only and refused even for the superuser, whom the system would let through.
Status check_writable(const fs::path& target, const struct stat& info) {
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return fail(os_error_text(EACCES));
  FileDescriptor probe(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!probe.valid()) return fail(last_os_error_text());
  struct stat opened {};
  if (::fstat(probe.get(), &opened) != 0) return fail(last_os_error_text());
  return check_regular(opened);
}

std::string temporary_prefix(const fs::path& target) {
  return "." + target.filename().string().substr(0, kMaxNameStem) + ".";
}

bool is_temporary_name(const std::string& name, const std::string& prefix) {
  constexpr std::string_view suffix = ".tmp";
  if (name.size() != prefix.size() + kSuffixDigits + suffix.size()) return false;
  if (!name.starts_with(prefix) || !name.ends_with(suffix)) return false;
  for (std::size_t i = prefix.size(); i < prefix.size() + kSuffixDigits; ++i) {
    if (std::isxdigit(static_cast<unsigned char>(name[i])) == 0) return false;
  }
  return true;
}

// A save that was killed after naming its temporary file (only possible where the folder
// does not support nameless files) leaves it behind; the next save of the same file removes
// those that nobody has touched for a while. Failures here are not the save's concern.
void remove_stale_temporaries(const fs::path& target) {
  const fs::path folder = target.parent_path();
  const std::string prefix = temporary_prefix(target);
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return;
  const auto now = std::chrono::system_clock::now();
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (!is_temporary_name(name, prefix)) continue;
    struct stat info {};
    if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (info.st_uid != ::geteuid()) continue;
    const auto modified = std::chrono::system_clock::from_time_t(info.st_mtim.tv_sec);
    if (now - modified < std::chrono::seconds(stale_temporary_seconds)) continue;
    ::unlink(entry.path().c_str());
  }
}

std::string random_suffix() {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  char suffix[kSuffixDigits + 1] = {};
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
  return suffix;
}

// The new contents of a save, in a file beside the target. Where the file system allows,
// the file has no name until it is complete (O_TMPFILE), so a kill part-way leaves
// nothing; otherwise it has a hidden name from the start. Either way it is removed again
// unless it was renamed into place.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    fd.reset();
    if (!path.empty() && !committed) ::unlink(path.c_str());
  }

  // Mode 0666 lets the umask (and any default ACL of the folder) decide, as for any newly
  // created file.
  Status create_beside(const fs::path& target) {
    const fs::path folder = target.parent_path();
    const int nameless = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (nameless >= 0) {
      fd.reset(nameless);
      return {};
    }
    // Only a missing O_TMPFILE support falls back to a named file; other failures (no
    // folder, no permission) are the save's failure.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      return fail(last_os_error_text());
    }
    const std::string prefix = temporary_prefix(target);
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
      const fs::path candidate = folder / (prefix + random_suffix() + ".tmp");
      const int created = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (created >= 0) {
        fd.reset(created);
        path = candidate;
        return {};
      }
      if (errno != EEXIST) return fail(last_os_error_text());
    }
    return fail(os_error_text(EEXIST));
  }

  // Gives a nameless file its hidden name, once its contents are complete and closed.
  Status name_beside(const fs::path& target) {
    if (!path.empty()) return {};
    const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
    const std::string prefix = temporary_prefix(target);
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
      const fs::path candidate = target.parent_path() / (prefix + random_suffix() + ".tmp");
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        path = candidate;
        return {};
      }
      if (errno != EEXIST) return fail(last_os_error_text());
    }
    return fail(os_error_text(EEXIST));
  }

  FileDescriptor fd;
  fs::path path;
  bool committed = false;
};

// Makes the rename itself durable; the new contents are already safe, so a failure here
// is not the caller's concern.
void sync_folder(const fs::path& folder) {
  FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.valid()) ::fsync(directory.get());
}

}  // namespace

Result<std::string> read_resume_file(const fs::path& path) {
  if (auto valid = check_path(path); !valid) return fail(valid.error());
  // Look before opening: opening a device can have effects of its own.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return fail(last_os_error_text());
  if (auto regular = check_regular(info); !regular) return fail(regular.error());

  // O_NONBLOCK: should the name have been swapped for a pipe meanwhile, open returns at once
  // instead of waiting for a writer, and the check below refuses it.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.valid()) return fail(last_os_error_text());
  if (::fstat(file.get(), &info) != 0) return fail(last_os_error_text());
  if (auto regular = check_regular(info); !regular) return fail(regular.error());
  if (static_cast<std::size_t>(info.st_size) > max_resume_file_bytes) {
    return fail(os_error_text(EFBIG));
  }

  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  std::vector<char> buffer(std::size_t{64} * 1024);
  for (;;) {
    const ssize_t count = ::read(file.get(), buffer.data(), buffer.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return fail(last_os_error_text());
    }
    if (count == 0) break;
    // The size may grow while reading (or be reported as 0, as in /proc).
    if (bytes.size() + static_cast<std::size_t>(count) > max_resume_file_bytes) {
      return fail(os_error_text(EFBIG));
    }
    bytes.append(buffer.data(), static_cast<std::size_t>(count));
  }
  if (!is_valid_utf8(bytes)) return fail("stream did not contain valid UTF-8");
  return bytes;
}

Status write_resume_file(const fs::path& path, std::string_view contents) {
  if (auto valid = check_path(path); !valid) return valid;
  const auto target = resolve_target(path);
  if (!target) return fail(target.error());
  const std::optional<struct stat>& existing = target->status;
  if (existing) {
    if (auto regular = check_regular(*existing); !regular) return regular;
    if (auto writable = check_writable(target->path, *existing); !writable) return writable;
  }
  remove_stale_temporaries(target->path);

  TemporaryFile temporary;
  if (auto created = temporary.create_beside(target->path); !created) return created;
  const int fd = temporary.fd.get();

  if (existing) {
    // Keep the replaced file's owner where allowed (only root may give files away) and
    // its permission bits.
    const struct stat& old = *existing;
    struct stat fresh {};
    if (::fstat(fd, &fresh) == 0 && (fresh.st_uid != old.st_uid || fresh.st_gid != old.st_gid)) {
      [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0) return fail(last_os_error_text());
  }

  if (!write_all(fd, contents) || ::fsync(fd) != 0) return fail(last_os_error_text());
  if (auto named = temporary.name_beside(target->path); !named) return named;
  if (!temporary.fd.close()) return fail(last_os_error_text());
  if (::rename(temporary.path.c_str(), target->path.c_str()) != 0) {
    return fail(last_os_error_text());
  }
  temporary.committed = true;
  sync_folder(target->path.parent_path());
  return {};
}

}  // namespace vitaloom
