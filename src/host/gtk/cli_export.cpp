#include "gtk/cli_export.hpp"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/cli_export.hpp"
#include "core/dispatch.hpp"
#include "core/pdf_export.hpp"
#include "gtk/handles.hpp"
#include "gtk/wkg.print.hpp"
#include "gtk/wkg.webview.hpp"

namespace vitaloom::gtk {

namespace {

// The page's export waits for fonts, icons and images; a page that never reports back
// (a script error before it could) must not keep a build waiting for ever.
constexpr guint export_timeout_seconds = 120;

// The window is never on screen, but its size is what the page lays out in.
constexpr int offscreen_width = 1280;
constexpr int offscreen_height = 1024;

int report(const std::string& message) {
  std::fprintf(stderr, "vitaloom: %s\n", message.c_str());
  return exit_failure;
}

struct MainLoopUnref {
  void operator()(GMainLoop* loop) const { g_main_loop_unref(loop); }
};

struct ExportSession {
  Dispatcher dispatcher;
  GtkWidget* window = nullptr;  // our own reference
  std::unique_ptr<WebView> web_view;
  std::shared_ptr<WebKitPagePrinter> printer;
  // Last, so a waiting export is released while everything else still exists.
  std::unique_ptr<PdfExporter> pdf_exporter;

  ExportSession() = default;
  ExportSession(const ExportSession&) = delete;
  ExportSession& operator=(const ExportSession&) = delete;
  ~ExportSession() {
    pdf_exporter.reset();
    printer.reset();
    if (window != nullptr) {
      gtk_widget_destroy(window);
      g_object_unref(window);
    }
    web_view.reset();
  }
};

}  // namespace

int run_export(const AppConfig& config, const ExportRequest& request) {
  auto prepared = prepare_export(request);
  if (!prepared) return report(prepared.error());

  // No accessibility bus: nothing is shown, and its warnings would only clutter stderr.
  g_setenv("NO_AT_BRIDGE", "1", TRUE);
  if (!gtk_init_check(nullptr, nullptr)) {
    return report(
        "cannot open a display: the export prints through the same engine as the editor "
        "and needs one (set DISPLAY, or run it under xvfb-run)");
  }
  const std::string identifier(config.identity.identifier);
  g_set_prgname(identifier.c_str());
  // GTK's print-to-file adds the PDF to the user's recently used files; a build step must
  // leave the user's data alone.
  g_object_set(gtk_settings_get_default(), "gtk-recent-files-enabled", FALSE, nullptr);

  auto pending = PendingOutput::create(prepared->output);
  if (!pending) return report(pending.error());

  const std::unique_ptr<GMainLoop, MainLoopUnref> loop(g_main_loop_new(nullptr, FALSE));
  std::optional<Status> outcome;
  const auto finish = [&](Status result) {
    if (outcome) return;
    outcome = std::move(result);
    g_main_loop_quit(loop.get());
  };

  auto session = std::make_unique<ExportSession>();
  const Json job = export_job(*prepared, request, pending->path());
  session->dispatcher.add("cli.export_job", [&job](const Json&) -> Result<Json> { return job; });
  session->dispatcher.add("cli.export_finished", [&finish](const Json& args) -> Result<Json> {
    if (args.is_object()) {
      if (const auto error = args.find("error"); error != args.end() && error->is_string()) {
        finish(fail(error->get<std::string>()));
        return Json(nullptr);
      }
    }
    finish({});
    return Json(nullptr);
  });

  session->web_view = std::make_unique<WebView>(config, session->dispatcher, false, true);
  WebView* web_view = session->web_view.get();
  session->printer = std::make_shared<WebKitPagePrinter>(web_view->view());
  session->pdf_exporter = std::make_unique<PdfExporter>(session->printer, &post_to_ui_thread);
  register_pdf_export(session->dispatcher, *session->pdf_exporter);
  web_view->on_web_process_lost([&finish](const std::string& message) { finish(fail(message)); });
  web_view->on_close_requested([&finish] { finish(fail("the page closed before the export")); });

  // An offscreen window is realised and mapped as far as the engine can tell (so the page
  // lays out, paints and gets its animation frames) without anything reaching the screen.
  session->window = gtk_offscreen_window_new();
  g_object_ref_sink(session->window);
  gtk_window_set_default_size(GTK_WINDOW(session->window), offscreen_width, offscreen_height);
  gtk_container_add(GTK_CONTAINER(session->window), web_view->widget());
  gtk_widget_show_all(session->window);

  auto timeout_finish = [&finish] {
    finish(fail("the export did not finish within " + std::to_string(export_timeout_seconds) +
                " seconds"));
  };
  using TimeoutFinish = decltype(timeout_finish);
  const guint timeout = g_timeout_add_seconds(
      export_timeout_seconds,
      [](gpointer data) -> gboolean {
        (*static_cast<TimeoutFinish*>(data))();
        return G_SOURCE_REMOVE;
      },
      &timeout_finish);

  web_view->load_entry("?mode=export");
  g_main_loop_run(loop.get());
  g_source_remove(timeout);
  session.reset();

  if (!outcome || !*outcome) return report(outcome ? outcome->error() : "the export stopped");
  if (auto committed = pending->commit(); !committed) return report(committed.error());
  return exit_ok;
}

}  // namespace vitaloom::gtk
