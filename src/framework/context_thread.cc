/*
 * Runs a job on a pthread created with the requested stack size and joins it before returning.
 */
#include "framework/context_thread.h"

#include <pthread.h>

namespace vindle {
namespace {

void* run_job(void* job) {
  (*static_cast<const std::function<void()>*>(job))();
  return nullptr;
}

}  // namespace

Status run_on_big_stack(const std::function<void()>& job, size_t stack_size) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return Status::failure(kThreadStartFailure);
  pthread_t thread;
  // The job is passed by address without a copy; this works because the caller blocks in
  // pthread_join until the job has ended.
  const bool started = pthread_attr_setstacksize(&attributes, stack_size) == 0 &&
                       pthread_create(&thread, &attributes, run_job,
                                      const_cast<std::function<void()>*>(&job)) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) return Status::failure(kThreadStartFailure);
  pthread_join(thread, nullptr);
  return ok_status();
}

}  // namespace vindle
