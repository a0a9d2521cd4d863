/*
 * Runs queued jobs one at a time on a single thread. A mutex guards the queue and the busy and
 * finishing flags. One condition variable wakes the worker when a job arrives or finishing starts.
 * It also wakes drain() when the queue is empty and no popped job is still running.
 */
#include "framework/serial_worker.h"

#include "base/fatal.h"

namespace vindle {

SerialWorker::SerialWorker() : thread_([this] { work(); }) {}

SerialWorker::~SerialWorker() { finish(); }

void SerialWorker::push(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (finishing_) fatal("a job was queued on a worker that has finished");
    jobs_.push_back(std::move(job));
  }
  changed_.notify_all();
}

void SerialWorker::drain() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void SerialWorker::finish() {
  {
    std::lock_guard lock(mutex_);
    finishing_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SerialWorker::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !jobs_.empty() || finishing_; });
    // Only reached when finishing with an empty queue, so jobs queued before finish() still run.
    if (jobs_.empty()) return;  // finishing, and nothing left to run
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    job();
    job = nullptr;  // what the job holds goes away on this thread, before it counts as done
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace vindle
