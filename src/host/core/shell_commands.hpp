#pragma once

#include <filesystem>
#include <string>

#include "core/result.hpp"
#include "platform/desktop_shell.hpp"

namespace vitaloom {

// Opens an exported file with the default application of its type. The file must still
// exist (links followed).
Status open_exported_path(DesktopShell& shell, const std::filesystem::path& path);

// Shows an exported file selected in its folder; where the file manager cannot select
// it, the folder itself is opened.
Status reveal_exported_path(DesktopShell& shell, const std::filesystem::path& path);

// Opens a web address in the default browser. Only "https://" addresses are accepted.
Status open_external_url(DesktopShell& shell, const std::string& url);

}  // namespace vitaloom
