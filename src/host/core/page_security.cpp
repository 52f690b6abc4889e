/*
 * Turns configured text into an update origin, builds the page's Content-Security-Policy around
 * it, and can write a policy into an HTML head. The origin joins the policy's connect-src list as
 * it stands, with no escaping, so it must have been through parse_update_origin first. The
 * functions keep no state and report bad input through their return values: nothing for a refused
 * origin, a failure for a document without a head.
 */
#include "core/page_security.hpp"

#include <algorithm>
#include <cctype>

#include "core/markup.hpp"

namespace vitaloom {

namespace {

constexpr std::string_view https_prefix = "https://";
constexpr std::string_view http_prefix = "http://";

bool is_host_character(char c) {
  // std::isalnum is undefined for negative values, which a plain char can hold for non-ASCII
  // bytes.
  const auto byte = static_cast<unsigned char>(c);
  return std::isalnum(byte) != 0 || c == '-' || c == '.';
}

}  // namespace

std::optional<std::string> parse_update_origin(std::string_view text, bool allow_http) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) {
    text.remove_suffix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) {
    text.remove_prefix(1);
  }
  // Drops a single slash; a second one stays in the text and fails the checks below.
  if (text.ends_with('/')) text.remove_suffix(1);
  std::string_view prefix = https_prefix;
  if (allow_http && text.starts_with(http_prefix)) prefix = http_prefix;
  if (!text.starts_with(prefix)) return std::nullopt;
  std::string_view authority = text.substr(prefix.size());
  std::string_view host = authority;
  // Splits at the last colon: "host:8443" gives "host" and "8443". An earlier colon stays in the
  // host part and is refused there.
  if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    const std::string_view port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5 || !std::ranges::all_of(port, [](char c) {
          return std::isdigit(static_cast<unsigned char>(c)) != 0;
        })) {
      return std::nullopt;
    }
  }
  if (host.empty() || host.front() == '.' || host.front() == '-' ||
      !std::ranges::all_of(host, is_host_character)) {
    return std::nullopt;
  }
  std::string origin(text);
  std::ranges::transform(origin, origin.begin(), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  return origin;
}

std::string content_security_policy(const std::optional<std::string>& update_origin) {
  std::string connect = "connect-src 'self'";
  if (update_origin) connect += " " + *update_origin;
  return "default-src 'self'; "
         "script-src 'self'; "
         "style-src 'self' 'unsafe-inline'; "
         "img-src 'self' data: blob:; "
         "font-src 'self'; " +
         connect +
         "; "
         "media-src 'none'; "
         "object-src 'none'; "
         "frame-src 'none'; "
         "child-src 'none'; "
         "worker-src 'none'; "
         "manifest-src 'none'; "
         "frame-ancestors 'none'; "
         "form-action 'none'; "
         "base-uri 'none'";
}

Result<std::string> with_policy_element(std::string_view html, std::string_view policy) {
  // The head's start tag, in any case, with or without attributes ("<header" is no head).
  std::string lower(html);
  // Lower-cases byte for byte, so the length is unchanged and offsets found in the copy also fit
  // `html`.
  std::ranges::transform(lower, lower.begin(), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  std::size_t at = 0;
  while ((at = lower.find("<head", at)) != std::string::npos) {
    const char next = at + 5 < lower.size() ? lower[at + 5] : '\0';
    if (next == '>' || next == ' ' || next == '\t' || next == '\n' || next == '\r') break;
    at += 5;
  }
  // A failed search carries npos through, so the next check covers both a missing tag and an
  // unclosed one.
  const std::size_t open_end = at == std::string::npos ? at : lower.find('>', at);
  if (open_end == std::string::npos) return fail("The page's entry document has no head");
  std::string document(html.substr(0, open_end + 1));
  document += R"(<meta http-equiv="Content-Security-Policy" content=")";
  document += markup_escaped(policy);
  document += "\">";
  document += html.substr(open_end + 1);
  return document;
}

}  // namespace vitaloom
