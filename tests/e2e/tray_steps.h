// A small driver for the display tests of the tray and the global shortcuts: runs the real main
// loop through a list of steps, each acting once its condition holds, and fails the test when a
// condition is not met in time.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "platform/main_loop.h"

namespace vindle::e2e {

struct LoopStep {
  std::function<bool()> until;
  std::function<void()> then;
};

inline bool run_loop_steps(platform::MainLoop& loop, std::vector<LoopStep> steps,
                           std::chrono::milliseconds limit = std::chrono::milliseconds{20000}) {
  size_t next = 0;
  std::chrono::milliseconds deadline{0};
  std::function<void()> tick = [&] {
    while (next < steps.size() && steps[next].until()) {
      if (steps[next].then) steps[next].then();
      ++next;
    }
    if (next == steps.size()) return loop.request_exit(0);
    if (loop.now() > deadline) {
      ADD_FAILURE() << "step " << next << " timed out";
      return loop.request_exit(1);
    }
    loop.start_timer(std::chrono::milliseconds{20}, tick);
  };
  return loop.run([&] {
    deadline = loop.now() + limit;
    tick();
  }) == 0;
}

}  // namespace vindle::e2e
