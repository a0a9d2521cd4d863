#include "framework/process.h"

#include <fcntl.h>
#include <stdlib.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/child_environment.h"
#include "framework/service_sim_app.h"

namespace vindle {
namespace {

TEST(Process, KnowsItsPathAndArguments) {
  Result<std::string> path = own_executable_path();
  ASSERT_TRUE(path.ok()) << path.error();
  EXPECT_EQ(path.value().front(), '/');
  EXPECT_TRUE(path.value().ends_with("/vindle_tests")) << path.value();

  Result<std::vector<std::string>> args = own_arguments();
  ASSERT_TRUE(args.ok()) << args.error();
  ASSERT_FALSE(args.value().empty());
  EXPECT_NE(args.value()[0].find("vindle_tests"), std::string::npos);
}

// The restarted image must not inherit descriptors: an inherited single-instance lock would make
// the new copy take itself for a second instance.
TEST(Process, ExecReplacingSelfClosesInheritedDescriptors) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int fd = open("/dev/null", O_RDONLY);  // no O_CLOEXEC, as a careless library would
    if (fd < 0 || dup2(fd, 37) != 37) _exit(10);
    Status replaced = exec_replacing_self(
        "/bin/sh", {"sh", "-c", "if [ -e /proc/self/fd/37 ]; then exit 3; fi; exit 0"});
    _exit(replaced.ok() ? 11 : 12);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The restarted copy starts in the environment the program was started with: a variable the
// program set for itself (the renderer choice) would read as the user's own in the new copy.
TEST(Process, ExecReplacingSelfHandsOverTheEnvironmentTheProgramStartedWith) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::unsetenv("WEBKIT_DISABLE_DMABUF_RENDERER");
    ::setenv("VINDLE_TEST_USERS_OWN", "user", 1);
    set_own_variable("WEBKIT_DISABLE_DMABUF_RENDERER", "1");
    set_own_variable("VINDLE_TEST_USERS_OWN", "program");
    ::setenv("VINDLE_TEST_UNTOUCHED", "kept", 1);
    Status replaced = exec_replacing_self(
        "/bin/sh", {"sh", "-c",
                    "[ -z \"${WEBKIT_DISABLE_DMABUF_RENDERER+set}\" ] || exit 3; "
                    "[ \"$VINDLE_TEST_USERS_OWN\" = user ] || exit 4; "
                    "[ \"$VINDLE_TEST_UNTOUCHED\" = kept ] || exit 5; exit 0"});
    _exit(replaced.ok() ? 11 : 12);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: the program's own renderer variable reached the new "
                                       "copy; 4: the user's value did not; 5: another was lost";
}

TEST(Process, ExecOfAMissingProgramFailsBeforeClosingAnything) {
  int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  Status replaced = exec_replacing_self("/nonexistent/vindle", {"vindle"});
  ASSERT_FALSE(replaced.ok());
  EXPECT_NE(replaced.error().find("/nonexistent/vindle"), std::string::npos);
  EXPECT_EQ(fcntl(fd, F_GETFD), FD_CLOEXEC);
  close(fd);
}

class ProcessServiceTest : public testing::SimApp {};

TEST_F(ProcessServiceTest, RestartMarksItselfPendingAndEndsTheLoopWithZero) {
  AppBuilder builder;
  builder.service(make_process_service());
  start(std::move(builder));
  EXPECT_FALSE(restart_pending());

  ASSERT_TRUE(invoke("main", "process.restart").ok());
  EXPECT_EQ(sim_->exit_code(), 0);
  EXPECT_TRUE(restart_pending());
  EXPECT_EQ(invoke("popup", "app.version").value(), "0.1.5");
}

}  // namespace
}  // namespace vindle
