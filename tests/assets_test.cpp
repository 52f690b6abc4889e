#include "core/assets.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vitaloom {
namespace {

TEST(AssetTable, IsSortedAndEveryEntryDecompresses) {
  ASSERT_FALSE(asset_table.empty());
  for (std::size_t i = 0; i < asset_table.size(); ++i) {
    const auto& asset = asset_table[i];
    if (i > 0) {
      EXPECT_LT(asset_table[i - 1].path, asset.path);
    }
    EXPECT_EQ(asset.content_type, content_type_for(asset.path)) << asset.path;
    const auto bytes = decompress(asset);
    ASSERT_TRUE(bytes.has_value()) << asset.path << ": " << bytes.error();
    EXPECT_FALSE(bytes->empty()) << asset.path;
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
  for (const auto* path : {"/missing.js", "/assets", "", "/index.htm", "/logo.svg/"}) {
    EXPECT_EQ(find_asset(path), nullptr) << path;
  }
}

TEST(AssetRequests, MapToTablePaths) {
  struct Case {
    const char* request;
    const char* expected;
  };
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

TEST(AssetData, CorruptDataIsAnError) {
  const Asset broken{"/broken.js", "text/javascript", "not brotli at all"};
  EXPECT_FALSE(decompress(broken).has_value());
  const Asset truncated{"/empty.js", "text/javascript", ""};
  EXPECT_FALSE(decompress(truncated).has_value());
}

}  // namespace
}  // namespace vitaloom
