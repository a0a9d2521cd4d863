/*
 * Tests run_on_big_stack: the job must run on a thread other than the caller's with a stack of at
 * least 8 MiB, and when no such thread can be created the call returns the fixed error text
 * without running the job.
 */
#include "framework/context_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <limits>

namespace vindle {
namespace {

TEST(ContextThreadTest, RunsTheJobOnAThreadWithAnEightMebibyteStack) {
  size_t stack = 0;
  bool other_thread = false;
  const pthread_t caller = pthread_self();
  ASSERT_TRUE(run_on_big_stack([&] {
                other_thread = !pthread_equal(pthread_self(), caller);
                pthread_attr_t attributes;
                // pthread_getattr_np reports the running thread's actual stack size, which may be
                // rounded up from the request, hence the at-least check below.
                pthread_getattr_np(pthread_self(), &attributes);
                pthread_attr_getstacksize(&attributes, &stack);
                pthread_attr_destroy(&attributes);
              }).ok());
  EXPECT_TRUE(other_thread);
  EXPECT_GE(stack, 8u * 1024 * 1024);
}

TEST(ContextThreadTest, AThreadThatCannotStartGivesTheFixedText) {
  bool ran = false;
  // The second argument asks for a stack half the size of the address range, which no thread can
  // get; the message still says 8MiB whatever size was asked.
  const Status status = run_on_big_stack([&] { ran = true; }, std::numeric_limits<size_t>::max() / 2);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), "unable to create thread with 8MiB stack");
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace vindle
