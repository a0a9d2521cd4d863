// The worker pool of the asynchronous commands: a few threads that run jobs in the order they
// come. It is started on first use and lives until the process ends; nothing waits for a job or
// cancels it, and jobs never touch the toolkit (they post their results to the main thread).
//
// Thread rules: any thread.
#pragma once

#include <functional>

namespace vindle {

// Queues `job` on the process's worker pool and returns at once.
void run_on_worker_pool(std::function<void()> job);

}  // namespace vindle
