#pragma once

// The one place for version checks against the web engine and toolkit.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#if !WEBKIT_CHECK_VERSION(2, 40, 0)
#error "Vitaloom needs WebKitGTK 2.40 or newer (script message replies and script worlds)"
#endif

namespace vitaloom::gtk::compat {

// Runs a script in a named script world of the main frame, without waiting for a result.
inline void run_script_in_world(WebKitWebView* view, const char* script, const char* world) {
  webkit_web_view_evaluate_javascript(view, script, -1, world, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace vitaloom::gtk::compat
