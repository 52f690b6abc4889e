/*
 * Serves the page's files from a table of compressed entries. A request path is first turned into
 * a table path, find_asset then looks up its entry, and decompress unpacks that entry into a
 * string. Nothing is cached here, so each decompress call does the whole work again.
 */
#include "core/assets.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace vitaloom {

std::string asset_path_for_request(std::string_view request_path) {
  // Cutting comes before the root check, so "/?x=1" becomes "/" and then "/index.html".
  if (const auto cut = request_path.find_first_of("?#"); cut != std::string_view::npos) {
    request_path = request_path.substr(0, cut);
  }
  if (request_path.empty() || request_path == "/") return "/index.html";
  return std::string(request_path);
}

const Asset* find_asset(std::string_view path, std::span<const Asset> table) {
  // lower_bound gives the first entry not less than the path, which may be a different file or the
  // end; hence the check below.
  const auto found = std::lower_bound(
      table.begin(), table.end(), path,
      [](const Asset& asset, std::string_view wanted) { return asset.path < wanted; });
  if (found == table.end() || found->path != path) return nullptr;
  return &*found;
}

Result<std::string> decompress(const Asset& asset) {
  // With the size known, one call decodes straight into the final buffer: several times
  // faster than growing a string chunk by chunk (the page's script is unpacked on the UI
  // thread while the page waits for it).
  auto result = BROTLI_DECODER_RESULT_ERROR;
  std::size_t decoded = 0;
  std::string output;
  output.resize_and_overwrite(asset.size, [&](char* data, std::size_t size) {
    // decoded goes in as the buffer's capacity and comes back as the number of bytes written.
    decoded = size;
    result = BrotliDecoderDecompress(asset.brotli.size(),
                                     reinterpret_cast<const std::uint8_t*>(asset.brotli.data()),
                                     &decoded, reinterpret_cast<std::uint8_t*>(data));
    // This becomes the string's length, so a failed decode leaves no half-written bytes in it.
    return result == BROTLI_DECODER_RESULT_SUCCESS ? decoded : 0;
  });
  if (result == BROTLI_DECODER_RESULT_SUCCESS && decoded == asset.size) return output;
  const std::string path(asset.path);
  switch (result) {
    case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
      return fail("Truncated asset " + path);
    case BROTLI_DECODER_RESULT_SUCCESS:
    case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
      return fail("Asset " + path + " does not have its recorded size");
    default:
      return fail("Corrupt asset " + path);
  }
}

std::string_view content_type_for(std::string_view path) {
  struct Kind {
    std::string_view suffix;
    std::string_view type;
  };
  static constexpr std::array kinds{
      Kind{".html", "text/html"},        Kind{".js", "text/javascript"},
      Kind{".mjs", "text/javascript"},   Kind{".css", "text/css"},
      Kind{".json", "application/json"}, Kind{".svg", "image/svg+xml"},
      Kind{".jpg", "image/jpeg"},        Kind{".jpeg", "image/jpeg"},
      Kind{".png", "image/png"},         Kind{".woff2", "font/woff2"},
      Kind{".woff", "font/woff"},        Kind{".txt", "text/plain"},
  };
  // The match is case-sensitive: "a.png" is image/png, but "a.PNG" falls through to the generic
  // type.
  for (const auto& kind : kinds) {
    if (path.ends_with(kind.suffix)) return kind.type;
  }
  return "application/octet-stream";
}

}  // namespace vitaloom
