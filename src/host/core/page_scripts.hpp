#pragma once

#include <string>

namespace vitaloom::page_scripts {

// DOM event names that carry requests, answers and host events between the page's
// bridge object and the engine-specific relay. Details are JSON strings so they cross
// script worlds unchanged.
inline constexpr const char* request_event = "vitaloom:request";
inline constexpr const char* response_event = "vitaloom:response";
inline constexpr const char* host_event = "vitaloom:host-event";

// Attribute that marks the page's drag regions.
inline constexpr const char* drag_region_attribute = "data-vitaloom-drag-region";

// Runs in the page's own world before its scripts: defines the bridge object and the
// drag-region handler. `automation` tells the page that a test drives it.
std::string bridge_script(const std::string& window_label, bool automation);

}  // namespace vitaloom::page_scripts
