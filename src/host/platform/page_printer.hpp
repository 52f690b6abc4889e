#pragma once

#include <filesystem>
#include <functional>

#include "core/pdf_export.hpp"
#include "core/result.hpp"

namespace vitaloom {

// Prints the page shown in the web view to a PDF file. Runs on the UI thread and does not
// wait: `done` is called later on the UI thread with the outcome. Backends implement the
// *_impl hook; callers use the public call.
class PagePrinter {
 public:
  using PrintDone = std::function<void(Status)>;

  virtual ~PagePrinter() = default;

  void print_to_pdf(const std::filesystem::path& path, const PdfPrintSettings& settings,
                    PrintDone done) {
    print_to_pdf_impl(path, settings, std::move(done));
  }

 protected:
  virtual void print_to_pdf_impl(const std::filesystem::path& path,
                                 const PdfPrintSettings& settings, PrintDone done) = 0;
};

}  // namespace vitaloom
