#include "core/pdf_export.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "build_config.hpp"
#include "core/arguments.hpp"
#include "core/os_error.hpp"
#include "core/pdf_finish.hpp"
#include "platform/page_printer.hpp"

namespace vitaloom {

namespace {

constexpr const char* command_name = "export_resume_pdf";

Result<Json> to_reply(const std::expected<Status, ReceiveError>& outcome) {
  if (!outcome) {
    if (outcome.error() == ReceiveError::stopped) return fail(std::string(pdf_abandoned_text));
    return fail(std::string(pdf_result_lost_prefix) + std::string(closed_channel_text));
  }
  if (!*outcome) return fail(outcome->error());
  return Json(nullptr);
}

// The engine prints into a private file of its own; only the finished PDF reaches the
// chosen path, through a rename.
Result<std::filesystem::path> make_print_file() {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) folder = "/tmp";
  std::string name = (folder / "vitaloom-print-XXXXXX.pdf").string();
  const int fd = ::mkstemps(name.data(), 4);
  if (fd < 0) return fail(last_os_error_text());
  ::close(fd);
  return std::filesystem::path(name);
}

// The folder the PDF goes to must exist before the page is printed at all.
Status check_folder(const std::filesystem::path& target) {
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return fail(last_os_error_text());
  if (!S_ISDIR(info.st_mode)) return fail(os_error_text(ENOTDIR));
  return {};
}

// For the export benchmark (scripts/bench-pdf-export.mjs): with VITALOOM_KEEP_PRINT naming a
// folder, the engine's own print is copied there, under the export's file name, before it
// is finished.
void keep_print_copy(const std::filesystem::path& print, const std::filesystem::path& target) {
  const char* folder = std::getenv("VITALOOM_KEEP_PRINT");  // NOLINT(concurrency-mt-unsafe)
  if (folder == nullptr || *folder == '\0') return;
  std::error_code ignored;
  std::filesystem::copy_file(print, std::filesystem::path(folder) / target.filename(),
                             std::filesystem::copy_options::overwrite_existing, ignored);
}

// The worker: hands the print to the UI thread, waits for its outcome, and hands the
// answer back to the UI thread, since the reply talks to the web engine. The worker keeps
// no copy of the reply or the sender, so a dropped task closes the channel and a dropped
// answer ends the reply on the UI thread. The finishing runs here too, off the UI thread.
void run_export(const std::stop_token& stop, std::weak_ptr<PagePrinter> printer,
                const PdfExporter::PostToUi& post_to_ui, const std::filesystem::path& path,
                const PdfFinishing& finishing, Reply reply,
                const std::shared_ptr<std::atomic<bool>>& done) {
  const auto answer_with = [&](Result<Json> answer) {
    post_to_ui([reply = std::move(reply), answer = std::move(answer)] { reply(answer); });
    done->store(true);
  };
  if (auto folder = check_folder(path); !folder) return answer_with(fail(folder.error()));
  auto print_file = make_print_file();
  if (!print_file) return answer_with(fail(print_file.error()));

  auto channel = OneShot<Status>::make();
  post_to_ui(
      [printer = std::move(printer), print_path = *print_file, sender = std::move(channel.first)] {
        const auto target = printer.lock();
        if (!target) {
          sender.send(fail(std::string(pdf_window_gone_text)));
          return;
        }
        target->print_to_pdf(print_path, pdf_print_settings,
                             [sender](Status outcome) { sender.send(std::move(outcome)); });
      });

  Result<Json> answer = to_reply(channel.second.receive(stop));
  if (answer) {
    keep_print_copy(*print_file, path);
    if (auto finished = finish_pdf_into(*print_file, path, finishing); !finished) {
      answer = fail(finished.error());
    }
  } else {
    std::error_code ignored;
    std::filesystem::remove(*print_file, ignored);
  }
  answer_with(std::move(answer));
}

}  // namespace

PdfExporter::PdfExporter(std::weak_ptr<PagePrinter> printer, PostToUi post_to_ui)
    : printer_(std::move(printer)), post_to_ui_(std::move(post_to_ui)) {}

PdfExporter::~PdfExporter() {
  // Stop them all first so they wind down together, then join.
  for (auto& worker : workers_) worker.thread.request_stop();
  workers_.clear();
}

void PdfExporter::start(const Json& args, Reply reply) {
  reap_finished();
  auto path = string_argument(args, command_name, "path");
  if (!path) {
    reply(fail(path.error()));
    return;
  }
  auto finishing = finishing_from_args(args, command_name);
  if (!finishing) {
    reply(fail(finishing.error()));
    return;
  }
  finishing->creator = std::string("Vitaloom ") + build::version;
  if (finishing->title.empty()) finishing->title = std::filesystem::path(*path).stem().string();
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::jthread thread(&run_export, printer_, post_to_ui_, std::filesystem::path(std::move(*path)),
                      std::move(*finishing), std::move(reply), done);
  workers_.push_back({std::move(thread), std::move(done)});
}

void PdfExporter::reap_finished() {
  workers_.remove_if([](const Worker& worker) { return worker.done->load(); });
}

void register_pdf_export(Dispatcher& dispatcher, PdfExporter& exporter) {
  dispatcher.add_async(command_name, [&exporter](const Json& args, Reply reply) {
    exporter.start(args, std::move(reply));
  });
}

}  // namespace vitaloom
