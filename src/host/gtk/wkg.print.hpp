#pragma once

#include <filesystem>

#include "core/pdf_export.hpp"
#include "gtk/compat.hpp"
#include "platform/page_printer.hpp"

namespace vitaloom::gtk {

// Prints the web view's document to a PDF file through WebKit's print operation and
// GTK's print-to-file backend, without a dialog.
class WebKitPagePrinter final : public PagePrinter {
 public:
  explicit WebKitPagePrinter(WebKitWebView* view);
  ~WebKitPagePrinter() override;
  WebKitPagePrinter(const WebKitPagePrinter&) = delete;
  WebKitPagePrinter& operator=(const WebKitPagePrinter&) = delete;

 protected:
  void print_to_pdf_impl(const std::filesystem::path& path, const PdfPrintSettings& settings,
                         PrintDone done) override;

 private:
  WebKitWebView* view_;  // our own reference
};

// Runs `task` on the UI thread's main loop; callable from any thread. A task whose
// source is destroyed before it runs is destroyed unrun.
void post_to_ui_thread(PdfExporter::Task task);

}  // namespace vitaloom::gtk
