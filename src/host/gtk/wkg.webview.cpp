/*
 * Shows the application's page in a WebKitGTK view and carries requests and answers between that
 * page and the dispatcher. A request starts as a DOM event in the page, is picked up by the relay
 * script in its separate script world, and reaches on_script_message, which checks where it came
 * from before dispatching it. The answer settles the relay's promise and goes back to the page as
 * another DOM event, while emit pushes host events the same way without a request. Packed assets
 * answer the page's own loads through serve_request. The signal handlers receive a raw `this`, so
 * the destructor disconnects them before it lets go of the view.
 */
#include "gtk/wkg.webview.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "core/assets.hpp"
#include "core/page_scripts.hpp"
#include "core/page_security.hpp"

namespace vitaloom::gtk {

namespace {

// The script world that alone can see the host's message handler. Only the relay below
// runs in it, and only in the top frame: iframes and the page's own scripts have no path
// to the host except through the bridge object's requests.
constexpr const char* bridge_world = "vitaloom-bridge";
// The signal detail in the constructor ("...::vitaloom") repeats this name as a literal; change
// both together or messages arrive without a handler. It is also pasted into the relay as a bare
// property name, so it must stay a valid JavaScript identifier.
constexpr const char* handler_name = "vitaloom";

std::string relay_script() {
  // The relay spreads the request first and sets origin and top after it, so fields of those names
  // sent by the page are overwritten: { id: 7, top: false } still leaves with the relay's own
  // value for top. The id comes back in both the success and the error answer, which lets the page
  // match answers that arrive out of order.
  std::string script = R"JS(
(() => {
  if (window.top !== window) return;
  const handler = window.webkit.messageHandlers.@HANDLER@;
  const REQUEST = @REQUEST@, RESPONSE = @RESPONSE@, HOST_EVENT = @HOST_EVENT@;
  const answer = (detail) => document.dispatchEvent(new CustomEvent(RESPONSE, { detail: JSON.stringify(detail) }));
  document.addEventListener(REQUEST, (event) => {
    if (typeof event.detail !== "string") return;
    let request;
    try { request = JSON.parse(event.detail); } catch { return; }
    const envelope = JSON.stringify({ ...request, origin: location.origin, top: window.top === window });
    handler.postMessage(envelope).then(
      (value) => answer({ id: request.id, ok: true, value: value === undefined ? null : value }),
      (error) => answer({ id: request.id, ok: false, error: error && error.message !== undefined ? String(error.message) : String(error) }));
  });
  window.__vitaloomEmit = (name, payload) =>
    document.dispatchEvent(new CustomEvent(HOST_EVENT, { detail: JSON.stringify({ name, payload }) }));
})();
)JS";
  // The search resumes behind the inserted value, so a value that contains its own marker is not
  // expanded again and the loop ends.
  const auto replace = [&script](std::string_view marker, const std::string& value) {
    for (auto at = script.find(marker); at != std::string::npos; at = script.find(marker, at)) {
      script.replace(at, marker.size(), value);
      at += value.size();
    }
  };
  replace("@HANDLER@", handler_name);
  // Dumping as JSON adds the quotes and escapes, which turns the event names into complete
  // JavaScript string literals. The handler name above goes in without quotes because it follows a
  // dot.
  replace("@REQUEST@", Json(page_scripts::request_event).dump());
  replace("@RESPONSE@", Json(page_scripts::response_event).dump());
  replace("@HOST_EVENT@", Json(page_scripts::host_event).dump());
  return script;
}

std::string origin_of(const char* uri) {
  if (uri == nullptr) return {};
  WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(uri);
  if (origin == nullptr) return {};
  GCharPtr text(webkit_security_origin_to_string(origin));
  webkit_security_origin_unref(origin);
  return text ? std::string(text.get()) : std::string();
}

// Settles the promise that the relay's postMessage returned: a value resolves it, an error rejects
// it with the message. The value is rebuilt from JSON text inside the given context, which
// therefore has to be still alive when a late answer comes.
void reply_with(WebKitScriptMessageReply* reply, JSCContext* context, const Result<Json>& outcome) {
  if (outcome) {
    const std::string json = outcome->dump();
    GObjectPtr<JSCValue> value = adopt(jsc_value_new_from_json(context, json.c_str()));
    webkit_script_message_reply_return_value(reply, value.get());
  } else {
    webkit_script_message_reply_return_error_message(reply, outcome.error().c_str());
  }
}

// The update host the page was built for, as the page's build recorded it.
std::optional<std::string> embedded_update_origin() {
  const Asset* asset = find_asset(update_origin_asset);
  // No recorded asset, or one that does not unpack, is not an error here: the policy is then built
  // without an update origin.
  if (asset == nullptr) return std::nullopt;
  const auto text = decompress(*asset);
  if (!text) return std::nullopt;
  return parse_update_origin(*text);
}

}  // namespace

// Only puts the path together and creates nothing. The constructor uses it for web storage and
// gtk/app.cpp for the drafts, so a change here moves both.
std::string profile_data_dir(const AppConfig& config) {
  const std::string identifier(config.identity.identifier);
  GCharPtr data_dir(g_build_filename(g_get_user_data_dir(), identifier.c_str(), nullptr));
  return data_dir.get();
}

// The policy is settled in the initializer list, before any load can ask for it. A test origin
// counts only together with automation, and only then may it be plain http; with automation off, a
// given test origin is ignored and the embedded one is used.
WebView::WebView(const AppConfig& config, const Dispatcher& dispatcher, bool automation,
                 bool ephemeral, std::string_view test_update_origin)
    : config_(config),
      dispatcher_(dispatcher),
      content_security_policy_(
          content_security_policy(automation && !test_update_origin.empty()
                                      ? parse_update_origin(test_update_origin, /*allow_http=*/true)
                                      : embedded_update_origin())) {
  // The profile (local storage and the like) lives in per-user folders named after the
  // application's identifier.
  const std::string identifier(config.identity.identifier);
  // Both folders matter only for a lasting profile; the ephemeral manager below gets neither path.
  const std::string data_dir = profile_data_dir(config);
  GCharPtr cache_dir(g_build_filename(g_get_user_cache_dir(), identifier.c_str(), nullptr));
  GObjectPtr<WebKitWebsiteDataManager> data_manager =
      ephemeral ? adopt(webkit_website_data_manager_new_ephemeral())
                : adopt(webkit_website_data_manager_new("base-data-directory", data_dir.c_str(),
                                                        "base-cache-directory", cache_dir.get(),
                                                        nullptr));
  // The context takes its data manager at construction and holds its own reference, so the local
  // handle may go at the end of the constructor.
  context_ = adopt(webkit_web_context_new_with_website_data_manager(data_manager.get()));
  // The document-browser model keeps a memory cache, so the portrait and logo that every
  // sheet repeats are fetched, unpacked and decoded once instead of once per sheet.
  webkit_web_context_set_cache_model(context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);

  const std::string scheme(config.page.scheme);
  // Has to happen before the first load, or addresses of this scheme would find no handler.
  webkit_web_context_register_uri_scheme(context_.get(), scheme.c_str(), &WebView::serve_request,
                                         this, nullptr);

  if (automation) {
    webkit_web_context_set_automation_allowed(context_.get(), TRUE);
    g_signal_connect(context_.get(), "automation-started",
                     G_CALLBACK(&WebView::on_automation_started), this);
  }

  content_manager_ = adopt(webkit_user_content_manager_new());
  const std::string bridge =
      page_scripts::bridge_script(std::string(config.window.label), automation);
  const std::string relay = relay_script();
  // Without a world name this script runs in the page's own world, the relay in the bridge world.
  // Both are injected at document start, before the page's scripts run, and the null lists leave
  // them unrestricted by address.
  WebKitUserScript* page_script =
      webkit_user_script_new(bridge.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  WebKitUserScript* relay_user_script = webkit_user_script_new_for_world(
      relay.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, bridge_world, nullptr, nullptr);
  // The relay must exist before the bridge object can send anything.
  webkit_user_content_manager_add_script(content_manager_.get(), relay_user_script);
  webkit_user_content_manager_add_script(content_manager_.get(), page_script);
  // The content manager holds references of its own, so ours can be dropped at once.
  webkit_user_script_unref(relay_user_script);
  webkit_user_script_unref(page_script);
  // Connected before the handler is registered, so no message can arrive while nobody listens.
  g_signal_connect(content_manager_.get(), "script-message-with-reply-received::vitaloom",
                   G_CALLBACK(&WebView::on_script_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(
      content_manager_.get(), handler_name, bridge_world);

  // Context, content manager and the automation flag can be set only while the view is being
  // constructed.
  view_ = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "user-content-manager",
      content_manager_.get(), "is-controlled-by-automation", automation ? TRUE : FALSE, nullptr));
  // Keep our own reference: the window drops its one when it is destroyed.
  g_object_ref_sink(view_);
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, automation ? TRUE : FALSE);
  // The page is static documents, no animation or video: painting it directly costs a
  // fraction of compositing it through GL, which on machines without a GPU driver runs in
  // software threads that compete with the page's own (measured: half the CPU per
  // keystroke; see scripts/bench-json-edit.mjs).
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // Only the variable's presence counts: VITALOOM_CONSOLE=0 switches the output on as well.
  if (g_getenv("VITALOOM_CONSOLE") != nullptr) {
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  }

  g_signal_connect(view_, "decide-policy", G_CALLBACK(&WebView::on_decide_policy), this);
  g_signal_connect(view_, "create", G_CALLBACK(&WebView::on_create), this);
  g_signal_connect(view_, "close", G_CALLBACK(&WebView::on_close), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(&WebView::on_load_changed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(&WebView::on_web_process_terminated),
                   this);
  for (const char* signal : {"button-press-event", "button-release-event", "motion-notify-event"}) {
    g_signal_connect(view_, signal, G_CALLBACK(&WebView::on_pointer), this);
  }
}

// Dropping our reference need not end the view, since a container may still hold one. Its handlers
// must go first, or a later signal would reach a WebView that no longer exists.
WebView::~WebView() {
  if (view_ != nullptr) {
    g_signal_handlers_disconnect_by_data(view_, this);
    g_object_unref(view_);
  }
  if (content_manager_) g_signal_handlers_disconnect_by_data(content_manager_.get(), this);
  if (context_) g_signal_handlers_disconnect_by_data(context_.get(), this);
}

// The query is appended to the entry address as it stands, so it brings its own question mark, as
// in "?mode=export" from the command-line export. If the entry asset is missing, or preparing it
// fails, the plain load at the end takes over and serve_request answers with the error.
void WebView::load_entry(const std::string& query) {
  const std::string entry = std::string(config_.page.entry) + query;
  // Handed over from memory with its address, the entry document is in the page at once
  // instead of some 10 ms into the navigation (a request to this process through the scheme
  // handler), and the page's first frame comes 3-7 ms sooner; the security policy its
  // response would carry goes into its head. Everything it loads still comes through the
  // scheme handler.
  if (const Asset* asset = find_asset(asset_path_for_request("/"))) {
    auto html = decompress(*asset);
    // A failed unpacking is passed on unchanged, so the one test below covers both steps.
    auto document = html ? with_policy_element(*html, content_security_policy_) : html;
    if (document) {
      // The entry address also becomes the view's address, which on_script_message compares with
      // the page's origin.
      webkit_web_view_load_html(view_, document->c_str(), entry.c_str());
      return;
    }
  }
  webkit_web_view_load_uri(view_, entry.c_str());
}

// Needs no asset, yet takes the entry address as its base, so it has the same origin as the real
// page.
void WebView::load_static_page() {
  constexpr const char* page =
      "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Vitaloom</title>"
      "</head><body><p>Vitaloom</p></body></html>";
  const std::string base(config_.page.entry);
  webkit_web_view_load_html(view_, page, base.c_str());
}

// Dumping both parts as JSON keeps quotes in them from ending the script early: emit("resized",
// nullptr) runs window.__vitaloomEmit("resized", null). While the relay is not in place, the &&
// guard drops the event; nothing is queued for later.
void WebView::emit(const std::string& event, const Json& payload) {
  const std::string script = "window.__vitaloomEmit && window.__vitaloomEmit(" +
                             Json(event).dump() + ", " + payload.dump() + ");";
  compat::run_script_in_world(view_, script.c_str(), bridge_world);
}

bool WebView::is_own_origin(const char* uri) const { return origin_of(uri) == config_.page.origin; }

// Answers every request, failed ones included: 200 with the asset, 404 for a foreign origin or an
// unknown path, 500 for an asset that does not unpack.
void WebView::serve_request(WebKitURISchemeRequest* request, gpointer self) {
  auto* web_view = static_cast<WebView*>(self);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  const Asset* asset = nullptr;
  if (web_view->is_own_origin(uri) && path != nullptr) {
    asset = find_asset(asset_path_for_request(path));
  }

  Result<std::string> body = fail("Not found");
  if (asset != nullptr) body = decompress(*asset);
  const int status = asset == nullptr ? 404 : (body ? 200 : 500);
  // Moving the text out leaves `body` itself in its success state, so the content type below is
  // still chosen correctly.
  std::string bytes = body ? std::move(*body) : body.error();
  const std::string content_type =
      body ? std::string(asset->content_type) : std::string("text/plain");

  // The bytes refer to the string's buffer without copying it, and WebKit reads them after this
  // function has returned. The string therefore lives on the heap and is deleted with the last
  // reference to the bytes; the stream holds one, so ours can go right away.
  auto* owned = new std::string(std::move(bytes));
  const auto size = owned->size();
  GBytes* data = g_bytes_new_with_free_func(
      owned->data(), size, [](gpointer string) { delete static_cast<std::string*>(string); },
      owned);
  GObjectPtr<GInputStream> stream = adopt(g_memory_input_stream_new_from_bytes(data));
  g_bytes_unref(data);
  GObjectPtr<WebKitURISchemeResponse> response =
      adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status),
                                        status == 200   ? "OK"
                                        : status == 404 ? "Not Found"
                                                        : "Internal Server Error");
  webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
  // The engine does not turn the content type into a header by itself; fetch() reads it.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", content_type.c_str());
  soup_message_headers_replace(headers, "Content-Security-Policy",
                               web_view->content_security_policy_.c_str());
  soup_message_headers_replace(headers, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// Every refusal is answered before returning, because the relay's promise would otherwise stay
// open. TRUE tells WebKit that the reply is taken care of, now or later.
gboolean WebView::on_script_message(WebKitUserContentManager*, JSCValue* message,
                                    WebKitScriptMessageReply* reply, gpointer self) {
  auto* web_view = static_cast<WebView*>(self);
  JSCContext* context = jsc_value_get_context(message);

  Result<Json> parsed = fail("Malformed request");
  if (jsc_value_is_string(message)) {
    GCharPtr text(jsc_value_to_string(message));
    // With exceptions switched off, bad text gives a discarded value instead of a throw, which
    // must not pass through WebKit's C callbacks.
    Json json = Json::parse(text.get(), nullptr, false);
    if (!json.is_discarded()) parsed = std::move(json);
  }
  if (!parsed) {
    reply_with(reply, context, fail(parsed.error()));
    return TRUE;
  }
  // The relay reports where the request came from; the view must still be on our page.
  const auto origin = parsed->value("origin", std::string());
  // Both lookups need a JSON object, and the relay's spread makes one of whatever the page sent: a
  // bare 7 arrives as just origin and top. Missing fields fall back to values that count against
  // the request.
  const bool top = parsed->value("top", false);
  if (origin != web_view->config_.page.origin || !top ||
      !web_view->is_own_origin(webkit_web_view_get_uri(web_view->view_))) {
    reply_with(reply, context, fail("Request refused: not from the application's page"));
    return TRUE;
  }
  auto request = Dispatcher::parse_request(*parsed);
  if (!request) {
    reply_with(reply, context, fail(request.error()));
    return TRUE;
  }

  // The answer may come later (dialogs, the clipboard): keep the reply and its context.
  struct Pending {
    // WebKit lends both objects only for the duration of the signal, so each gets a reference
    // here.
    Pending(WebKitScriptMessageReply* held, JSCContext* js)
        : reply(webkit_script_message_reply_ref(held)), context(retain(js)) {}
    ~Pending() { webkit_script_message_reply_unref(reply); }
    // A copy would release the same reply twice.
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    WebKitScriptMessageReply* reply;
    GObjectPtr<JSCContext> context;
  };
  auto pending = std::make_shared<Pending>(reply, context);
  // Copies of this callback share one Pending, and the last to go releases the reply. The outcome
  // has to arrive on the UI thread, since reply_with touches WebKit objects; the file worker in
  // gtk/app.cpp posts it there for that reason.
  web_view->dispatcher_.dispatch(*request, Reply([pending](Result<Json> outcome) {
    reply_with(pending->reply, pending->context.get(), outcome);
  }));
  return TRUE;
}

gboolean WebView::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self) {
  auto* web_view = static_cast<WebView*>(self);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      // External links reach the browser only through open_external_url.
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(navigation);
      WebKitURIRequest* request = webkit_navigation_action_get_request(action);
      const char* uri = webkit_uri_request_get_uri(request);
      const std::string_view text = uri != nullptr ? uri : "";
      // about:blank and srcdoc frames stay inside the page; everything else must be ours.
      if (text == "about:blank" || text == "about:srcdoc" || web_view->is_own_origin(uri)) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    // Response decisions, for instance, keep WebKit's default treatment.
    default:
      return FALSE;
  }
}

GtkWidget* WebView::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;  // no new windows
}

// Reached when the page closes itself. The handler decides what that means: the application
// destroys its window, the command-line export ends with an error.
void WebView::on_close(WebKitWebView*, gpointer self) {
  auto* web_view = static_cast<WebView*>(self);
  if (web_view->close_requested_) web_view->close_requested_();
}

// Only the start is passed on, so state belonging to the previous page, such as its hold on close
// requests, is reset before the new page's scripts can set it again.
void WebView::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* web_view = static_cast<WebView*>(self);
  if (event == WEBKIT_LOAD_STARTED && web_view->load_started_) web_view->load_started_();
}

// The text is a sentence that handlers print or extend, as in "The web process crashed; loading
// the page again". The view itself survives, so a handler may load the entry into it again.
void WebView::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                        gpointer self) {
  auto* web_view = static_cast<WebView*>(self);
  const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED ? "crashed"
                    : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                        ? "exceeded its memory limit"
                        : "was terminated";
  if (web_view->web_process_lost_)
    web_view->web_process_lost_(std::string("The web process ") + why);
}

// Only observes: FALSE lets the event travel on to WebKit, while TRUE would swallow the page's
// clicks and pointer moves.
gboolean WebView::on_pointer(GtkWidget*, GdkEvent* event, gpointer self) {
  auto* web_view = static_cast<WebView*>(self);
  if (web_view->pointer_event_) web_view->pointer_event_(event);
  return FALSE;
}

void WebView::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                    gpointer self) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "Vitaloom");
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // The session first exists at this point, so its signal cannot be connected in the constructor.
  g_signal_connect(session, "create-web-view", G_CALLBACK(&WebView::on_automation_create_view),
                   self);
}

// Hands out the existing view instead of a new one, so automation drives the very page in the
// window. WebKit expects a view marked as controlled by automation, which the constructor has seen
// to.
WebKitWebView* WebView::on_automation_create_view(WebKitAutomationSession*, gpointer self) {
  return static_cast<WebView*>(self)->view_;
}

}  // namespace vitaloom::gtk
