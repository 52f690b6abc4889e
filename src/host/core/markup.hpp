#pragma once

#include <string>
#include <string_view>

namespace vitaloom {

// Text made safe inside XML or HTML, as element content or a double-quoted attribute value:
// &, <, > and " become entities.
std::string markup_escaped(std::string_view text);

}  // namespace vitaloom
