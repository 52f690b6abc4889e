/*
 * Puts the page's widget in a GTK window and carries out what the page asks of it. Pointer events
 * come in through note_pointer(), which records the held press; start_drag arms a move, and
 * whichever of the two first sees the pointer past the threshold hands the move to the window
 * manager. Size and maximize changes go out through the resized callback, and a close request goes
 * to the page when the close guard says so. Native dialogs and clipboard reads answer later,
 * through a heap-allocated callback that the GTK handler frees after use.
 */
#include "gtk/gtk.window.hpp"

#include <cairo.h>

#include <string>

#include "gtk/handles.hpp"

namespace vitaloom::gtk {

// Returns a new reference that the caller must release. At size 256 the scale is 256 / 24, about
// 10.67, so the r4 circle gets a radius of about 43 pixels.
GdkPixbuf* draw_logo_icon(int size) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  // The logo's 24-unit view box: circles at (6,16) r4, (16,19) r3, (14.5,7.5) r5.5.
  const double scale = size / 24.0;
  cairo_scale(cr, scale, scale);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (const auto& [x, y, r] :
       {std::tuple{6.0, 16.0, 4.0}, std::tuple{16.0, 19.0, 3.0}, std::tuple{14.5, 7.5, 5.5}}) {
    // Without a new sub-path cairo would join the end of the previous circle to the start of the
    // next with a line, which would add to the filled shape.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * G_PI);
  }
  cairo_fill(cr);
  cairo_destroy(cr);
  GdkPixbuf* icon = gdk_pixbuf_get_from_surface(surface, 0, 0, size, size);
  // The pixbuf holds its own copy of the pixels, so the surface can go.
  cairo_surface_destroy(surface);
  return icon;
}

GtkMainWindow::GtkMainWindow(GtkApplication* application, const AppConfig& config,
                             std::optional<ScriptedDialogs> scripted_dialogs)
    : scripted_dialogs_(std::move(scripted_dialogs)) {
  window_ = GTK_WINDOW(gtk_application_window_new(application));
  g_object_ref(window_);  // outlives its destruction until we let go
  const std::string title(config.window.title);
  gtk_window_set_title(window_, title.c_str());
  gtk_window_set_default_size(window_, config.window.width, config.window.height);
  gtk_window_set_decorated(window_, config.window.decorations ? TRUE : FALSE);
  gtk_window_set_resizable(window_, config.window.resizable ? TRUE : FALSE);
  gtk_window_set_accept_focus(window_, config.window.focus ? TRUE : FALSE);
  if (auto icon = adopt(draw_logo_icon(256))) gtk_window_set_icon(window_, icon.get());
  if (config.window.maximized) gtk_window_maximize(window_);

  g_signal_connect(window_, "size-allocate", G_CALLBACK(&GtkMainWindow::on_size_allocate), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(&GtkMainWindow::on_window_state),
                   this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(&GtkMainWindow::on_delete), this);
}

GtkMainWindow::~GtkMainWindow() {
  if (window_ != nullptr) {
    // The GTK window can live on while others hold references to it. Its handlers carry a bare
    // `this`, so they must be disconnected before this object is gone.
    g_signal_handlers_disconnect_by_data(window_, this);
    g_object_unref(window_);
  }
}

void GtkMainWindow::present(GtkWidget* content) {
  gtk_container_add(GTK_CONTAINER(window_), content);
  gtk_widget_show_all(GTK_WIDGET(window_));
  gtk_window_present(window_);
}

// Follows the pointer in root coordinates, which stay meaningful while the window itself moves. A
// new press replaces the old one and disarms a pending drag, a release forgets both, and motion
// without a recorded press is ignored.
void GtkMainWindow::note_pointer(const GdkEvent* event) {
  switch (event->type) {
    case GDK_BUTTON_PRESS: {
      const auto& button = event->button;
      const int x = static_cast<int>(button.x_root);
      const int y = static_cast<int>(button.y_root);
      // The press position also serves as the last seen position, so a drag request before any
      // motion measures a distance of zero.
      press_ = Press{static_cast<int>(button.button), x, y, button.time, x, y, button.time};
      drag_armed_ = false;
      break;
    }
    case GDK_BUTTON_RELEASE:
      press_.reset();
      drag_armed_ = false;
      break;
    case GDK_MOTION_NOTIFY: {
      if (!press_) break;
      const auto& motion = event->motion;
      press_->moved_x = static_cast<int>(motion.x_root);
      press_->moved_y = static_cast<int>(motion.y_root);
      press_->moved_time = motion.time;
      if (drag_armed_) begin_move_if_past_threshold();
      break;
    }
    default:
      break;
  }
}

void GtkMainWindow::on_size_allocate(GtkWidget*, GdkRectangle*, gpointer self) {
  auto* window = static_cast<GtkMainWindow*>(self);
  int width = 0;
  int height = 0;
  gtk_window_get_size(window->window_, &width, &height);
  // GTK also allocates when a relayout leaves the window size as it was; comparing with the last
  // size keeps those from reaching the page.
  if (width == window->last_width_ && height == window->last_height_) return;
  window->last_width_ = width;
  window->last_height_ = height;
  if (window->resized_) window->resized_();
}

gboolean GtkMainWindow::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  auto* window = static_cast<GtkMainWindow*>(self);
  // The mask marks the flags that flipped, so maximizing and restoring both count, while a mere
  // focus change does not.
  if ((event->changed_mask & GDK_WINDOW_STATE_MAXIMIZED) != 0 && window->resized_) {
    window->resized_();
  }
  return FALSE;
}

bool GtkMainWindow::is_maximized_impl() const { return gtk_window_is_maximized(window_) != FALSE; }

void GtkMainWindow::minimize_impl() { gtk_window_iconify(window_); }

void GtkMainWindow::toggle_maximize_impl() {
  if (is_maximized_impl()) {
    gtk_window_unmaximize(window_);
  } else {
    gtk_window_maximize(window_);
  }
}

void GtkMainWindow::close_impl() {
  // Must be set first: gtk_window_close leads to the same delete-event as a close by the user, and
  // the flag makes on_delete let it through instead of asking the page again.
  closing_ = true;
  gtk_window_close(window_);
}

gboolean GtkMainWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* window = static_cast<GtkMainWindow*>(self);
  if (window->closing_) return FALSE;
  // Returning FALSE leaves the event to GTK, which destroys the window; TRUE keeps it open.
  if (!window->close_guard().route_to_page(CloseGuard::Clock::now())) return FALSE;
  if (window->close_requested_) window->close_requested_();
  return TRUE;  // the page decides, and closes the window itself
}

void GtkMainWindow::start_drag_impl() {
  // Only a press whose button is still held can turn into a move. The request can arrive
  // after the pointer has already left the threshold, so look at once as well.
  drag_armed_ = press_.has_value();
  if (drag_armed_) begin_move_if_past_threshold();
}

void GtkMainWindow::begin_move_if_past_threshold() {
  if (!press_) return;
  int threshold = 8;
  g_object_get(gtk_widget_get_settings(GTK_WIDGET(window_)), "gtk-dnd-drag-threshold", &threshold,
               nullptr);
  const int dx = press_->moved_x - press_->root_x;
  const int dy = press_->moved_y - press_->root_y;
  // Compares squares to avoid a root. With a threshold of 8, an offset of (6, 5) gives 61, below
  // 64, and waits; (6, 6) gives 72 and starts the move.
  if (dx * dx + dy * dy < threshold * threshold) return;
  drag_armed_ = false;
  // The move is anchored at the press, so the window catches up with the pointer.
  gtk_window_begin_move_drag(window_, press_->button, press_->root_x, press_->root_y,
                             press_->moved_time);
  // The window manager now has the pointer, so the button release may not arrive here. Without the
  // reset, later motion would look like a held button.
  press_.reset();
}

void GtkMainWindow::show_open_dialog_impl(const FileDialogOptions& options, DialogCallback done) {
  show_dialog(false, options, std::move(done));
}

void GtkMainWindow::show_save_dialog_impl(const FileDialogOptions& options, DialogCallback done) {
  show_dialog(true, options, std::move(done));
}

namespace {

// What a native dialog needs until its response. show_dialog allocates it and on_dialog_response
// frees it.
struct DialogRun {
  GObjectPtr<GtkFileChooserNative> dialog;
  DialogCallback done;
};

void on_dialog_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Takes ownership back; the dialog reference inside keeps the object valid through the destroy
  // call below.
  std::unique_ptr<DialogRun> run(static_cast<DialogRun*>(data));
  std::optional<std::string> chosen;
  // Any other response, or an accepted file without a local path, leaves `chosen` empty, which the
  // page sees as null.
  if (response == GTK_RESPONSE_ACCEPT) {
    GCharPtr path(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
    if (path) chosen = std::string(path.get());
  }
  // Taken down before the callback runs, so the dialog is gone by the time the answer is handled.
  gtk_native_dialog_destroy(dialog);
  run->done(chosen);
}

}  // namespace

void GtkMainWindow::show_dialog(bool save, const FileDialogOptions& options, DialogCallback done) {
  // With a script the answer is given before this function returns, and no GTK dialog is created.
  if (scripted_dialogs_) {
    done(scripted_dialogs_->answer(save ? "save" : "open", options));
    return;
  }
  auto* native = gtk_file_chooser_native_new(
      save ? "Save File" : "Open File", window_,
      save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  auto* chooser = GTK_FILE_CHOOSER(native);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  gtk_file_chooser_set_select_multiple(chooser, options.multiple ? TRUE : FALSE);
  if (save) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    // The default path serves as the suggested file name when saving; an open dialog does not use
    // it.
    if (!options.default_path.empty()) {
      gtk_file_chooser_set_current_name(chooser, options.default_path.c_str());
    }
  }
  for (const auto& filter : options.filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    std::string label = filter.name;
    for (const auto& extension : filter.extensions) {
      // Extensions are expected without a dot: "pdf" gives the patterns *.pdf and *.PDF.
      gtk_file_filter_add_pattern(gtk_filter, ("*." + extension).c_str());
      // Patterns are case-sensitive on GTK; accept the upper-case spelling as well.
      GCharPtr upper(g_ascii_strup(extension.c_str(), -1));
      gtk_file_filter_add_pattern(gtk_filter, (std::string("*.") + upper.get()).c_str());
    }
    gtk_file_filter_set_name(gtk_filter, label.c_str());
    gtk_file_chooser_add_filter(chooser, gtk_filter);  // the chooser takes the filter
  }
  // GTK does not keep a native dialog alive by itself, so `run` holds the reference until the
  // response arrives.
  auto* run = new DialogRun{adopt(native), std::move(done)};
  g_signal_connect(native, "response", G_CALLBACK(on_dialog_response), run);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

namespace {

void on_clipboard_text(GtkClipboard*, const gchar* text, gpointer data) {
  // Frees the callback that read_clipboard_text_impl allocated; GTK calls this once for a request.
  std::unique_ptr<ClipboardCallback> done(static_cast<ClipboardCallback*>(data));
  // An empty clipboard, or one holding only an image, has no text: that is an answer (the
  // empty text), not a failure, so the page can say "the clipboard is empty".
  (*done)(std::string(text == nullptr ? "" : text));
}

}  // namespace

void GtkMainWindow::read_clipboard_text_impl(ClipboardCallback done) {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_request_text(clipboard, on_clipboard_text, new ClipboardCallback(std::move(done)));
}

void GtkMainWindow::write_clipboard_text_impl(const std::string& text) {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_set_text(clipboard, text.c_str(), static_cast<gint>(text.size()));
  // Asks the clipboard manager to keep the text, which would otherwise be lost when this process
  // ends.
  gtk_clipboard_store(clipboard);
}

}  // namespace vitaloom::gtk
