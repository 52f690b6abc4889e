#pragma once

#include <string>
#include <string_view>

#include "core/json.hpp"
#include "core/result.hpp"

namespace vitaloom {

// Reads the string argument `name` of `command`; a missing or non-string value is an
// argument error naming both, and the command does not run.
Result<std::string> string_argument(const Json& args, std::string_view command,
                                    std::string_view name);

}  // namespace vitaloom
