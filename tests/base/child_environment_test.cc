// The environment for the programs the program starts: what it was started with, whatever the
// program set for itself since.
#include "base/child_environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

namespace vindle {
namespace {

TEST(ChildEnvironment, ChildrenGetTheVariablesAsTheProgramWasStartedWithThem) {
  ::unsetenv("VINDLE_TEST_CHILD_UNSET");
  ::setenv("VINDLE_TEST_CHILD_USERS", "user", 1);
  ::setenv("VINDLE_TEST_CHILD_OTHER", "other", 1);
  set_own_variable("VINDLE_TEST_CHILD_UNSET", "1");
  set_own_variable("VINDLE_TEST_CHILD_USERS", "program");
  set_own_variable("VINDLE_TEST_CHILD_USERS", "program again");  // still the user's at the start

  EXPECT_STREQ(::getenv("VINDLE_TEST_CHILD_UNSET"), "1");
  EXPECT_STREQ(::getenv("VINDLE_TEST_CHILD_USERS"), "program again");
  const std::vector<std::string> child = child_environment();
  EXPECT_THAT(child, ::testing::Contains("VINDLE_TEST_CHILD_USERS=user"));
  EXPECT_THAT(child, ::testing::Contains("VINDLE_TEST_CHILD_OTHER=other"));
  for (const std::string& entry : child) {
    EXPECT_FALSE(entry.starts_with("VINDLE_TEST_CHILD_UNSET=")) << entry;
    EXPECT_NE(entry, "VINDLE_TEST_CHILD_USERS=program again");
  }
}

}  // namespace
}  // namespace vindle
