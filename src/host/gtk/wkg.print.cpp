/*
 * Turns page settings into GTK print settings and a page setup, starts a WebKit print operation
 * with them and reports the outcome through a callback. A path that cannot become a URI is
 * reported at once. Otherwise a heap-allocated job owns the operation and the callback: its signal
 * handlers record the outcome, and an idle callback on the main loop delivers it, after which the
 * job is freed. The closing function is separate from printing and carries a task over to the main
 * loop.
 */
#include "gtk/wkg.print.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "gtk/handles.hpp"

namespace vitaloom::gtk {

namespace {

constexpr double mm_per_inch = 25.4;

// GTK's print-to-file printer is named in the user's language, so look its name up
// through GTK's own translations ("Print to File" fails under a German locale).
const char* print_to_file_printer() { return g_dgettext("gtk30", "Print to File"); }

bool is_a4(const PdfPrintSettings& settings) {
  const auto near = [](double inches, double mm) {
    return std::abs(inches * mm_per_inch - mm) < 0.01;
  };
  return near(settings.page_width_inches, 210.0) && near(settings.page_height_inches, 297.0);
}

// The caller owns the returned size. A custom one is given in millimetres, so 8.5 by 11 inches
// becomes 215.9 by 279.4 mm.
GtkPaperSize* paper_for(const PdfPrintSettings& settings) {
  if (is_a4(settings)) return gtk_paper_size_new(GTK_PAPER_NAME_A4);
  return gtk_paper_size_new_custom("vitaloom", "Vitaloom", settings.page_width_inches * mm_per_inch,
                                   settings.page_height_inches * mm_per_inch, GTK_UNIT_MM);
}

// GtkPaperSize is a boxed type, not a GObject, so the GObject handles cannot release it.
struct PaperSizeFree {
  void operator()(GtkPaperSize* size) const { gtk_paper_size_free(size); }
};
using PaperSizePtr = std::unique_ptr<GtkPaperSize, PaperSizeFree>;

// One print under way: the operation is kept until it has finished, and only its first
// outcome counts ("failed" is followed by "finished"). The outcome is reported once the
// operation's own signal emission is over, so the next queued print starts on a quiet engine.
struct PrintJob {
  GObjectPtr<WebKitPrintOperation> operation;
  PagePrinter::PrintDone done;
  // Empty until a handler fills it; still empty when "finished" arrives means success.
  std::optional<Status> outcome;

  static void on_failed(WebKitPrintOperation*, GError* error, gpointer self) {
    auto* job = static_cast<PrintJob*>(self);
    if (job->outcome) return;
    // The error belongs to the engine.
    const bool has_text = error != nullptr && error->message != nullptr && *error->message;
    // The message is copied because the outcome is read later, in the idle callback. A missing or
    // empty message gets a fixed text instead.
    job->outcome =
        fail(has_text ? std::string(error->message) : std::string("WebKit PDF 导出失败"));
  }

  static void on_finished(WebKitPrintOperation* operation, gpointer self) {
    auto* job = static_cast<PrintJob*>(self);
    // Both handlers were connected with the job as their data, so this removes both, and no
    // further signal can reach the job after it is deleted.
    g_signal_handlers_disconnect_by_data(operation, job);
    if (!job->outcome) job->outcome = Status{};
    // The destroy notify owns the job from here: it runs after the callback, and also if the
    // source is removed before it ran, so the job is deleted in either case.
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer data) -> gboolean {
          auto* finished = static_cast<PrintJob*>(data);
          auto done = std::move(finished->done);
          finished->done = nullptr;
          if (done) done(std::move(*finished->outcome));
          return G_SOURCE_REMOVE;
        },
        job, [](gpointer data) { delete static_cast<PrintJob*>(data); });
  }
};

}  // namespace

WebKitPagePrinter::WebKitPagePrinter(WebKitWebView* view)
    : view_(static_cast<WebKitWebView*>(g_object_ref(view))) {}

WebKitPagePrinter::~WebKitPagePrinter() { g_object_unref(view_); }

// Returns once the print has started. `done` runs inside this call when the path is bad and later
// from the main loop otherwise, so callers must cope with both.
void WebKitPagePrinter::print_to_pdf_impl(const std::filesystem::path& path,
                                          const PdfPrintSettings& settings, PrintDone done) {
  GError* raw_error = nullptr;
  // GLib accepts only an absolute path here; a relative one yields null and an error.
  const GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, &raw_error));
  const GErrorPtr error(raw_error);
  if (!uri) {
    done(fail(error && error->message ? error->message : "Invalid PDF path: " + path.string()));
    return;
  }

  const PaperSizePtr paper(paper_for(settings));
  const GtkPageOrientation orientation = settings.orientation == PdfOrientation::portrait
                                             ? GTK_PAGE_ORIENTATION_PORTRAIT
                                             : GTK_PAGE_ORIENTATION_LANDSCAPE;

  const GObjectPtr<GtkPrintSettings> print_settings = adopt(gtk_print_settings_new());
  gtk_print_settings_set_printer(print_settings.get(), print_to_file_printer());
  gtk_print_settings_set(print_settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(print_settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
  gtk_print_settings_set_orientation(print_settings.get(), orientation);
  gtk_print_settings_set_paper_size(print_settings.get(), paper.get());
  // GTK wants a percentage, so a factor of 0.5 becomes 50.
  gtk_print_settings_set_scale(print_settings.get(), settings.scale_factor * 100.0);

  // Paper and orientation go into both the print settings and the page setup, so that the two
  // agree.
  const GObjectPtr<GtkPageSetup> page_setup = adopt(gtk_page_setup_new());
  gtk_page_setup_set_paper_size(page_setup.get(), paper.get());
  gtk_page_setup_set_orientation(page_setup.get(), orientation);
  gtk_page_setup_set_top_margin(page_setup.get(), settings.margin_top_inches, GTK_UNIT_INCH);
  gtk_page_setup_set_bottom_margin(page_setup.get(), settings.margin_bottom_inches, GTK_UNIT_INCH);
  gtk_page_setup_set_left_margin(page_setup.get(), settings.margin_left_inches, GTK_UNIT_INCH);
  gtk_page_setup_set_right_margin(page_setup.get(), settings.margin_right_inches, GTK_UNIT_INCH);

  // Backgrounds are a setting of the view; WebKitGTK prints no header or footer at all.
  webkit_settings_set_print_backgrounds(webkit_web_view_get_settings(view_),
                                        settings.print_backgrounds ? TRUE : FALSE);

  // No handle owns the job in this function; the idle source set up by on_finished deletes it.
  auto* job = new PrintJob{adopt(webkit_print_operation_new(view_)), std::move(done), std::nullopt};
  WebKitPrintOperation* operation = job->operation.get();
  webkit_print_operation_set_print_settings(operation, print_settings.get());
  webkit_print_operation_set_page_setup(operation, page_setup.get());
  // Both handlers are connected before the print starts, so neither signal can be missed.
  g_signal_connect(operation, "failed", G_CALLBACK(&PrintJob::on_failed), job);
  g_signal_connect(operation, "finished", G_CALLBACK(&PrintJob::on_finished), job);
  webkit_print_operation_print(operation);
}

// Called on the thread that is already running the default main context, GLib runs the task
// directly, before this function returns; from another thread it is queued as a source. The boxed
// copy is deleted by the destroy notify either way.
void post_to_ui_thread(PdfExporter::Task task) {
  auto* boxed = new PdfExporter::Task(std::move(task));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<PdfExporter::Task*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<PdfExporter::Task*>(data); });
}

}  // namespace vitaloom::gtk
