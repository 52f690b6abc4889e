#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "core/app_config.hpp"
#include "core/scripted_dialogs.hpp"
#include "gtk/compat.hpp"
#include "platform/native_window.hpp"

namespace vitaloom::gtk {

// The main window on GTK 3: undecorated, maximised at start, drawn entirely by the page.
class GtkMainWindow final : public NativeWindow {
 public:
  GtkMainWindow(GtkApplication* application, const AppConfig& config,
                std::optional<ScriptedDialogs> scripted_dialogs);
  ~GtkMainWindow() override;
  GtkMainWindow(const GtkMainWindow&) = delete;
  GtkMainWindow& operator=(const GtkMainWindow&) = delete;

  [[nodiscard]] GtkWindow* widget() const { return window_; }

  // Puts the web view into the window and shows it with the configured state.
  void present(GtkWidget* content);

  // Follows the pointer so that a drag request can start a move once the pointer leaves
  // the drag threshold (a quick press and release stays a click, and a double press can
  // toggle maximised).
  void note_pointer(const GdkEvent* event);

  // Called after every change of the window's size, maximising and restoring included.
  void on_resized(std::function<void()> handler) { resized_ = std::move(handler); }

  // Called when a close request of the system goes to the page instead of closing.
  void on_close_requested(std::function<void()> handler) { close_requested_ = std::move(handler); }

 protected:
  [[nodiscard]] bool is_maximized_impl() const override;
  void minimize_impl() override;
  void toggle_maximize_impl() override;
  void close_impl() override;
  void start_drag_impl() override;
  void show_open_dialog_impl(const FileDialogOptions& options, DialogCallback done) override;
  void show_save_dialog_impl(const FileDialogOptions& options, DialogCallback done) override;
  void read_clipboard_text_impl(ClipboardCallback done) override;
  void write_clipboard_text_impl(const std::string& text) override;

 private:
  void show_dialog(bool save, const FileDialogOptions& options, DialogCallback done);
  static void on_size_allocate(GtkWidget* widget, GdkRectangle* allocation, gpointer self);
  static gboolean on_window_state(GtkWidget* widget, GdkEventWindowState* event, gpointer self);
  static gboolean on_delete(GtkWidget* widget, GdkEvent* event, gpointer self);
  void begin_move_if_past_threshold();

  GtkWindow* window_ = nullptr;  // our own strong reference
  std::optional<ScriptedDialogs> scripted_dialogs_;
  std::function<void()> resized_;
  std::function<void()> close_requested_;
  bool closing_ = false;  // the page closes the window: no more questions
  int last_width_ = 0;
  int last_height_ = 0;
  struct Press {
    int button = 0;
    int root_x = 0;
    int root_y = 0;
    guint32 time = 0;
    int moved_x = 0;  // where the pointer is now, while the button is held
    int moved_y = 0;
    guint32 moved_time = 0;
  };
  std::optional<Press> press_;  // the press under way, while its button is held
  bool drag_armed_ = false;
};

// The logo's three circles, drawn for the window icon.
GdkPixbuf* draw_logo_icon(int size);

}  // namespace vitaloom::gtk
