// Runs one job on a thread with an 8 MiB stack and waits for it: the application context is built
// this way, so deep recursion while building it cannot hit a small default stack.
//
// Thread rules: called from the main thread, which blocks until the job has finished.
#pragma once

#include <cstddef>
#include <functional>

#include "base/result.h"

namespace vindle {

inline constexpr size_t kContextStackSize = 8 * 1024 * 1024;
inline constexpr const char* kThreadStartFailure = "unable to create thread with 8MiB stack";

// Fails with kThreadStartFailure when the thread cannot be started.
Status run_on_big_stack(const std::function<void()>& job, size_t stack_size = kContextStackSize);

}  // namespace vindle
