#pragma once

#include <atomic>
#include <condition_variable>
#include <expected>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "core/dispatch.hpp"
#include "core/result.hpp"

namespace vitaloom {

class PagePrinter;

enum class PdfOrientation { portrait, landscape };

// How the page is printed to PDF: one A4 portrait sheet per page, edge to edge, with
// backgrounds and without header or footer.
struct PdfPrintSettings {
  PdfOrientation orientation = PdfOrientation::portrait;
  double scale_factor = 1.0;
  double page_width_inches = 210.0 / 25.4;
  double page_height_inches = 297.0 / 25.4;
  double margin_top_inches = 0.0;
  double margin_bottom_inches = 0.0;
  double margin_left_inches = 0.0;
  double margin_right_inches = 0.0;
  bool print_backgrounds = true;
  bool print_header_and_footer = false;
};

inline constexpr PdfPrintSettings pdf_print_settings{};

// A channel that carries at most one value. Copies of the sender share one end; when the
// last of them goes without having sent, the channel is closed.
enum class ReceiveError { closed, stopped };

inline constexpr std::string_view closed_channel_text = "receiving on a closed channel";

template <class T>
class OneShot {
  struct State {
    std::mutex mutex;
    std::condition_variable_any changed;
    std::optional<T> value;
    bool closed = false;

    void close() {
      {
        const std::lock_guard lock(mutex);
        closed = true;
      }
      changed.notify_all();
    }
  };

  struct End {
    std::shared_ptr<State> state;
    explicit End(std::shared_ptr<State> shared) : state(std::move(shared)) {}
    ~End() { state->close(); }
    End(const End&) = delete;
    End& operator=(const End&) = delete;
  };

 public:
  class Sender {
   public:
    // The first value sent is the one received; later ones are refused.
    bool send(T value) const {
      State& state = *end_->state;
      {
        const std::lock_guard lock(state.mutex);
        if (state.value || state.closed) return false;
        state.value.emplace(std::move(value));
      }
      state.changed.notify_all();
      return true;
    }

   private:
    friend class OneShot;
    explicit Sender(std::shared_ptr<State> state) : end_(std::make_shared<End>(std::move(state))) {}
    std::shared_ptr<End> end_;
  };

  class Receiver {
   public:
    // Blocks until the value arrives, the channel closes or `stop` is requested.
    std::expected<T, ReceiveError> receive(const std::stop_token& stop = {}) {
      std::unique_lock lock(state_->mutex);
      const bool ready =
          state_->changed.wait(lock, stop, [this] { return state_->value || state_->closed; });
      if (std::optional<T>& value = state_->value; value) return std::move(*value);
      if (!ready) return std::unexpected(ReceiveError::stopped);
      return std::unexpected(ReceiveError::closed);
    }

   private:
    friend class OneShot;
    explicit Receiver(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
  };

  static std::pair<Sender, Receiver> make() {
    auto state = std::make_shared<State>();
    return {Sender(state), Receiver(state)};
  }
};

// Texts of failures that are the host's own.
inline constexpr std::string_view pdf_result_lost_prefix = "PDF 导出结果获取失败：";
inline constexpr std::string_view pdf_window_gone_text =
    "PDF export failed: the window is no longer available";
inline constexpr std::string_view pdf_abandoned_text =
    "PDF export abandoned: the application is shutting down";

// Runs the command `export_resume_pdf`: each export waits for its print on a worker
// thread of its own, while the print itself and every answer to the page happen on the UI
// thread, which never waits.
class PdfExporter {
 public:
  using Task = std::function<void()>;
  // Queues a task on the UI thread. A task that cannot run must be destroyed unrun.
  using PostToUi = std::function<void(Task)>;

  // `printer` is only used on the UI thread; once it has gone, exports fail.
  PdfExporter(std::weak_ptr<PagePrinter> printer, PostToUi post_to_ui);
  // Releases waiting exports (they fail as abandoned) and joins their threads.
  ~PdfExporter();
  PdfExporter(const PdfExporter&) = delete;
  PdfExporter& operator=(const PdfExporter&) = delete;

  // The command's handler; call on the UI thread.
  void start(const Json& args, Reply reply);

 private:
  struct Worker {
    std::jthread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  void reap_finished();

  std::weak_ptr<PagePrinter> printer_;
  PostToUi post_to_ui_;
  std::list<Worker> workers_;
};

// Registers `export_resume_pdf`. `exporter` must outlive `dispatcher`.
void register_pdf_export(Dispatcher& dispatcher, PdfExporter& exporter);

}  // namespace vitaloom
