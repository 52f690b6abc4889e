#pragma once

#include "core/app_config.hpp"

namespace vitaloom::gtk {

// Runs the application until its window closes; returns the process exit status.
int run_application(const AppConfig& config, const LaunchOptions& options);

}  // namespace vitaloom::gtk
