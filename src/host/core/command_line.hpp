#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/app_config.hpp"

namespace vitaloom {

// `vitaloom export INPUT -o OUTPUT [--template ID] [--theme ID] [--lang zh|en]`.
// Template, theme and language stay empty when not given: the document's own template and
// theme, and the application's starting language, apply.
struct ExportRequest {
  std::string input;
  std::string output;
  std::string template_id;
  std::string theme;
  std::string lang;
};

enum class CommandKind { run_app, export_pdf, help, version, usage_error };

struct CommandLine {
  CommandKind kind = CommandKind::run_app;
  ExportRequest request;  // for export_pdf
  std::string error;      // for usage_error: one line, without the program's name
};

// Reads the command line. Without a command word or option of its own it starts the
// application, which ignores what it does not know (the WebDriver server adds options).
CommandLine parse_command_line(int argc, const char* const* argv);

// What `--help` prints.
std::string usage_text();

// What `--version` prints: the product name and version.
std::string version_text(const Identity& identity);

// The exit statuses of the command-line modes.
inline constexpr int exit_ok = 0;
inline constexpr int exit_failure = 1;
inline constexpr int exit_usage = 2;

}  // namespace vitaloom
