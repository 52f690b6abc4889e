#include "core/assets.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <memory>

namespace vitaloom {

std::string asset_path_for_request(std::string_view request_path) {
  if (const auto cut = request_path.find_first_of("?#"); cut != std::string_view::npos) {
    request_path = request_path.substr(0, cut);
  }
  if (request_path.empty() || request_path == "/") return "/index.html";
  return std::string(request_path);
}

const Asset* find_asset(std::string_view path, std::span<const Asset> table) {
  const auto found = std::lower_bound(
      table.begin(), table.end(), path,
      [](const Asset& asset, std::string_view wanted) { return asset.path < wanted; });
  if (found == table.end() || found->path != path) return nullptr;
  return &*found;
}

Result<std::string> decompress(const Asset& asset) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return fail("Cannot create a Brotli decoder");

  std::string output;
  std::array<std::uint8_t, 1 << 16> chunk{};
  auto available_in = asset.brotli.size();
  const auto* next_in = reinterpret_cast<const std::uint8_t*>(asset.brotli.data());
  for (;;) {
    auto available_out = chunk.size();
    auto* next_out = chunk.data();
    const auto status = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in,
                                                      &available_out, &next_out, nullptr);
    output.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - available_out);
    if (status == BROTLI_DECODER_RESULT_SUCCESS) return output;
    if (status == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
    if (status == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) {
      return fail("Truncated asset " + std::string(asset.path));
    }
    return fail("Corrupt asset " + std::string(asset.path) + ": " +
                BrotliDecoderErrorString(BrotliDecoderGetErrorCode(decoder.get())));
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
  for (const auto& kind : kinds) {
    if (path.ends_with(kind.suffix)) return kind.type;
  }
  return "application/octet-stream";
}

}  // namespace vitaloom
