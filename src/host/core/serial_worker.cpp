/*
 * Runs posted tasks on one thread: post() appends under the mutex and signals, run() takes from
 * the front.
 */
#include "core/serial_worker.hpp"

#include <utility>

namespace vitaloom {

SerialWorker::SerialWorker() : thread_([this](const std::stop_token& stop) { run(stop); }) {}

SerialWorker::~SerialWorker() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
}

void SerialWorker::post(Task task) {
  {
    const std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  posted_.notify_one();
}

void SerialWorker::run(const std::stop_token& stop) {
  for (;;) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      posted_.wait(lock, stop, [this] { return !tasks_.empty(); });
      // A stop request still lets the queue run empty.
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Called with the mutex released, so a task may itself post() and other threads can queue work
    // while it runs.
    task();
  }
}

}  // namespace vitaloom
