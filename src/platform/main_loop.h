// MainLoop: the main thread's event loop, its clock and its timers.
//
// Thread rules: post() may be called from any thread; everything else only on the main thread
// (the thread that calls run()). Timer and posted tasks run on the main thread, one at a time,
// never inside the call that scheduled them.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "base/result.h"

namespace vindle::platform {

using Task = std::function<void()>;
using TimerId = uint64_t;
using WatchId = uint64_t;

class MainLoop {
 public:
  virtual ~MainLoop() = default;

  // Monotonic time since an arbitrary origin fixed for the life of the loop.
  virtual std::chrono::milliseconds now() const = 0;

  // Runs `task` once, `delay` from now (a zero delay runs it on the next turn of the loop).
  // The id is never 0 and never reused.
  virtual TimerId start_timer(std::chrono::milliseconds delay, Task task) = 0;

  // Cancels a timer that has not fired yet. Returns false when it already fired, was cancelled
  // before, or never existed; cancelling from inside the timer's own task returns false.
  virtual bool cancel_timer(TimerId id) = 0;

  // Queues `task` for the main thread, behind the work already queued. Any thread. Fails only
  // once the loop has ended; the task is then dropped.
  virtual Status post(Task task) = 0;

  // Runs the loop on the calling thread, which becomes the main thread. `on_ready` runs first,
  // once, inside the loop. Returns the code of the first request_exit() once the loop has
  // stopped. Called at most once.
  virtual int run(Task on_ready) = 0;

  // Asks the loop to stop with `code`; the current task finishes first. Later requests keep the
  // first code. Any thread.
  virtual void request_exit(int code) = 0;

  virtual bool is_main_thread() const = 0;

  // Runs `on_ready` whenever `fd` has something to read, has hung up or has failed (a read then
  // tells which), until unwatch(). The descriptor stays the caller's and must stay open while it
  // is watched. The id is never 0 and never reused.
  virtual WatchId watch_readable(int fd, Task on_ready) = 0;
  // Stops a watch; may be called from inside its own task. Unknown ids are ignored.
  virtual void unwatch(WatchId id) = 0;

  // Runs `handler` on the main thread whenever the process is asked to end from outside: SIGTERM
  // (the end of the session, a kill), SIGINT or SIGHUP. Replaces an earlier handler; an empty
  // handler gives those signals their usual action (ending the process) back.
  virtual void on_termination_request(Task handler) = 0;

  // True once run() has returned for good: from then on post() fails. Any thread.
  virtual bool ended() const = 0;
};

}  // namespace vindle::platform
