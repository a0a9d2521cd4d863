// A small driver for the display tests: runs the real main loop through a list of steps, each
// acting once its condition holds (checked every 20 ms), and fails the test when a condition is
// not met in time. The loop ends with 0 once every step has acted, with 1 on a time-out.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "framework/app.h"
#include "platform/main_loop.h"

namespace vindle::e2e {

struct LoopStep {
  std::function<bool()> until;
  std::function<void()> then;
};

// Starts checking `steps` on `loop`; the first check sets the deadline.
inline void start_loop_steps(platform::MainLoop& loop, std::vector<LoopStep> steps,
                             std::chrono::milliseconds limit) {
  struct Progress {
    std::vector<LoopStep> steps;
    size_t next = 0;
    std::chrono::milliseconds deadline{0};
  };
  auto progress = std::make_shared<Progress>(Progress{std::move(steps)});
  auto tick = std::make_shared<std::function<void()>>();
  *tick = [&loop, progress, limit, weak = std::weak_ptr(tick)] {
    Progress& p = *progress;
    if (p.deadline.count() == 0) p.deadline = loop.now() + limit;
    while (p.next < p.steps.size() && p.steps[p.next].until()) {
      if (p.steps[p.next].then) p.steps[p.next].then();
      ++p.next;
    }
    if (p.next == p.steps.size()) return loop.request_exit(0);
    if (loop.now() > p.deadline) {
      ADD_FAILURE() << "step " << p.next << " timed out";
      return loop.request_exit(1);
    }
    if (auto again = weak.lock())
      loop.start_timer(std::chrono::milliseconds{20}, [again] { (*again)(); });
  };
  loop.start_timer(std::chrono::milliseconds{20}, [tick] { (*tick)(); });
}

inline bool run_loop_steps(platform::MainLoop& loop, std::vector<LoopStep> steps,
                           std::chrono::milliseconds limit = std::chrono::milliseconds{20000}) {
  start_loop_steps(loop, std::move(steps), limit);
  return loop.run([] {}) == 0;
}

// The same around an App's own run (its windows, setup and shutdown).
inline bool run_app_steps(App& app, std::vector<LoopStep> steps,
                          std::chrono::milliseconds limit = std::chrono::milliseconds{30000}) {
  start_loop_steps(app.platform().loop(), std::move(steps), limit);
  const Result<int> ran = app.run();
  return ran.ok() && ran.value() == 0;
}

}  // namespace vindle::e2e
