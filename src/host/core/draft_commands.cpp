#include "core/draft_commands.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "core/arguments.hpp"
#include "core/file_commands.hpp"
#include "core/os_error.hpp"

namespace vitaloom {
namespace fs = std::filesystem;

namespace {

// The profile is the person's own: nobody else needs to read their unsaved work.
constexpr fs::perms kProfilePermissions = fs::perms::owner_all;

Status ensure_folder(const fs::path& folder) {
  std::error_code error;
  if (fs::is_directory(folder, error)) return {};
  if (!fs::create_directories(folder, error) && error) return fail(os_error_text(error.value()));
  fs::permissions(folder, kProfilePermissions, error);  // best effort: the draft is written anyway
  return {};
}

}  // namespace

Status write_draft(const fs::path& profile_dir, std::string_view contents) {
  if (auto folder = ensure_folder(profile_dir); !folder) return folder;
  return write_resume_file(profile_dir / draft_file_name, contents);
}

Result<std::optional<std::string>> read_draft(const fs::path& profile_dir) {
  const fs::path path = profile_dir / draft_file_name;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::optional<std::string>();
    return fail(last_os_error_text());
  }
  auto text = read_resume_file(path);
  if (!text) return fail(text.error());
  return std::optional<std::string>(std::move(*text));
}

Status discard_draft(const fs::path& profile_dir) {
  const fs::path path = profile_dir / draft_file_name;
  if (::unlink(path.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR) {
    return fail(last_os_error_text());
  }
  return {};
}

void register_draft_commands(Dispatcher& dispatcher, const fs::path& profile_dir) {
  dispatcher.add("write_draft", [profile_dir](const Json& args) -> Result<Json> {
    const auto contents = string_argument(args, "write_draft", "contents");
    if (!contents) return fail(contents.error());
    if (auto written = write_draft(profile_dir, *contents); !written) return fail(written.error());
    return Json(nullptr);
  });
  dispatcher.add("read_draft", [profile_dir](const Json&) -> Result<Json> {
    auto text = read_draft(profile_dir);
    if (!text) return fail(text.error());
    return *text ? Json(std::move(**text)) : Json(nullptr);
  });
  dispatcher.add("discard_draft", [profile_dir](const Json&) -> Result<Json> {
    if (auto removed = discard_draft(profile_dir); !removed) return fail(removed.error());
    return Json(nullptr);
  });
}

}  // namespace vitaloom
