#include "core/app_config.hpp"
#include "gtk/app.hpp"

int main(int argc, char** argv) {
  const vitaloom::AppConfig config;
  const auto options = vitaloom::parse_launch_options(argc, argv);
  return vitaloom::gtk::run_application(config, options);
}
