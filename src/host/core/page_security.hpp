#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace vitaloom {

// Where the page's build names the update host (see the README's build settings): an
// embedded file holding an https origin, or nothing when no update host is configured.
inline constexpr std::string_view update_origin_asset = "/update-origin.txt";

// The update host as a bare https origin ("https://host" or "https://host:port"), or
// nothing when `text` is empty or anything else: a path, a query, quotes, semicolons or
// white space inside could widen the policy below. `allow_http` also accepts plain http
// (a test's local server).
std::optional<std::string> parse_update_origin(std::string_view text, bool allow_http = false);

// The Content-Security-Policy sent with every response of the page's origin. The page may
// load only its own files, show images from itself, data: and blob: URLs, and talk to
// itself and the update host; no plugins, frames, form submissions or base changes. Inline
// styles stay allowed: the interface's components position popovers and panels with them.
std::string content_security_policy(const std::optional<std::string>& update_origin);

// The page's entry document with `policy` as its first element, a
// `<meta http-equiv="Content-Security-Policy">` at the top of its head: for an entry
// document handed to the engine from memory, which comes with no response headers. Fails
// when `html` has no head.
Result<std::string> with_policy_element(std::string_view html, std::string_view policy);

}  // namespace vitaloom
