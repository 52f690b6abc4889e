#pragma once

#include <nlohmann/json.hpp>

namespace vitaloom {
using Json = nlohmann::json;
}
