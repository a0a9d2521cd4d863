// WorkerPool: the application's threads for blocking work (token requests, revocations, update
// downloads, file writes), so the main thread never waits on the network or the disk.
//
// The App owns its pool: the pool is made with the App, refuses work once shutdown has begun and
// is joined by App shutdown, before anything the App owns goes away. Its threads start with the
// first job.
//
// Cancellation: every job gets a std::stop_token, and shutdown requests the stop. A job that waits
// on the network passes the token on (the HTTP client then aborts its transfer) and returns early.
// Jobs still queued when shutdown begins run all the same, with the stop already requested, so
// none is dropped without being seen (a file write still completes; a request is not sent).
//
// Answers: spawn() keeps the continuation on the main thread and runs it there with the job's
// result. When the pool shuts down before the result is back, the continuation is destroyed
// unrun, on the main thread (what it holds may belong to the main thread, like a page's reply).
// A job must own what it uses (values, or shared ownership); it never holds a reference to
// state of its caller.
//
// Thread rules: post() from any thread; spawn() and shutdown() on the main thread; shutdown()
// never from a job.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "platform/main_loop.h"

namespace vindle {

class WorkerPool final {
 public:
  using Job = std::function<void(std::stop_token)>;

  static constexpr unsigned kDefaultThreads = 4;

  // Results go back through `loop`, which must outlive the pool.
  explicit WorkerPool(platform::MainLoop& loop, unsigned threads = kDefaultThreads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues `job` and returns at once. False once shutdown has begun: the job is destroyed unrun.
  [[nodiscard]] bool post(Job job);

  // Runs `work` on a worker; `done` then runs on the main thread with its result, unless the pool
  // shuts down first. False (neither runs) once shutdown has begun. `T` must be safe to destroy on
  // any thread.
  template <typename T>
  [[nodiscard]] bool spawn(std::function<T(std::stop_token)> work, std::function<void(T)> done) {
    auto result = std::make_shared<std::optional<T>>();
    return spawn_erased(
        [work = std::move(work), result](std::stop_token stop) { result->emplace(work(stop)); },
        [done = std::move(done), result] { done(std::move(**result)); });
  }

  // Requests the stop, refuses new jobs, waits until every queued and running job has returned,
  // then drops the continuations still waiting. Idempotent.
  void shutdown();

  bool stopping() const;

 private:
  // The continuations waiting for their job, by id. Main thread only; shared with the posted
  // completions only weakly, so a completion that runs after shutdown finds nothing.
  struct Continuations {
    uint64_t last_id = 0;
    std::map<uint64_t, std::function<void()>> waiting;
  };

  bool spawn_erased(Job work, std::function<void()> finish);
  void work();

  platform::MainLoop& loop_;
  const unsigned thread_count_;
  std::shared_ptr<Continuations> continuations_ = std::make_shared<Continuations>();

  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Job> jobs_;
  std::vector<std::thread> threads_;
  size_t idle_ = 0;  // threads waiting for a job
  std::stop_source stop_;
  bool stopping_ = false;
};

}  // namespace vindle
