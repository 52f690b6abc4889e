#pragma once

#include <functional>
#include <string>

#include "core/app_config.hpp"
#include "core/dispatch.hpp"
#include "gtk/compat.hpp"
#include "gtk/handles.hpp"

namespace vitaloom::gtk {

// The WebKitGTK web view: serves the embedded page from our private origin, carries the
// request bridge, and keeps the view on that origin.
// The per-user folder that holds the web view's profile (local storage, the draft).
std::string profile_data_dir(const AppConfig& config);

class WebView {
 public:
  // An ephemeral view keeps its storage in memory: nothing of the user's profile is read
  // or written (the command-line export). `test_update_origin` (automation only) joins the
  // update host in the security policy.
  WebView(const AppConfig& config, const Dispatcher& dispatcher, bool automation,
          bool ephemeral = false, std::string_view test_update_origin = {});
  ~WebView();
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  [[nodiscard]] GtkWidget* widget() const { return GTK_WIDGET(view_); }
  [[nodiscard]] WebKitWebView* view() const { return view_; }

  // Loads the entry page; `query` ("?mode=export") selects what the page does.
  void load_entry(const std::string& query = {});
  // A minimal static page instead of the application: the start-up benchmark's baseline.
  void load_static_page();

  // Delivers a host event to the page's listeners.
  void emit(const std::string& event, const Json& payload);

  // The web engine asked to close the view (a WebDriver session ended, window.close()).
  void on_close_requested(std::function<void()> handler) { close_requested_ = std::move(handler); }
  // A new page starts loading into the view (the first load, or a reload).
  void on_load_started(std::function<void()> handler) { load_started_ = std::move(handler); }
  // The page's web process has gone (crashed, over its memory limit, killed); the text says
  // how. The view stays and can load the page again.
  void on_web_process_lost(std::function<void(const std::string&)> handler) {
    web_process_lost_ = std::move(handler);
  }
  // Every pointer press, release and motion in the view, before the page sees it.
  void on_pointer_event(std::function<void(const GdkEvent*)> handler) {
    pointer_event_ = std::move(handler);
  }

 private:
  static void serve_request(WebKitURISchemeRequest* request, gpointer self);
  static gboolean on_script_message(WebKitUserContentManager* manager, JSCValue* message,
                                    WebKitScriptMessageReply* reply, gpointer self);
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
  static void on_close(WebKitWebView* view, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void on_web_process_terminated(WebKitWebView* view,
                                        WebKitWebProcessTerminationReason reason, gpointer self);
  static gboolean on_pointer(GtkWidget* widget, GdkEvent* event, gpointer self);
  static void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session,
                                    gpointer self);
  static WebKitWebView* on_automation_create_view(WebKitAutomationSession* session, gpointer self);

  [[nodiscard]] bool is_own_origin(const char* uri) const;

  const AppConfig& config_;
  const Dispatcher& dispatcher_;
  const std::string content_security_policy_;
  GObjectPtr<WebKitWebContext> context_;
  GObjectPtr<WebKitUserContentManager> content_manager_;
  WebKitWebView* view_ = nullptr;  // our own strong reference
  std::function<void()> close_requested_;
  std::function<void()> load_started_;
  std::function<void(const std::string&)> web_process_lost_;
  std::function<void(const GdkEvent*)> pointer_event_;
};

}  // namespace vitaloom::gtk
