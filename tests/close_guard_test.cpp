#include "core/close_guard.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/window_services.hpp"

namespace vitaloom {
namespace {

using namespace std::chrono_literals;
using Clock = CloseGuard::Clock;

TEST(CloseGuard, ClosesAtOnceUntilThePageTakesOverCloseRequests) {
  CloseGuard guard;
  EXPECT_FALSE(guard.route_to_page(Clock::now()));
  guard.set_intercept(true);
  EXPECT_TRUE(guard.route_to_page(Clock::now()));
  guard.set_intercept(false);  // a new page loads
  EXPECT_FALSE(guard.route_to_page(Clock::now()));
}

TEST(CloseGuard, APageThatDoesNotAnswerCannotKeepTheWindowOpen) {
  CloseGuard guard;
  guard.set_intercept(true);
  const auto start = Clock::now();
  EXPECT_TRUE(guard.route_to_page(start));
  // Pressing close again while the page is still taking it up is passed on as well...
  EXPECT_TRUE(guard.route_to_page(start + 2s));
  // ...but a request that went unanswered for the whole timeout lets the next one close.
  EXPECT_FALSE(guard.route_to_page(start + CloseGuard::answer_timeout));

  // An answered request leaves every later one to the page again.
  guard.set_intercept(true);
  EXPECT_TRUE(guard.route_to_page(start));
  guard.seen();
  EXPECT_TRUE(guard.route_to_page(start + 10s));
  guard.seen();
  EXPECT_TRUE(guard.route_to_page(start + 60s));
}

// The window services that drive the guard, against a window that does nothing else.
class IdleWindow final : public NativeWindow {
 protected:
  [[nodiscard]] bool is_maximized_impl() const override { return false; }
  void minimize_impl() override {}
  void toggle_maximize_impl() override {}
  void close_impl() override { ++closed; }
  void start_drag_impl() override {}
  void show_open_dialog_impl(const FileDialogOptions&, DialogCallback) override {}
  void show_save_dialog_impl(const FileDialogOptions&, DialogCallback) override {}
  void read_clipboard_text_impl(ClipboardCallback) override {}
  void write_clipboard_text_impl(const std::string&) override {}

 public:
  int closed = 0;
};

TEST(CloseGuard, ThePageTurnsInterceptionOnAndAcknowledgesRequests) {
  IdleWindow window;
  Dispatcher dispatcher;
  register_window_services(dispatcher, window);
  const auto call = [&](const std::string& name, const Json& args) {
    Result<Json> outcome = fail("no answer");
    dispatcher.dispatch({"1", name, args}, Reply([&](Result<Json> result) { outcome = result; }));
    return outcome;
  };

  EXPECT_FALSE(call("window.intercept_close", Json::object()).has_value());
  EXPECT_FALSE(call("window.intercept_close", {{"enabled", "yes"}}).has_value());
  EXPECT_FALSE(call("window.intercept_close", {{"label", "other"}, {"enabled", true}}).has_value());
  EXPECT_FALSE(window.close_guard().intercepting());

  ASSERT_TRUE(call("window.intercept_close", {{"label", "main"}, {"enabled", true}}).has_value());
  EXPECT_TRUE(window.close_guard().intercepting());
  const auto start = Clock::now();
  EXPECT_TRUE(window.close_guard().route_to_page(start));
  ASSERT_TRUE(call("window.close_request_seen", {{"label", "main"}}).has_value());
  EXPECT_TRUE(window.close_guard().route_to_page(start + 5s));

  // The page's own close goes straight to the window.
  ASSERT_TRUE(call("window.close", {{"label", "main"}}).has_value());
  EXPECT_EQ(window.closed, 1);
}

}  // namespace
}  // namespace vitaloom
