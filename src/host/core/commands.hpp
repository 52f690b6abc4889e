#pragma once

#include <functional>

#include "core/dispatch.hpp"
#include "platform/desktop_shell.hpp"

namespace vitaloom {

// Runs a command's file work away from the UI thread and settles `reply` with its outcome
// back on the UI thread. The default runs the work at once on the calling thread.
using FileWork = std::function<Result<Json>()>;
using FileWorkRunner = std::function<void(FileWork work, Reply reply)>;

// Registers the file and shell commands of the page: read_resume_file, write_resume_file,
// open_exported_path, reveal_exported_path and open_external_url. Reading and writing go
// through `run_file_work`. `shell` must outlive `dispatcher`.
void register_file_commands(Dispatcher& dispatcher, DesktopShell& shell,
                            FileWorkRunner run_file_work = {});

}  // namespace vitaloom
