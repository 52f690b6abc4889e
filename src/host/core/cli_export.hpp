#pragma once

#include <filesystem>
#include <string>

#include "core/command_line.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

namespace vitaloom {

// What the command-line export has checked before any window or web process exists.
struct PreparedExport {
  std::string contents;  // the input file's text
  std::filesystem::path output;
};

// Reads the input (it must be UTF-8 JSON holding an object or an array, as Open wants it)
// and checks that the output can be written: its folder exists and takes new files, and an
// existing output is a file we may replace. Nothing is created. Errors are one line that
// names the file.
Result<PreparedExport> prepare_export(const ExportRequest& request);

// The PDF is printed into a new file beside the output and renamed over it only when the
// export succeeded, so a failed export leaves no file and an existing output unchanged.
class PendingOutput {
 public:
  static Result<PendingOutput> create(const std::filesystem::path& output);

  PendingOutput(PendingOutput&& other) noexcept;
  PendingOutput& operator=(PendingOutput&&) = delete;
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;
  // Removes the file unless it was committed.
  ~PendingOutput();

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  // Moves the printed file to the output; a file that is empty or not a PDF is refused.
  Status commit();

 private:
  PendingOutput(std::filesystem::path path, std::filesystem::path output)
      : path_(std::move(path)), output_(std::move(output)) {}

  std::filesystem::path path_;
  std::filesystem::path output_;
  bool done_ = false;
};

// The job the export page asks for: the document text and the choices of the command line
// (null where the document's own or the default applies), and where to print.
Json export_job(const PreparedExport& prepared, const ExportRequest& request,
                const std::filesystem::path& print_path);

}  // namespace vitaloom
