/*
 * Holds the page's last state in memory and decides whether a dead page is reloaded. A loss stores
 * its reason; the reloaded page's request for a report hands it over and clears it.
 */
#include "core/page_recovery.hpp"

#include <cerrno>
#include <utility>

#include "core/arguments.hpp"
#include "core/os_error.hpp"

namespace vitaloom {

Status PageRecovery::keep(std::string contents) {
  if (contents.size() > max_kept_bytes) return fail(os_error_text(EFBIG));
  kept_ = std::move(contents);
  return {};
}

bool PageRecovery::page_lost(std::string reason, Clock::time_point now) {
  while (!losses_.empty() && now - losses_.front() > loss_window) losses_.pop_front();
  losses_.push_back(now);
  lost_reason_ = std::move(reason);
  // Losses at 0, 20 and 40 s make three, so the last returns false; at 0, 30 and 70 s the first
  // has expired, leaving two and true.
  return static_cast<int>(losses_.size()) < max_losses;
}

Json PageRecovery::take_report() {
  if (!lost_reason_) return nullptr;
  // The contents are copied, not moved, so another loss can report them again.
  Json report{{"reason", std::move(*lost_reason_)},
              {"contents", kept_ ? Json(*kept_) : Json(nullptr)}};
  lost_reason_.reset();
  return report;
}

void register_page_recovery(Dispatcher& dispatcher, PageRecovery& recovery) {
  dispatcher.add("keep_page_state", [&recovery](const Json& args) -> Result<Json> {
    auto contents = string_argument(args, "keep_page_state", "contents");
    if (!contents) return fail(contents.error());
    if (auto kept = recovery.keep(std::move(*contents)); !kept) return fail(kept.error());
    return Json(nullptr);
  });
  dispatcher.add("take_recovery_report",
                 [&recovery](const Json&) -> Result<Json> { return recovery.take_report(); });
}

}  // namespace vitaloom
