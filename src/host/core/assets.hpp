#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace vitaloom {

// One file of the page, stored Brotli-compressed in the executable.
struct Asset {
  std::string_view path;          // root-relative, such as "/index.html"
  std::string_view content_type;  // sent with the response
  std::string_view brotli;        // compressed bytes
  std::size_t size = 0;           // bytes once decompressed
};

// The generated table, sorted by path.
extern const std::span<const Asset> asset_table;

// Maps a request path to a table path: "/" is "/index.html"; a query or fragment is ignored.
std::string asset_path_for_request(std::string_view request_path);

// Looks a table path up (binary search: the table is sorted).
const Asset* find_asset(std::string_view path, std::span<const Asset> table = asset_table);

// Decompresses an entry in full; an entry that does not decompress to its recorded size is
// an error.
Result<std::string> decompress(const Asset& asset);

// The content type a file's name gives it.
std::string_view content_type_for(std::string_view path);

}  // namespace vitaloom
