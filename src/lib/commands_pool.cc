/*
 * Runs queued jobs on a fixed set of detached threads that share one mutex-guarded queue. push
 * appends a job and wakes one waiting thread; each thread takes jobs from the front, so jobs start
 * in arrival order but may run side by side.
 */
#include "lib/commands_pool.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace vindle {
namespace {

constexpr int kWorkers = 4;

class WorkerPool final {
 public:
  WorkerPool() {
    for (int i = 0; i < kWorkers; ++i) std::thread([this] { work(); }).detach();
  }

  void push(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
  }

 private:
  void work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !jobs_.empty(); });
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      // The job runs after the lock is released, so the other threads can take further jobs while
      // it runs.
      job();
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
};

}  // namespace

void run_on_worker_pool(std::function<void()> job) {
  // Never destroyed: its detached threads may still be waiting when the process exits.
  static WorkerPool* const pool = new WorkerPool();
  pool->push(std::move(job));
}

}  // namespace vindle
