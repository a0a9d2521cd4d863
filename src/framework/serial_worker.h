// SerialWorker: one thread that runs jobs one at a time, in the order they were queued.
//
// The owner decides when the thread ends: finish() runs every job still queued, then ends and
// joins the thread; the destructor does the same. Jobs must never wait for the owning thread
// (posting to the main loop is fine: it never waits), or drain() and finish() could not return.
//
// Thread rules: push(), drain() and finish() from the owning thread; jobs run on the worker.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vindle {

class SerialWorker final {
 public:
  SerialWorker();
  ~SerialWorker();
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  // Queues `job` behind every job queued before. Queuing after finish() is a broken expectation.
  void push(std::function<void()> job);

  // Returns once every job queued so far has run.
  void drain();

  // Runs what is queued, then ends the thread. Idempotent.
  void finish();

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false;
  bool finishing_ = false;
  std::thread thread_;
};

}  // namespace vindle
