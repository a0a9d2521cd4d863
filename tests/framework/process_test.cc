#include "framework/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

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
