#include "core/pdf_export.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>
#include <thread>
#include <vector>

#include "platform/page_printer.hpp"

namespace vitaloom {
namespace {

using namespace std::chrono_literals;

// Stands in for the UI thread's main loop: tasks posted from any thread queue up here and
// run (or are dropped) on the test's own thread when the test says so.
class UiQueue {
 public:
  PdfExporter::PostToUi poster() {
    return [this](PdfExporter::Task task) {
      {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
      }
      posted_.notify_all();
    };
  }

  // Waits for the next posted task and runs it here.
  void run_next() { take()(); }
  // Waits for the next posted task and destroys it unrun.
  void drop_next() { static_cast<void>(take()); }

  bool idle_for(std::chrono::milliseconds time) {
    std::unique_lock lock(mutex_);
    return !posted_.wait_for(lock, time, [this] { return !tasks_.empty(); });
  }

 private:
  PdfExporter::Task take() {
    std::unique_lock lock(mutex_);
    const bool got = posted_.wait_for(lock, 5s, [this] { return !tasks_.empty(); });
    if (!got) throw std::runtime_error("no task was posted to the UI thread");
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    return task;
  }

  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<PdfExporter::Task> tasks_;
};

// A folder of its own for each test's files.
std::filesystem::path test_folder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  auto folder = std::filesystem::temp_directory_path() /
                ("vitaloom-export-" + std::string(info->test_suite_name()) + "-" + info->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// Records each print, writes a small PDF where the engine would, and keeps its completion
// for the test to call (or drop).
class FakePrinter final : public PagePrinter {
 public:
  struct Call {
    std::filesystem::path path;
    PdfPrintSettings settings;
    std::thread::id thread;
  };
  std::vector<Call> calls;
  std::vector<PrintDone> pending;

 protected:
  void print_to_pdf_impl(const std::filesystem::path& path, const PdfPrintSettings& settings,
                         PrintDone done) override {
    calls.push_back({path, settings, std::this_thread::get_id()});
    pending.push_back(std::move(done));
    QPDF pdf;
    pdf.emptyPDF();
    QPDFWriter writer(pdf, path.c_str());
    writer.write();
  }
};

struct Answers {
  std::vector<Result<Json>> seen;
  std::vector<std::thread::id> threads;
  Reply reply() {
    return Reply([this](Result<Json> outcome) {
      seen.push_back(std::move(outcome));
      threads.push_back(std::this_thread::get_id());
    });
  }
};

class PdfExport : public ::testing::Test {
 protected:
  void SetUp() override {
    register_pdf_export(dispatcher_, exporter_);
    folder_ = test_folder();
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string in_folder(const std::string& name) const { return (folder_ / name).string(); }

  void request(const Json& args) {
    dispatcher_.dispatch({"1", "export_resume_pdf", args}, answers_.reply());
  }
  void request_path(const std::string& path) { request(Json{{"path", path}}); }

  // Runs the print step and asserts it reached the printer.
  PagePrinter::PrintDone run_print_step() {
    ui_.run_next();
    EXPECT_FALSE(printer_->pending.empty());
    auto done = std::move(printer_->pending.back());
    printer_->pending.pop_back();
    return done;
  }

  void expect_one_answer(const Result<Json>& expected) {
    ASSERT_EQ(answers_.seen.size(), 1U);
    EXPECT_EQ(answers_.seen[0], expected);
    EXPECT_EQ(answers_.threads[0], std::this_thread::get_id()) << "settled off the UI thread";
  }

  std::filesystem::path folder_;
  UiQueue ui_;
  std::shared_ptr<FakePrinter> printer_ = std::make_shared<FakePrinter>();
  Answers answers_;
  Dispatcher dispatcher_;
  PdfExporter exporter_{printer_, ui_.poster()};
};

TEST_F(PdfExport, PrintsOnTheUiThreadWithA4SettingsAndAnswersNull) {
  const std::string target = in_folder("Ada Lovelace.pdf");
  request_path(target);
  // The handler returned at once: nothing is answered while the print is pending.
  EXPECT_TRUE(answers_.seen.empty());

  auto done = run_print_step();
  ASSERT_EQ(printer_->calls.size(), 1U);
  const auto& call = printer_->calls[0];
  // The engine prints into a file of its own; the chosen path only ever gets the result.
  EXPECT_NE(call.path, std::filesystem::path(target));
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_EQ(call.thread, std::this_thread::get_id());
  EXPECT_EQ(call.settings.orientation, PdfOrientation::portrait);
  EXPECT_DOUBLE_EQ(call.settings.scale_factor, 1.0);
  EXPECT_DOUBLE_EQ(call.settings.page_width_inches, 8.267716535433072);
  EXPECT_DOUBLE_EQ(call.settings.page_height_inches, 11.692913385826772);
  for (const double margin :
       {call.settings.margin_top_inches, call.settings.margin_bottom_inches,
        call.settings.margin_left_inches, call.settings.margin_right_inches}) {
    EXPECT_EQ(margin, 0.0);
  }
  EXPECT_TRUE(call.settings.print_backgrounds);
  EXPECT_FALSE(call.settings.print_header_and_footer);

  EXPECT_TRUE(ui_.idle_for(50ms)) << "answered before the print finished";
  done({});
  ui_.run_next();
  expect_one_answer(Json(nullptr));
  // The finished file is in place, with its metadata, and the print file has gone.
  EXPECT_FALSE(std::filesystem::exists(call.path));
  QPDF finished;
  finished.processFile(target.c_str());
  EXPECT_EQ(finished.getTrailer().getKey("/Info").getKey("/Title").getUTF8Value(), "Ada Lovelace");
  EXPECT_EQ(
      finished.getTrailer().getKey("/Info").getKey("/Creator").getUTF8Value().rfind("Vitaloom ", 0),
      0U);
}

TEST_F(PdfExport, AMissingFolderFailsAtOnceWithoutPrinting) {
  request_path(in_folder("no such folder/out.pdf"));
  ui_.run_next();
  expect_one_answer(fail("No such file or directory (os error 2)"));
  EXPECT_TRUE(printer_->calls.empty());
}

TEST_F(PdfExport, OnlyTheFirstOutcomeOfThePrintCounts) {
  // The engine reports "failed" and then "finished".
  const std::string target = in_folder("out.pdf");
  request_path(target);
  auto done = run_print_step();
  done(fail("Error opening file: Permission denied"));
  done({});
  ui_.run_next();
  expect_one_answer(fail("Error opening file: Permission denied"));
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::exists(printer_->calls.at(0).path)) << "print file left behind";
}

TEST_F(PdfExport, LostOutcomesFailWithTheClosedChannelText) {
  const Result<Json> lost = fail("PDF 导出结果获取失败：receiving on a closed channel");

  // The print step itself was dropped before it ran.
  request_path(in_folder("a.pdf"));
  ui_.drop_next();
  ui_.run_next();
  expect_one_answer(lost);
  EXPECT_TRUE(printer_->calls.empty());

  // The print ran but its completion was dropped without being called.
  answers_.seen.clear();
  answers_.threads.clear();
  request_path(in_folder("b.pdf"));
  static_cast<void>(run_print_step());
  ui_.run_next();
  expect_one_answer(lost);
}

TEST_F(PdfExport, FailsWhenTheWindowHasGone) {
  request_path(in_folder("a.pdf"));
  printer_.reset();
  ui_.run_next();
  ui_.run_next();
  expect_one_answer(fail(std::string(pdf_window_gone_text)));
}

TEST_F(PdfExport, ArgumentErrorsAnswerAtOnceWithoutPrinting) {
  const struct {
    Json args;
    std::string problem;
  } cases[] = {
      {Json::object(), "missing required key path"},
      {Json{{"path", nullptr}}, "missing required key path"},
      {Json{{"path", 42}}, "expected a string"},
      {Json{{"file", "/tmp/a.pdf"}}, "missing required key path"},
      {Json{{"path", "/tmp/a.pdf"}, {"links", "mailto:a@b"}}, "links"},
      {Json{{"path", "/tmp/a.pdf"}, {"title", 3}}, "title"},
  };
  for (const auto& test : cases) {
    answers_.seen.clear();
    answers_.threads.clear();
    request(test.args);
    ASSERT_EQ(answers_.seen.size(), 1U) << test.args.dump();
    ASSERT_FALSE(answers_.seen[0].has_value());
    EXPECT_NE(answers_.seen[0].error().find("export_resume_pdf"), std::string::npos);
    EXPECT_NE(answers_.seen[0].error().find(test.problem), std::string::npos)
        << answers_.seen[0].error();
  }
  EXPECT_TRUE(ui_.idle_for(50ms));
  EXPECT_TRUE(printer_->calls.empty());
}

TEST_F(PdfExport, OverlappingExportsPrintOneAtATimeAndEachGetsItsOwnOutcome) {
  request_path(in_folder("first.pdf"));
  auto first = run_print_step();
  request_path(in_folder("second.pdf"));
  ui_.run_next();
  // The engine may only print one page at a time: the second waits for the first.
  EXPECT_EQ(printer_->calls.size(), 1U);
  EXPECT_EQ(printer_->prints_pending(), 2U);
  first({});
  ASSERT_EQ(printer_->calls.size(), 2U);
  auto second = std::move(printer_->pending.back());
  printer_->pending.pop_back();
  second(fail("second failed"));
  ui_.run_next();
  ui_.run_next();
  ASSERT_EQ(answers_.seen.size(), 2U);
  // The two workers answer in either order.
  EXPECT_TRUE(std::ranges::count(answers_.seen, Result<Json>(Json(nullptr))) == 1 &&
              std::ranges::count(answers_.seen, Result<Json>(fail("second failed"))) == 1);
  EXPECT_TRUE(std::filesystem::exists(in_folder("first.pdf")));
  EXPECT_FALSE(std::filesystem::exists(in_folder("second.pdf")));
  EXPECT_EQ(printer_->prints_pending(), 0U);
}

TEST_F(PdfExport, APrintWhoseCompletionIsDroppedStillLetsTheNextOneRun) {
  request_path(in_folder("first.pdf"));
  auto first = run_print_step();
  request_path(in_folder("second.pdf"));
  ui_.run_next();
  ASSERT_EQ(printer_->calls.size(), 1U);
  first = nullptr;  // the backend let go of the completion without calling it
  EXPECT_EQ(printer_->calls.size(), 2U);
  // Later outcomes of a settled turn change nothing.
  printer_->pending.back()({});
  printer_->pending.back()(fail("late"));
  ui_.run_next();
  ui_.run_next();
  ASSERT_EQ(answers_.seen.size(), 2U);
  EXPECT_EQ(std::ranges::count(answers_.seen, Result<Json>(Json(nullptr))), 1);
  EXPECT_EQ(printer_->prints_pending(), 0U);
}

TEST(PdfExportShutdown, WaitingExportsAreReleasedAndAnsweredOnce) {
  UiQueue ui;
  auto printer = std::make_shared<FakePrinter>();
  Answers answers;
  {
    PdfExporter exporter(printer, ui.poster());
    exporter.start(Json{{"path", "/tmp/a.pdf"}}, answers.reply());
    ui.run_next();  // the print starts and never finishes
    // Leaving the scope must not hang on the waiting worker.
  }
  ui.run_next();
  ASSERT_EQ(answers.seen.size(), 1U);
  EXPECT_EQ(answers.seen[0], fail(std::string(pdf_abandoned_text)));
  printer->pending.clear();
  EXPECT_EQ(answers.seen.size(), 1U);
}

TEST(OneShotChannel, CarriesTheFirstValueAndReportsClosingAndStopping) {
  {
    auto [sender, receiver] = OneShot<int>::make();
    const auto copy = sender;
    EXPECT_TRUE(copy.send(1));
    EXPECT_FALSE(sender.send(2));
    EXPECT_EQ(receiver.receive(), 1);
  }
  {
    auto channel = OneShot<int>::make();
    std::jthread sender_side([sender = std::move(channel.first)] {
      std::this_thread::sleep_for(10ms);  // the receiver is waiting by now
    });
    EXPECT_EQ(channel.second.receive(), std::unexpected(ReceiveError::closed));
  }
  {
    auto [sender, receiver] = OneShot<int>::make();
    std::stop_source stop;
    std::jthread stopper([&stop] {
      std::this_thread::sleep_for(10ms);
      stop.request_stop();
    });
    EXPECT_EQ(receiver.receive(stop.get_token()), std::unexpected(ReceiveError::stopped));
    EXPECT_TRUE(sender.send(3));  // a stopped wait leaves the channel usable
    EXPECT_EQ(receiver.receive(), 3);
  }
}

}  // namespace
}  // namespace vitaloom
