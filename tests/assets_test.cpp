/*
 * Checks the embedded asset table and the functions around it. A request passes through
 * asset_path_for_request to become a table path, find_asset looks that path up, and decompress
 * unpacks the entry's Brotli data. The table tests run on the embedded assets themselves, while
 * the decompression test packs its own text so that it can damage the result.
 */
#include "core/assets.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vitaloom {
namespace {

TEST(AssetTable, IsSortedAndEveryEntryDecompresses) {
  ASSERT_FALSE(asset_table.empty());
  for (std::size_t i = 0; i < asset_table.size(); ++i) {
    const auto& asset = asset_table[i];
    // The order is strict, so a duplicate path fails just as a misplaced one does. The first entry
    // has no predecessor to compare with.
    if (i > 0) {
      EXPECT_LT(asset_table[i - 1].path, asset.path);
    }
    EXPECT_EQ(asset.content_type, content_type_for(asset.path)) << asset.path;
    const auto bytes = decompress(asset);
    ASSERT_TRUE(bytes.has_value()) << asset.path << ": " << bytes.error();
    EXPECT_FALSE(bytes->empty()) << asset.path;
    EXPECT_EQ(bytes->size(), asset.size) << asset.path;
  }
}

TEST(AssetTable, ServesTheEntryDocumentAndTheLogo) {
  const auto* index = find_asset(asset_path_for_request("/"));
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->content_type, "text/html");
  const auto html = decompress(*index);
  ASSERT_TRUE(html.has_value());
  EXPECT_NE(html->find("<title>Vitaloom</title>"), std::string::npos);
  EXPECT_NE(html->find("<div id=\"root\"></div>"), std::string::npos);

  const auto* logo = find_asset("/logo.svg");
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->content_type, "image/svg+xml");
}

TEST(AssetTable, UnknownPathsAreNotFound) {
  // Lookup is exact: the empty path finds nothing here, although as a request it maps to
  // /index.html, and a trailing slash is not forgiven.
  for (const auto* path : {"/missing.js", "/assets", "", "/index.htm", "/logo.svg/"}) {
    EXPECT_EQ(find_asset(path), nullptr) << path;
  }
}

TEST(AssetRequests, MapToTablePaths) {
  struct Case {
    const char* request;
    const char* expected;
  };
  // The query and fragment are dropped, and an empty path or a bare slash stands for the entry
  // page, so /?x=1 ends up as /index.html.
  for (const auto& [request, expected] :
       {Case{"/", "/index.html"}, Case{"", "/index.html"}, Case{"/?x=1", "/index.html"},
        Case{"/logo.svg?v=2", "/logo.svg"}, Case{"/a/b.js#frag", "/a/b.js"}}) {
    EXPECT_EQ(asset_path_for_request(request), expected) << request;
  }
}

TEST(ContentTypes, FollowTheFileKind) {
  struct Case {
    const char* path;
    const char* type;
  };
  for (const auto& [path, type] :
       {Case{"/index.html", "text/html"}, Case{"/assets/a.js", "text/javascript"},
        Case{"/assets/a.css", "text/css"}, Case{"/resume/resume.zh.json", "application/json"},
        Case{"/logo.svg", "image/svg+xml"}, Case{"/resume/uifaces-avatar.jpg", "image/jpeg"},
        Case{"/assets/inter.woff2", "font/woff2"}, Case{"/x.bin", "application/octet-stream"}}) {
    EXPECT_EQ(content_type_for(path), type) << path;
  }
}

std::string brotli_of(const std::string& text) {
  std::string output(BrotliEncoderMaxCompressedSize(text.size()), '\0');
  // Goes in as the buffer's capacity and comes back as the number of bytes written, to which the
  // string is then cut.
  auto size = output.size();
  EXPECT_TRUE(BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW,
                                    BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                                    reinterpret_cast<std::uint8_t*>(output.data())));
  output.resize(size);
  return output;
}

TEST(AssetData, DecompressesToTheRecordedSizeOnly) {
  const std::string text = "<svg>" + std::string(5000, 'x') + "</svg>";
  const std::string packed = brotli_of(text);
  const auto whole = decompress(Asset{"/a.svg", "image/svg+xml", packed, text.size()});
  ASSERT_TRUE(whole.has_value()) << whole.error();
  EXPECT_EQ(*whole, text);

  struct Case {
    const char* what;
    std::string brotli;
    std::size_t size;
  };
  // The text is 5011 bytes long, so the intact stream is refused when 5010 or 5012 is recorded.
  // The first case records 17, the length of its own raw bytes, so it can fail only for not being
  // Brotli. Empty data fails even with a recorded size of 0.
  for (const auto& [what, brotli, size] : {
           Case{"not Brotli", "not brotli at all", 17},
           Case{"empty", "", 0},
           Case{"cut short", packed.substr(0, packed.size() / 2), text.size()},
           Case{"recorded too small", packed, text.size() - 1},
           Case{"recorded too large", packed, text.size() + 1},
       }) {
    const auto result = decompress(Asset{"/a.svg", "image/svg+xml", brotli, size});
    EXPECT_FALSE(result.has_value()) << what;
  }
}

}  // namespace
}  // namespace vitaloom
