#pragma once

#include "core/dispatch.hpp"
#include "platform/desktop_shell.hpp"

namespace vitaloom {

// Registers the file and shell commands of the page: read_resume_file, write_resume_file,
// open_exported_path, reveal_exported_path and open_external_url. `shell` must outlive
// `dispatcher`.
void register_file_commands(Dispatcher& dispatcher, DesktopShell& shell);

}  // namespace vitaloom
