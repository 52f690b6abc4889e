#pragma once

#include <filesystem>

#include "core/result.hpp"

namespace vitaloom {

// What the commands need from the desktop: opening things with their default
// application and showing a file in the file manager. Backends implement the *_impl
// hooks; callers use the public non-virtual calls.
class DesktopShell {
 public:
  virtual ~DesktopShell() = default;

  // Opens a file (or folder) with the default application of its type.
  Status open_path(const std::filesystem::path& path) { return open_path_impl(path); }

  // Opens an address in the default browser.
  Status open_uri(const std::string& uri) { return open_uri_impl(uri); }

  // Shows the file manager with `file` selected inside its folder.
  Status show_item(const std::filesystem::path& file) { return show_item_impl(file); }

 protected:
  virtual Status open_path_impl(const std::filesystem::path& path) = 0;
  virtual Status open_uri_impl(const std::string& uri) = 0;
  virtual Status show_item_impl(const std::filesystem::path& file) = 0;
};

}  // namespace vitaloom
