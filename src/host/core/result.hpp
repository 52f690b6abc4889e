#pragma once

#include <expected>
#include <string>

namespace vitaloom {

// Fallible host calls return a value or the error text that reaches the page unchanged.
template <class T>
using Result = std::expected<T, std::string>;

using Status = Result<void>;

inline std::unexpected<std::string> fail(std::string message) {
  return std::unexpected<std::string>(std::move(message));
}

}  // namespace vitaloom
