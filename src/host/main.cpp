/*
 * Turns the command line into one action and an exit code: help and version go to standard output,
 * a usage error goes to standard error, an export returns its own result, and everything else
 * starts the application.
 */
#include <cstdio>

#include "core/app_config.hpp"
#include "core/command_line.hpp"
#include "gtk/app.hpp"
#include "gtk/cli_export.hpp"

int main(int argc, char** argv) {
  const vitaloom::AppConfig config;
  const auto command = vitaloom::parse_command_line(argc, argv);
  switch (command.kind) {
    case vitaloom::CommandKind::help:
      std::fputs(vitaloom::usage_text().c_str(), stdout);
      return vitaloom::exit_ok;
    case vitaloom::CommandKind::version:
      std::fputs(vitaloom::version_text(config.identity).c_str(), stdout);
      return vitaloom::exit_ok;
    case vitaloom::CommandKind::usage_error:
      std::fprintf(stderr, "vitaloom: %s (see vitaloom --help)\n", command.error.c_str());
      return vitaloom::exit_usage;
    case vitaloom::CommandKind::export_pdf:
      return vitaloom::gtk::run_export(config, command.request);
    // Only this kind leaves the switch, so launch options are read for an application start alone.
    case vitaloom::CommandKind::run_app:
      break;
  }
  const auto options = vitaloom::parse_launch_options(argc, argv);
  return vitaloom::gtk::run_application(config, options);
}
