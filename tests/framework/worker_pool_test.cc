// The worker pool over the simulated main loop: jobs run on workers, answers come back on the main
// thread, and shutdown stops, drains and joins without calling anyone back.
#include "framework/worker_pool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "platform/sim/sim_platform.h"

namespace vindle {
namespace {

using ::testing::ElementsAre;

// Counts its own destruction, wherever the continuation that holds it is dropped.
struct Witness {
  explicit Witness(std::atomic<int>& gone) : gone(gone) {}
  ~Witness() { ++gone; }
  std::atomic<int>& gone;
};

class WorkerPoolTest : public ::testing::Test {
 protected:
  std::unique_ptr<platform::SimPlatform> sim_ = platform::make_sim_platform();
};

TEST_F(WorkerPoolTest, AnswersComeBackOnTheMainThreadWhenTheLoopTurns) {
  WorkerPool pool(sim_->loop());
  const std::thread::id main = std::this_thread::get_id();
  std::promise<std::thread::id> worker;
  std::vector<int> answers;
  ASSERT_TRUE(pool.spawn<int>(
      [&](std::stop_token) {
        worker.set_value(std::this_thread::get_id());
        return 42;
      },
      [&](int answer) {
        EXPECT_EQ(std::this_thread::get_id(), main);
        answers.push_back(answer);
      }));
  EXPECT_NE(worker.get_future().get(), main);
  // The answer waits for the main loop, however long the worker has been done.
  pool.shutdown();
  EXPECT_THAT(answers, ::testing::IsEmpty()) << "shut down before the loop turned: never answered";

  WorkerPool second(sim_->loop());
  ASSERT_TRUE(second.spawn<int>([](std::stop_token) { return 7; },
                                [&](int answer) { answers.push_back(answer); }));
  while (answers.empty()) sim_->run_pending();
  EXPECT_THAT(answers, ElementsAre(7));
}

// A job blocked until it is stopped (as a request to a server that never answers): shutdown stops
// it, joins, and drops its continuation on the calling thread without calling it. A job still
// queued behind it runs all the same, seeing the stop, and work offered afterwards is refused.
TEST_F(WorkerPoolTest, ShutdownStopsDrainsAndJoinsWithoutCallingBack) {
  WorkerPool pool(sim_->loop(), 1);
  std::atomic<int> gone = 0;
  std::atomic<bool> started = false;
  std::atomic<bool> called_back = false;
  std::atomic<bool> queued_saw_stop = false;
  ASSERT_TRUE(pool.spawn<int>(
      [&](std::stop_token stop) {
        started = true;
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        wake.wait(lock, stop, [] { return false; });
        return 0;
      },
      [&, witness = std::make_shared<Witness>(gone)](int) { called_back = true; }));
  ASSERT_TRUE(pool.post([&](std::stop_token stop) { queued_saw_stop = stop.stop_requested(); }));
  while (!started) std::this_thread::yield();

  pool.shutdown();
  EXPECT_TRUE(queued_saw_stop);
  EXPECT_EQ(gone, 1) << "the continuation is gone once shutdown returns";
  EXPECT_TRUE(pool.stopping());
  EXPECT_FALSE(pool.post([](std::stop_token) {}));
  EXPECT_FALSE(pool.spawn<int>([](std::stop_token) { return 0; }, [](int) {}));
  sim_->run_pending();
  EXPECT_FALSE(called_back);
  pool.shutdown();  // twice is harmless
}

TEST_F(WorkerPoolTest, RunsJobsSideBySideUpToItsSize) {
  WorkerPool pool(sim_->loop(), 3);
  std::mutex mutex;
  std::condition_variable all_in;
  int inside = 0;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(pool.post([&](std::stop_token) {
      std::unique_lock lock(mutex);
      ++inside;
      all_in.notify_all();
      // Each job waits for the other two: only three threads at once get all of them through.
      all_in.wait(lock, [&] { return inside == 3; });
    }));
  }
  pool.shutdown();
  EXPECT_EQ(inside, 3);
}

}  // namespace
}  // namespace vindle
