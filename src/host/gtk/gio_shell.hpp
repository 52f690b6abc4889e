#pragma once

#include "platform/desktop_shell.hpp"

namespace vitaloom::gtk {

// The desktop shell of a freedesktop session: default applications through GIO, the
// file manager through its org.freedesktop.FileManager1 D-Bus interface.
class GioShell final : public DesktopShell {
 protected:
  Status open_path_impl(const std::filesystem::path& path) override;
  Status open_uri_impl(const std::string& uri) override;
  Status show_item_impl(const std::filesystem::path& file) override;
};

}  // namespace vitaloom::gtk
