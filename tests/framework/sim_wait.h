// Turning the simulated loop while real threads (the settings store's writer) post their answers
// to it at their own pace.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/sim/sim_platform.h"

namespace vindle::testing {

// Runs the loop's pending work until `done()` holds; false when `patience` (real time) passed.
inline bool run_until(platform::SimPlatform& sim, const std::function<bool()>& done,
                      std::chrono::milliseconds patience = std::chrono::seconds(20)) {
  const auto until = std::chrono::steady_clock::now() + patience;
  for (;;) {
    sim.run_pending();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace vindle::testing
