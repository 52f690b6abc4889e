#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "core/dispatch.hpp"

namespace vitaloom {

// The engine runs the page in a process of its own. When that process dies (a crash, the
// memory limit), the window stays and the page is loaded again; what the person was working
// on comes back from the copy the page keeps here, in the host's memory.
class PageRecovery {
 public:
  using Clock = std::chrono::steady_clock;

  // Kept copies are as large as a file may be.
  static constexpr std::size_t max_kept_bytes = std::size_t{32} * 1024 * 1024;
  // A page that keeps dying is not loaded again for ever: after this many losses within
  // `loss_window`, the host gives up.
  static constexpr int max_losses = 3;
  static constexpr Clock::duration loss_window = std::chrono::seconds(60);

  // The page's latest copy of its state (opaque text, read back by the page only).
  Status keep(std::string contents);

  // The page's process died at `now` for `reason`. True when the page should be loaded
  // again, false when it has died too often to try once more.
  bool page_lost(std::string reason, Clock::time_point now = Clock::now());

  // For a freshly loaded page: null on a normal start, otherwise `{reason, contents}` (the
  // kept copy, or null when the page had kept none). A loss is reported to one load only.
  Json take_report();

 private:
  std::optional<std::string> kept_;
  std::optional<std::string> lost_reason_;
  std::deque<Clock::time_point> losses_;
};

// Registers keep_page_state {contents} → null and take_recovery_report {} → null or
// {reason, contents}. `recovery` must outlive `dispatcher`.
void register_page_recovery(Dispatcher& dispatcher, PageRecovery& recovery);

}  // namespace vitaloom
