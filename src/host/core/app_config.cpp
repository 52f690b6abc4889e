#include "core/app_config.hpp"

#include <string_view>

namespace vitaloom {

LaunchOptions parse_launch_options(int argc, const char* const* argv) {
  LaunchOptions options;
  constexpr std::string_view dialog_flag = "--dialog-script=";
  constexpr std::string_view update_flag = "--test-update-origin=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--automation") {
      options.automation = true;
    } else if (argument.starts_with(dialog_flag)) {
      options.dialog_script = argument.substr(dialog_flag.size());
    } else if (argument.starts_with(update_flag)) {
      options.test_update_origin = argument.substr(update_flag.size());
    } else if (argument == "--static-page") {
      options.static_page = true;
    }
  }
  // Answering dialogs from a file, a test's update host and the benchmark's static page are
  // test facilities: never outside automation.
  if (!options.automation) {
    options.dialog_script = {};
    options.test_update_origin = {};
    options.static_page = false;
  }
  return options;
}

}  // namespace vitaloom
