#pragma once

#include <chrono>
#include <optional>

namespace vitaloom {

// Decides what a close request from the system (the window manager's close, Alt+F4, the
// taskbar) does. Once the page has said it answers such requests, they go to the page, which
// asks about unsaved changes and closes the window itself. A page that does not take up a
// request in time (hung, still loading, gone) cannot keep the window open: the next request
// closes it.
class CloseGuard {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto answer_timeout = std::chrono::seconds(3);

  // The page answers close requests (true) or no longer does (false, or a new page loads).
  void set_intercept(bool intercept) {
    intercept_ = intercept;
    unanswered_since_.reset();
  }

  // True when the request goes to the page; false when the window closes now.
  [[nodiscard]] bool route_to_page(Clock::time_point now) {
    if (!intercept_) return false;
    if (unanswered_since_ && now - *unanswered_since_ >= answer_timeout) return false;
    if (!unanswered_since_) unanswered_since_ = now;
    return true;
  }

  // The page has taken up the request (it shows its question, or closes).
  void seen() { unanswered_since_.reset(); }

  [[nodiscard]] bool intercepting() const { return intercept_; }

 private:
  bool intercept_ = false;
  std::optional<Clock::time_point> unanswered_since_;
};

}  // namespace vitaloom
