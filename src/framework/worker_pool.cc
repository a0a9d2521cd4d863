// The pool's queue, its threads and the hand-back of results to the main thread.
#include "framework/worker_pool.h"

#include "base/fatal.h"

namespace vindle {

WorkerPool::WorkerPool(platform::MainLoop& loop, unsigned threads)
    : loop_(loop), thread_count_(threads == 0 ? 1 : threads) {}

WorkerPool::~WorkerPool() { shutdown(); }

bool WorkerPool::post(Job job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    jobs_.push_back(std::move(job));
    // A thread more while the queue outgrows the idle ones, up to the pool's size.
    if (idle_ < jobs_.size() && threads_.size() < thread_count_) {
      threads_.emplace_back([this] { work(); });
    }
  }
  ready_.notify_one();
  return true;
}

bool WorkerPool::spawn_erased(Job work, std::function<void()> finish) {
  Continuations& continuations = *continuations_;
  const uint64_t id = ++continuations.last_id;
  continuations.waiting.emplace(id, std::move(finish));
  const bool queued =
      post([work = std::move(work), id, weak = std::weak_ptr<Continuations>(continuations_),
            &loop = loop_](std::stop_token stop) {
        work(stop);
        // Once the stop is requested the main loop no longer listens for answers.
        if (stop.stop_requested()) return;
        (void)loop.post([weak, id] {
          const std::shared_ptr<Continuations> continuations = weak.lock();
          if (!continuations) return;
          auto node = continuations->waiting.extract(id);
          if (!node.empty()) node.mapped()();
        });
      });
  if (!queued) continuations.waiting.erase(id);
  return queued;
}

void WorkerPool::work() {
  const std::stop_token stop = stop_.get_token();
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      ++idle_;
      ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      --idle_;
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job(stop);
  }
}

void WorkerPool::shutdown() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      stopping_ = true;
      stop_.request_stop();
    }
    threads.swap(threads_);
  }
  ready_.notify_all();
  for (std::thread& thread : threads) {
    if (thread.get_id() == std::this_thread::get_id()) fatal("a worker shut its own pool down");
    thread.join();
  }
  // Every job has returned: the continuations still waiting will never be called.
  continuations_->waiting.clear();
}

bool WorkerPool::stopping() const {
  std::lock_guard lock(mutex_);
  return stopping_;
}

}  // namespace vindle
