#include "gtk/app.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "core/commands.hpp"
#include "core/dispatch.hpp"
#include "core/draft_commands.hpp"
#include "core/page_recovery.hpp"
#include "core/pdf_export.hpp"
#include "core/serial_worker.hpp"
#include "core/window_services.hpp"
#include "gtk/gio_shell.hpp"
#include "gtk/gtk.window.hpp"
#include "gtk/handles.hpp"
#include "gtk/wkg.print.hpp"
#include "gtk/wkg.webview.hpp"

namespace vitaloom::gtk {

namespace {

[[noreturn]] void die(const std::string& message) {
  std::fprintf(stderr, "vitaloom: %s\n", message.c_str());
  std::exit(EXIT_FAILURE);
}

// Everything that lives as long as the window.
struct Session {
  Dispatcher dispatcher;
  GioShell shell;
  PageRecovery recovery;
  std::unique_ptr<GtkMainWindow> window;
  std::unique_ptr<WebView> web_view;
  std::shared_ptr<WebKitPagePrinter> printer;
  // Last, so waiting exports are released while everything else still exists.
  std::unique_ptr<PdfExporter> pdf_exporter;
  // Reads and writes the page's files; a save still queued when the window closes is
  // carried out before the process ends.
  std::unique_ptr<SerialWorker> file_worker = std::make_unique<SerialWorker>();
};

// File work runs on the file worker; the answer goes back to the page from the UI thread.
FileWorkRunner file_work_runner(SerialWorker& worker) {
  return [&worker](FileWork work, Reply reply) {
    worker.post([work = std::move(work), reply = std::move(reply)]() mutable {
      Result<Json> outcome = work();
      post_to_ui_thread(
          [reply = std::move(reply), outcome = std::move(outcome)] { reply(outcome); });
    });
  };
}

struct Launch {
  const AppConfig* config;
  LaunchOptions options;
  std::unique_ptr<Session> session;
};

void activate(GtkApplication* application, gpointer data) {
  auto* launch = static_cast<Launch*>(data);
  if (launch->session) return;  // a window exists already
  const AppConfig& config = *launch->config;
  auto session = std::make_unique<Session>();

  std::optional<ScriptedDialogs> scripted;
  if (!launch->options.dialog_script.empty()) {
    scripted.emplace(std::string(launch->options.dialog_script));
  }
  session->window = std::make_unique<GtkMainWindow>(application, config, std::move(scripted));
  register_file_commands(session->dispatcher, session->shell,
                         file_work_runner(*session->file_worker));
  register_window_services(session->dispatcher, *session->window);
  register_draft_commands(session->dispatcher, profile_data_dir(config));
  register_page_recovery(session->dispatcher, session->recovery);

  session->web_view =
      std::make_unique<WebView>(config, session->dispatcher, launch->options.automation,
                                /*ephemeral=*/false, launch->options.test_update_origin);
  WebView* web_view = session->web_view.get();
  session->printer = std::make_shared<WebKitPagePrinter>(web_view->view());
  session->pdf_exporter = std::make_unique<PdfExporter>(session->printer, &post_to_ui_thread);
  register_pdf_export(session->dispatcher, *session->pdf_exporter);
  GtkMainWindow* window = session->window.get();
  // A lost page is loaded again and gets the person's document back from the host's copy;
  // the window, and everything the host holds, never went away.
  web_view->on_web_process_lost([web_view, recovery = &session->recovery](const std::string& why) {
    if (!recovery->page_lost(why)) die(why + ", again and again; giving up");
    std::fprintf(stderr, "vitaloom: %s; loading the page again\n", why.c_str());
    web_view->load_entry();
  });
  web_view->on_close_requested([window] { gtk_widget_destroy(GTK_WIDGET(window->widget())); });
  web_view->on_pointer_event([window](const GdkEvent* event) { window->note_pointer(event); });
  // A page that loads afresh has not taken up close requests (yet).
  web_view->on_load_started([window] { window->close_guard().set_intercept(false); });
  window->on_close_requested([web_view] { web_view->emit("close-requested", nullptr); });
  window->on_resized([web_view] { web_view->emit("resized", nullptr); });

  window->present(web_view->widget());
  gtk_widget_grab_focus(web_view->widget());
  if (launch->options.static_page) {
    web_view->load_static_page();
  } else {
    web_view->load_entry();
  }
  launch->session = std::move(session);
}

}  // namespace

int run_application(const AppConfig& config, const LaunchOptions& options) {
  if (!gtk_init_check(nullptr, nullptr)) {
    die("cannot open a display. Vitaloom is a desktop application and needs a graphical "
        "session (set DISPLAY or WAYLAND_DISPLAY, or run it under Xvfb).");
  }
  const std::string identifier(config.identity.identifier);
  g_set_prgname(identifier.c_str());
  const std::string product(config.identity.product_name);
  g_set_application_name(product.c_str());

  // Every start is an independent process with its own window.
  GObjectPtr<GtkApplication> application =
      adopt(gtk_application_new(identifier.c_str(), G_APPLICATION_NON_UNIQUE));
  Launch launch{&config, options, nullptr};
  g_signal_connect(application.get(), "activate", G_CALLBACK(activate), &launch);

  // The command line belongs to us (parsed already), not to GApplication.
  char program[] = "vitaloom";
  char* arguments[] = {program, nullptr};
  const int status = g_application_run(G_APPLICATION(application.get()), 1, arguments);
  launch.session.reset();
  return status;
}

}  // namespace vitaloom::gtk
