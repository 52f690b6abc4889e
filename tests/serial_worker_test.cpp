/*
 * Posts fifty tasks to a SerialWorker and checks, once it is destroyed, that they ran in posting
 * order on one thread other than the caller's.
 */
#include "core/serial_worker.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace vitaloom {
namespace {

TEST(SerialWorker, RunsTasksInOrderOffTheCallingThreadAndFinishesTheQueueOnDestruction) {
  std::mutex mutex;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  {
    // Leaving this block destroys the worker, which must first finish its queue. The mutex and
    // vectors live outside it because the tasks hold references to them.
    SerialWorker worker;
    for (int i = 0; i < 50; ++i) {
      worker.post([&, i] {
        // Early tasks take longer: a pool would let later ones overtake them.
        if (i < 3) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::lock_guard lock(mutex);
        order.push_back(i);
        threads.push_back(std::this_thread::get_id());
      });
    }
  }
  ASSERT_EQ(order.size(), 50U);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  for (const auto& id : threads) {
    EXPECT_EQ(id, threads.front());
    EXPECT_NE(id, std::this_thread::get_id());
  }
}

}  // namespace
}  // namespace vitaloom
