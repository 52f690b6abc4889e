#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vitaloom {

// A thread of its own that runs tasks one after another, in the order they were posted:
// file work leaves the UI thread but two saves of the same file still land in order.
class SerialWorker {
 public:
  using Task = std::function<void()>;

  SerialWorker();
  // Runs what was posted already (a save in the queue still happens), then joins.
  ~SerialWorker();
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  void post(Task task);

 private:
  void run(const std::stop_token& stop);

  std::mutex mutex_;
  std::condition_variable_any posted_;
  std::deque<Task> tasks_;
  std::jthread thread_;  // last: starts once the queue exists
};

}  // namespace vitaloom
