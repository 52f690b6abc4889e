#include "core/pdf_export.hpp"

#include <filesystem>
#include <string>
#include <utility>

#include "core/arguments.hpp"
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

// The worker: hands the print to the UI thread, waits for its outcome, and hands the
// answer back to the UI thread, since the reply talks to the web engine. The worker keeps
// no copy of the reply or the sender, so a dropped task closes the channel and a dropped
// answer ends the reply on the UI thread.
void run_export(const std::stop_token& stop, std::weak_ptr<PagePrinter> printer,
                const PdfExporter::PostToUi& post_to_ui, std::filesystem::path path, Reply reply,
                const std::shared_ptr<std::atomic<bool>>& done) {
  auto channel = OneShot<Status>::make();
  post_to_ui(
      [printer = std::move(printer), path = std::move(path), sender = std::move(channel.first)] {
        const auto target = printer.lock();
        if (!target) {
          sender.send(fail(std::string(pdf_window_gone_text)));
          return;
        }
        target->print_to_pdf(path, pdf_print_settings,
                             [sender](Status outcome) { sender.send(std::move(outcome)); });
      });

  Result<Json> answer = to_reply(channel.second.receive(stop));
  post_to_ui([reply = std::move(reply), answer = std::move(answer)] { reply(answer); });
  done->store(true);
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
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::jthread thread(&run_export, printer_, post_to_ui_, std::filesystem::path(std::move(*path)),
                      std::move(reply), done);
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
