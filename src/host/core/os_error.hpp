#pragma once

#include <string>

namespace vitaloom {

// The system's message for an errno value followed by " (os error N)", the form every
// system failure takes when it reaches the page.
std::string os_error_text(int error_number);

// The same for the calling thread's current errno.
std::string last_os_error_text();

}  // namespace vitaloom
