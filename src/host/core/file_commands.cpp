#include "core/file_commands.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>
#include <system_error>
#include <utility>

#include "core/os_error.hpp"

namespace vitaloom {
namespace fs = std::filesystem;

namespace {

// The kernel's own limit on links followed while resolving one path.
constexpr int kMaxLinkHops = 40;
constexpr int kMaxNameAttempts = 100;
// Keeps the temporary name within NAME_MAX even for very long file names.
constexpr std::size_t kMaxNameStem = 200;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { reset(); }

  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }

  // Closes now and reports close's own failure, which for some file systems is where a
  // failed write first shows.
  [[nodiscard]] bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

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

// A new file beside the target, removed again unless it was renamed into place.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    fd.reset();
    if (!path.empty() && !committed) ::unlink(path.c_str());
  }

  // Creates the file exclusively under a fresh name; mode 0666 lets the umask (and any
  // default ACL of the folder) decide, as for any newly created file.
  Status create_beside(const fs::path& target) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    const std::string stem = target.filename().string().substr(0, kMaxNameStem);
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
      char suffix[17] = {};
      std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
      const fs::path candidate = target.parent_path() / ("." + stem + "." + suffix + ".tmp");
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

  FileDescriptor fd;
  fs::path path;
  bool committed = false;
};

// Special files (devices, pipes) cannot be replaced by renaming, and must not be: they
// are written in place.
Status write_in_place(const fs::path& path, std::string_view contents) {
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (!file.valid() || !write_all(file.get(), contents) || !file.close()) {
    return fail(last_os_error_text());
  }
  return {};
}

// Makes the rename itself durable; the new contents are already safe, so a failure here
// is not the caller's concern.
void sync_folder(const fs::path& folder) {
  FileDescriptor directory(
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.valid()) ::fsync(directory.get());
}

}  // namespace

Result<std::string> read_resume_file(const fs::path& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) return fail(last_os_error_text());
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      return fail(last_os_error_text());
    }
    if (count == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  if (!is_valid_utf8(bytes)) return fail("stream did not contain valid UTF-8");
  return bytes;
}

Status write_resume_file(const fs::path& path, std::string_view contents) {
  const auto target = resolve_target(path);
  if (!target) return fail(target.error());
  const std::optional<struct stat>& existing = target->status;
  if (existing) {
    if (S_ISDIR(existing->st_mode)) return fail(os_error_text(EISDIR));
    if (!S_ISREG(existing->st_mode)) return write_in_place(target->path, contents);
  }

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

  if (!write_all(fd, contents) || ::fsync(fd) != 0 || !temporary.fd.close()) {
    return fail(last_os_error_text());
  }
  if (::rename(temporary.path.c_str(), target->path.c_str()) != 0) {
    return fail(last_os_error_text());
  }
  temporary.committed = true;
  sync_folder(target->path.parent_path());
  return {};
}

}  // namespace vitaloom
