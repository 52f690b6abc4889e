/*
 * Pins down, as plain string checks, how the page's content security policy is built and put in
 * place. An update address is first reduced to a bare origin or to nothing, that optional origin
 * then widens the policy's connect-src, and the finished policy text is written into the entry
 * document as a meta element. The tests share no state, so each stage can fail on its own.
 */
#include "core/page_security.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vitaloom {
namespace {

// The accepted origin appears verbatim inside the policy text, so a space, semicolon or asterisk
// let through here would add sources or directives of its own.
TEST(PageSecurity, UpdateOriginIsABareHttpsOriginOrNothing) {
  // Accepted text is normalised: the third row loses its surrounding whitespace, gets a lower-case
  // host and keeps port 8443. A lone trailing slash is dropped, but a real path such as /resume
  // rejects the whole value.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"https://updates.example.com", "https://updates.example.com"},
      {"https://updates.example.com/", "https://updates.example.com"},
      {" https://Updates.Example.com:8443\n", "https://updates.example.com:8443"},
      {"", std::nullopt},
      {"http://updates.example.com", std::nullopt},
      {"https://", std::nullopt},
      {"https://updates.example.com/resume", std::nullopt},
      {"https://a.example.com; script-src *", std::nullopt},
      {"https://a.example.com 'unsafe-inline'", std::nullopt},
      {"https://a.example.com:port", std::nullopt},
      {"https://*.example.com", std::nullopt},
      {"https://user@a.example.com", std::nullopt},
      {"https://a.example.com?x", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(parse_update_origin(text), expected) << text;
  }
  // A test's local server is plain http.
  EXPECT_EQ(parse_update_origin("http://127.0.0.1:8123", true), "http://127.0.0.1:8123");
  // The flag relaxes the scheme only; a path is still refused.
  EXPECT_EQ(parse_update_origin("http://127.0.0.1:8123/x", true), std::nullopt);
}

TEST(PageSecurity, PolicyAllowsOnlyThePageItsImagesAndTheUpdateHost) {
  const std::string without = content_security_policy(std::nullopt);
  // Where an entry ends in a semicolon, the match also proves that no further source follows in
  // that directive.
  for (const char* directive :
       {"default-src 'self'", "script-src 'self';", "img-src 'self' data: blob:;",
        "connect-src 'self';", "object-src 'none'", "frame-src 'none'", "frame-ancestors 'none'",
        "form-action 'none'", "base-uri 'none'"}) {
    EXPECT_NE(without.find(directive), std::string::npos) << directive;
  }
  EXPECT_EQ(without.find("unsafe-eval"), std::string::npos);
  EXPECT_EQ(without.find('*'), std::string::npos);

  const std::string with = content_security_policy("https://updates.example.com");
  EXPECT_NE(with.find("connect-src 'self' https://updates.example.com;"), std::string::npos);
}

TEST(PageSecurity, PolicyElementOpensTheEntryDocumentsHead) {
  const std::string meta =
      R"(<meta http-equiv="Content-Security-Policy" content="default-src 'self'">)";
  // The element must come directly after the head's start tag, since a meta policy does not govern
  // scripts that precede it.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"<!doctype html><html><head><title>V</title></head><body></body></html>",
       "<!doctype html><html><head>" + meta + "<title>V</title></head><body></body></html>"},
      {"<html><HEAD lang=\"en\">\n<script src=\"/a.js\"></script></HEAD></html>",
       "<html><HEAD lang=\"en\">" + meta + "\n<script src=\"/a.js\"></script></HEAD></html>"},
      // A <header> is not the head.
      {"<html><header></header><head></head></html>",
       "<html><header></header><head>" + meta + "</head></html>"},
  };
  for (const auto& [html, expected] : cases) {
    const auto document = with_policy_element(html, "default-src 'self'");
    // Stops the test before an empty optional is dereferenced below.
    ASSERT_TRUE(document) << html;
    EXPECT_EQ(*document, expected);
  }
  // The policy cannot end the attribute or the element.
  const auto quoted = with_policy_element("<head></head>", R"(a "b" <c> & d)");
  ASSERT_TRUE(quoted);
  EXPECT_EQ(
      *quoted,
      R"(<head><meta http-equiv="Content-Security-Policy" content="a &quot;b&quot; &lt;c&gt; &amp; d"></head>)");
  // An unfinished "<head" counts as headless too: without its closing bracket there is no place to
  // insert after.
  for (const char* headless : {"", "<html><body></body></html>", "<html><header>", "<head"}) {
    EXPECT_FALSE(with_policy_element(headless, "default-src 'self'")) << headless;
  }
}

}  // namespace
}  // namespace vitaloom
