#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/close_guard.hpp"
#include "core/result.hpp"

namespace vitaloom {

struct DialogFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct FileDialogOptions {
  bool multiple = false;
  std::vector<DialogFilter> filters;
  std::string default_path;  // a file name proposed by the save dialog, without a folder
};

// A chosen path, or nothing when the user cancelled.
using DialogOutcome = Result<std::optional<std::string>>;
using DialogCallback = std::function<void(DialogOutcome)>;
using ClipboardCallback = std::function<void(Result<std::string>)>;

// The page's own window and the services that act on it. Backends implement the *_impl
// hooks; the request layer only calls the public operations.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;

  [[nodiscard]] bool is_maximized() const { return is_maximized_impl(); }
  void minimize() { minimize_impl(); }
  void toggle_maximize() { toggle_maximize_impl(); }
  // Closes the window for good (the page has settled any unsaved changes).
  void close() { close_impl(); }
  // Where close requests of the system go: the backend consults it before closing.
  CloseGuard& close_guard() { return close_guard_; }
  // Starts moving the window with the pointer of the press that is under way.
  void start_drag() { start_drag_impl(); }

  // Native dialogs, modal to this window; the callback runs once on the UI thread.
  void show_open_dialog(const FileDialogOptions& options, DialogCallback done) {
    show_open_dialog_impl(options, std::move(done));
  }
  void show_save_dialog(const FileDialogOptions& options, DialogCallback done) {
    show_save_dialog_impl(options, std::move(done));
  }

  void read_clipboard_text(ClipboardCallback done) { read_clipboard_text_impl(std::move(done)); }
  void write_clipboard_text(const std::string& text) { write_clipboard_text_impl(text); }

 protected:
  [[nodiscard]] virtual bool is_maximized_impl() const = 0;
  virtual void minimize_impl() = 0;
  virtual void toggle_maximize_impl() = 0;
  virtual void close_impl() = 0;
  virtual void start_drag_impl() = 0;
  virtual void show_open_dialog_impl(const FileDialogOptions& options, DialogCallback done) = 0;
  virtual void show_save_dialog_impl(const FileDialogOptions& options, DialogCallback done) = 0;
  virtual void read_clipboard_text_impl(ClipboardCallback done) = 0;
  virtual void write_clipboard_text_impl(const std::string& text) = 0;

 private:
  CloseGuard close_guard_;
};

}  // namespace vitaloom
