#pragma once

#include <string_view>

#include "build_config.hpp"

namespace vitaloom {

struct Identity {
  std::string_view product_name = "Vitaloom";
  std::string_view version = build::version;
  std::string_view identifier = build::app_id;
  std::string_view company = "quorvane";
};

struct WindowSettings {
  std::string_view label = "main";
  std::string_view title = "Vitaloom";
  bool maximized = true;
  int width = 800;  // logical pixels, the size when restored
  int height = 600;
  bool decorations = false;
  bool resizable = true;
  bool visible = true;
  bool focus = true;
};

// The page's private origin: a scheme of our own with a host.
struct PageOrigin {
  std::string_view scheme = "app";
  std::string_view host = "localhost";
  std::string_view origin = "app://localhost";
  std::string_view entry = "app://localhost/";
};

struct AppConfig {
  Identity identity;
  WindowSettings window;
  PageOrigin page;
};

// Options the process accepts; everything else on the command line is ignored.
struct LaunchOptions {
  bool automation = false;         // passed by the WebDriver server
  std::string_view dialog_script;  // honoured only with automation, see README
  bool static_page = false;        // benchmark baseline, honoured only with automation
  // An update host a test serves, allowed by the page's security policy; automation only.
  std::string_view test_update_origin;
};

LaunchOptions parse_launch_options(int argc, const char* const* argv);

}  // namespace vitaloom
