/* The engine alone, for the command-line export benchmark: a bare GTK + WebKitGTK program
 * that loads a page in an offscreen window, waits until its résumé sheets have settled,
 * and prints it to an A4 PDF with the editor's settings, then exits.
 *
 *   bare-print URL OUTPUT.pdf
 */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

/* The callbacks are connected without user data, so this carries the path from main to print_page;
   it borrows argv[2], which lives as long as the program. */
static const char *output_path;
/* main returns this after the loop. It starts as failure, so a run that ends in on_settled because
   the script failed exits with 1. */
static int status = 1;

static void on_finished(WebKitPrintOperation *operation, gpointer data) {
  (void)operation;
  (void)data;
  status = 0;
  gtk_main_quit();
}

static void on_failed(WebKitPrintOperation *operation, GError *error, gpointer data) {
  (void)operation;
  (void)data;
  g_printerr("bare-print: %s\n", error->message);
  gtk_main_quit();
}

/* Called once the page has settled; it only starts the print, and the main loop must keep running
   until one of the two signal handlers quits it. */
static void print_page(WebKitWebView *view) {
  GtkPaperSize *paper = gtk_paper_size_new(GTK_PAPER_NAME_A4);
  GtkPrintSettings *settings = gtk_print_settings_new();
  /* g_filename_to_uri takes absolute paths only and gives NULL for a relative one, so the output
     has to be named from the root. */
  gchar *uri = g_filename_to_uri(output_path, NULL, NULL);
  /* GTK registers its file printer under a translated name, so the name is looked up in GTK's own
     message domain; the plain English text would match only in an untranslated locale. */
  gtk_print_settings_set_printer(settings, g_dgettext("gtk30", "Print to File"));
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  gtk_print_settings_set_paper_size(settings, paper);
  GtkPageSetup *setup = gtk_page_setup_new();
  gtk_page_setup_set_paper_size(setup, paper);
  /* With zero margins the page gets the whole A4 sheet, and white space at the edges has to come
     from its own layout. */
  gtk_page_setup_set_top_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(setup, 0, GTK_UNIT_MM);
  webkit_settings_set_print_backgrounds(webkit_web_view_get_settings(view), TRUE);
  WebKitPrintOperation *operation = webkit_print_operation_new(view);
  webkit_print_operation_set_print_settings(operation, settings);
  webkit_print_operation_set_page_setup(operation, setup);
  g_signal_connect(operation, "finished", G_CALLBACK(on_finished), NULL);
  g_signal_connect(operation, "failed", G_CALLBACK(on_failed), NULL);
  webkit_print_operation_print(operation);
  /* The operation holds its own references to the settings and the page setup, so the local ones
     can go while printing is still under way. */
  g_free(uri);
  g_object_unref(setup);
  g_object_unref(settings);
  gtk_paper_size_free(paper);
}

/* Resolves once two or more sheets have stood still for a few frames with the fonts loaded,
   then switches the page to its export layout. */
static const char *settle_script =
    "const frame = () => new Promise((r) => requestAnimationFrame(() => r()));"
    "let last = -1, steady = 0;"
    "while (steady < 3) {"
    "  await frame();"
    "  const sheets = document.querySelectorAll('.resume-editor-preview .resume-page').length;"
    "  steady = sheets >= 2 && sheets === last ? steady + 1 : 0;"
    "  last = sheets;"
    "}"
    "await document.fonts.ready;"
    "document.documentElement.classList.add('resume-export-mode');"
    "await frame(); await frame();"
    "return last;";

/* An exception or rejected promise in the script arrives here as NULL with error set. The sheet
   count it returns is not used, only the fact that it finished. */
static void on_settled(GObject *object, GAsyncResult *result, gpointer data) {
  (void)data;
  GError *error = NULL;
  JSCValue *value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(object), result, &error);
  if (value == NULL) {
    g_printerr("bare-print: %s\n", error->message);
    g_error_free(error);
    gtk_main_quit();
    return;
  }
  g_object_unref(value);
  print_page(WEBKIT_WEB_VIEW(object));
}

static void on_load_changed(WebKitWebView *view, WebKitLoadEvent event, gpointer data) {
  (void)data;
  /* The signal also fires for the earlier stages of a load, when the script could still meet the
     old or a partial document. */
  if (event != WEBKIT_LOAD_FINISHED) return;
  /* With sheet counts of 0, 2, 2, 2, 2 over five frames, steady goes 0, 0, 1, 2, 3 and the wait
     ends. */
  webkit_web_view_call_async_javascript_function(view, settle_script, -1, NULL, NULL, NULL, NULL,
                                                 on_settled, NULL);
}

int main(int argc, char **argv) {
  if (argc != 3) {
    g_printerr("usage: bare-print URL OUTPUT.pdf\n");
    return 2;
  }
  output_path = argv[2];
  gtk_init(NULL, NULL);
  /* An ephemeral context keeps no website data on disk, so a run does not start with what an
     earlier one stored. */
  WebKitWebContext *context = webkit_web_context_new_ephemeral();
  GtkWidget *view = webkit_web_view_new_with_context(context);
  GtkWidget *window = gtk_offscreen_window_new();
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 1024);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_main();
  return status;
}
