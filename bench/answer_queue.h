// The settings store's answers as a bench's own thread runs them: the writer queues each answer
// here, and run_until() runs them on the calling thread until a condition holds, as the program's
// main loop would. Declare it before the store it serves, which must go first.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "base/result.h"

namespace vindle::bench {

class AnswerQueue {
 public:
  // What the store takes to hand an answer back.
  std::function<Status(std::function<void()>)> post() {
    return [this](std::function<void()> task) {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
      return ok_status();
    };
  }

  void run_until(const std::function<bool()>& done) {
    while (!done()) {
      std::function<void()> task;
      {
        std::lock_guard lock(mutex_);
        if (!tasks_.empty()) {
          task = std::move(tasks_.front());
          tasks_.pop_front();
        }
      }
      if (task) {
        task();
      } else {
        std::this_thread::yield();
      }
    }
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
};

}  // namespace vindle::bench
