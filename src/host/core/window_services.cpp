/*
 * Connects the page's named requests to the native window. Handlers that take arguments check them
 * first and turn a bad one into error text, so a malformed request does not reach the window.
 * Dialogs and clipboard reads finish later, so they are registered with add_async and answer
 * through a copied Reply; the other handlers return their result directly. All of them refer to
 * the window without owning it.
 */
#include "core/window_services.hpp"

#include "core/arguments.hpp"

namespace vitaloom {

Result<FileDialogOptions> parse_dialog_options(const Json& args) {
  FileDialogOptions options;
  const auto found = args.find("options");
  // Missing or null options mean the defaults, not an error; the three keys below treat null the
  // same way.
  if (found == args.end() || found->is_null()) return options;
  if (!found->is_object()) return fail("dialog options must be an object");
  const Json& raw = *found;

  if (const auto multiple = raw.find("multiple"); multiple != raw.end() && !multiple->is_null()) {
    if (!multiple->is_boolean()) return fail("dialog option `multiple` must be a boolean");
    options.multiple = multiple->get<bool>();
  }
  if (const auto path = raw.find("defaultPath"); path != raw.end() && !path->is_null()) {
    if (!path->is_string()) return fail("dialog option `defaultPath` must be a string");
    options.default_path = path->get<std::string>();
  }
  if (const auto filters = raw.find("filters"); filters != raw.end() && !filters->is_null()) {
    if (!filters->is_array()) return fail("dialog option `filters` must be a list");
    for (const auto& filter : *filters) {
      // For an entry that is not an object both iterators become end(), and the condition below
      // tests is_object() first, so neither is dereferenced.
      const auto name = filter.is_object() ? filter.find("name") : filter.end();
      const auto extensions = filter.is_object() ? filter.find("extensions") : filter.end();
      if (!filter.is_object() || name == filter.end() || !name->is_string() ||
          extensions == filter.end() || !extensions->is_array()) {
        return fail("each dialog filter needs a `name` and a list of `extensions`");
      }
      // An empty extension list is accepted and gives a filter with a name and no patterns.
      DialogFilter parsed{name->get<std::string>(), {}};
      for (const auto& extension : *extensions) {
        if (!extension.is_string()) return fail("filter extensions must be strings");
        parsed.extensions.push_back(extension.get<std::string>());
      }
      options.filters.push_back(std::move(parsed));
    }
  }
  return options;
}

namespace {

// A dialog that ended without a choice reaches the page as null, a chosen file as its path string.
Json dialog_result(const std::optional<std::string>& path) {
  return path ? Json(*path) : Json(nullptr);
}

// Window operations name the window they act on; only the page's own window exists.
Status check_label(const Json& args, const char* request) {
  // A request without a label, or with a null one, means the page's own window.
  const auto found = args.find("label");
  if (found == args.end() || found->is_null()) return {};
  if (!found->is_string() || found->get<std::string>() != main_window_label) {
    return fail(std::string(request) + ": no window with that label");
  }
  return {};
}

}  // namespace

void register_window_services(Dispatcher& dispatcher, NativeWindow& window) {
  // This helper runs only during registration, so it may capture by reference. The handler it
  // registers stays behind after this function returns, so that one copies `save` and refers only
  // to the window.
  const auto add_dialog = [&](const char* name, bool save) {
    dispatcher.add_async(name, [&window, save](const Json& args, const Reply& reply) {
      auto options = parse_dialog_options(args);
      if (!options) {
        reply(fail(options.error()));
        return;
      }
      // A native dialog answers after this handler has returned, so the callback holds its own
      // copy of `reply` and nothing else from here.
      auto done = [reply](DialogOutcome outcome) {
        if (outcome) {
          reply(dialog_result(*outcome));
        } else {
          reply(fail(outcome.error()));
        }
      };
      if (save) {
        window.show_save_dialog(*options, std::move(done));
      } else {
        window.show_open_dialog(*options, std::move(done));
      }
    });
  };
  add_dialog("dialog.open", false);
  add_dialog("dialog.save", true);

  dispatcher.add_async("clipboard.read_text", [&window](const Json&, const Reply& reply) {
    // The text can arrive after this handler has returned, hence the copied `reply`.
    window.read_clipboard_text([reply](Result<std::string> text) {
      if (text) {
        reply(Json(*text));
      } else {
        reply(fail(text.error()));
      }
    });
  });
  dispatcher.add("clipboard.write_text", [&window](const Json& args) -> Result<Json> {
    auto text = string_argument(args, "clipboard.write_text", "text");
    if (!text) return fail(text.error());
    window.write_clipboard_text(*text);
    // Becomes a JSON null: success with no value to report.
    return nullptr;
  });

  // The handler stores `name` as a bare pointer for its error text, so names passed here must live
  // as long as the dispatcher, as string literals do.
  const auto add_window_call = [&](const char* name, void (NativeWindow::*operation)()) {
    dispatcher.add(name, [&window, name, operation](const Json& args) -> Result<Json> {
      if (auto checked = check_label(args, name); !checked) return fail(checked.error());
      (window.*operation)();
      return nullptr;
    });
  };
  add_window_call("window.minimize", &NativeWindow::minimize);
  add_window_call("window.toggle_maximize", &NativeWindow::toggle_maximize);
  add_window_call("window.close", &NativeWindow::close);
  add_window_call("window.start_drag", &NativeWindow::start_drag);
  // The page answers the system's close requests itself (it asks about unsaved changes).
  dispatcher.add("window.intercept_close", [&window](const Json& args) -> Result<Json> {
    if (auto checked = check_label(args, "window.intercept_close"); !checked) {
      return fail(checked.error());
    }
    const auto enabled = args.find("enabled");
    // Unlike the label, `enabled` has no default: when it is missing or null the request fails and
    // the guard keeps its setting.
    if (enabled == args.end() || !enabled->is_boolean()) {
      return fail("window.intercept_close: argument `enabled` must be a boolean");
    }
    // GtkMainWindow::on_delete asks this guard where a close request goes. The application
    // switches interception off whenever a page load starts, so a freshly loaded page has to send
    // this request again.
    window.close_guard().set_intercept(enabled->get<bool>());
    return nullptr;
  });
  dispatcher.add("window.close_request_seen", [&window](const Json& args) -> Result<Json> {
    if (auto checked = check_label(args, "window.close_request_seen"); !checked) {
      return fail(checked.error());
    }
    window.close_guard().seen();
    return nullptr;
  });
  dispatcher.add("window.is_maximized", [&window](const Json& args) -> Result<Json> {
    if (auto checked = check_label(args, "window.is_maximized"); !checked) {
      return fail(checked.error());
    }
    return window.is_maximized();
  });
}

}  // namespace vitaloom
