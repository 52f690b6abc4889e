#pragma once

#include "core/app_config.hpp"
#include "core/command_line.hpp"

namespace vitaloom::gtk {

// `vitaloom export`: prints the document through the application's own page and PDF export
// command in a window that is never shown, with storage that lives only in memory. Returns
// the exit status; on failure one line on standard error says why and no file is written.
int run_export(const AppConfig& config, const ExportRequest& request);

}  // namespace vitaloom::gtk
