#include "core/shell_commands.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>

#include "core/os_error.hpp"

namespace vitaloom {
namespace fs = std::filesystem;

Status open_exported_path(DesktopShell& shell, const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return fail(last_os_error_text());
  return shell.open_path(path);
}

Status reveal_exported_path(DesktopShell& shell, const fs::path& path) {
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                             &std::free);
  if (!resolved) return fail(last_os_error_text());
  const fs::path file(resolved.get());
  // "/" is its own parent_path(); a root has no relative part at all.
  if (!file.has_relative_path()) return fail("Path doesn't have a parent: " + file.string());
  if (shell.show_item(file)) return {};
  return shell.open_path(file.parent_path());
}

Status open_external_url(DesktopShell& shell, const std::string& url) {
  // Anything else (file:, javascript:, custom schemes) could start local programs.
  if (!url.starts_with("https://")) return fail("Only https:// addresses can be opened: " + url);
  return shell.open_uri(url);
}

}  // namespace vitaloom
