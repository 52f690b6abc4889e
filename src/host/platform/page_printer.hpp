#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include "core/pdf_export.hpp"
#include "core/result.hpp"

namespace vitaloom {

// Prints the page shown in the web view to a PDF file. Runs on the UI thread and does not
// wait: `done` is called later on the UI thread with the outcome. Backends implement the
// *_impl hook; callers use the public call.
//
// The engine prints one page at a time: two overlapping print operations on one view crash
// the web process. So prints queue here, whatever the backend, and each starts once the one
// before it has settled (or its completion was dropped without a word).
class PagePrinter {
 public:
  using PrintDone = std::function<void(Status)>;

  PagePrinter() = default;
  virtual ~PagePrinter() = default;
  PagePrinter(const PagePrinter&) = delete;
  PagePrinter& operator=(const PagePrinter&) = delete;

  void print_to_pdf(const std::filesystem::path& path, const PdfPrintSettings& settings,
                    PrintDone done) {
    queue_->waiting.push_back({path, settings, std::move(done)});
    if (!queue_->busy) start_next(queue_);
  }

  // Prints started or waiting, for status and tests.
  [[nodiscard]] std::size_t prints_pending() const {
    return queue_->waiting.size() + (queue_->busy ? 1 : 0);
  }

 protected:
  virtual void print_to_pdf_impl(const std::filesystem::path& path,
                                 const PdfPrintSettings& settings, PrintDone done) = 0;

 private:
  struct Job {
    std::filesystem::path path;
    PdfPrintSettings settings;
    PrintDone done;
  };
  struct Queue {
    PagePrinter* owner;
    std::deque<Job> waiting;
    bool busy = false;
  };

  // One print's turn: ends with its first outcome, or when the backend lets go of the
  // completion without calling it.
  class Turn {
   public:
    Turn(std::weak_ptr<Queue> queue, PrintDone done)
        : queue_(std::move(queue)), done_(std::move(done)) {}
    ~Turn() { end(); }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

    void settle(Status outcome) {
      if (!done_) return;
      auto call = std::move(done_);
      done_ = nullptr;
      call(std::move(outcome));
      end();
    }

   private:
    void end() {
      if (ended_) return;
      ended_ = true;
      if (auto queue = queue_.lock()) start_next(queue);
    }
    std::weak_ptr<Queue> queue_;
    PrintDone done_;
    bool ended_ = false;
  };

  static void start_next(const std::shared_ptr<Queue>& queue) {
    if (queue->waiting.empty()) {
      queue->busy = false;
      return;
    }
    queue->busy = true;
    Job job = std::move(queue->waiting.front());
    queue->waiting.pop_front();
    auto turn = std::make_shared<Turn>(queue, std::move(job.done));
    queue->owner->print_to_pdf_impl(job.path, job.settings,
                                    [turn](Status outcome) { turn->settle(std::move(outcome)); });
  }

  std::shared_ptr<Queue> queue_ = std::make_shared<Queue>(Queue{this, {}, false});
};

}  // namespace vitaloom
