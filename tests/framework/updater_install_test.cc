/*
 * Checks how replace_executable and check_replaceable swap the program file in a temporary
 * directory that holds a small shell script named "vindle" with mode 0751. FailingFiles plugs into
 * the InstallFiles interface that replace_executable takes, failing one chosen step and forwarding
 * every other call to system_install_files(). The tests require a whole replacement that keeps the
 * mode, leaves no extra file and lets an already open descriptor go on reading the old bytes. Each
 * failing step must leave the old bytes, mode and directory listing as they were. Unwritable
 * folders, missing paths and directories are refused with their own messages.
 */
#include "framework/updater_install.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/test_dirs.h"
#include "framework/updater_fixture.h"

namespace vindle {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::write_bytes;

// Forwards to the real file system, except that the step named `fail_at` fails; a failing write
// has written half of the bytes first, as a full disk would.
class FailingFiles final : public InstallFiles {
 public:
  // fail_at_ is compared against "write", "flush" or "rename"; any other value fails nothing.
  explicit FailingFiles(std::string fail_at) : fail_at_(std::move(fail_at)) {}

  // A failing write still sends the first half of the bytes, so the caller has to clean up a
  // partly written file.
  Status write_all(int fd, std::string_view bytes) override {
    if (fail_at_ != "write") return real().write_all(fd, bytes);
    (void)real().write_all(fd, bytes.substr(0, bytes.size() / 2));
    return Status::failure("no se pudo escribir la actualización: No space left on device");
  }
  Status flush(int fd) override {
    if (fail_at_ == "flush") return Status::failure("no se pudo guardar la actualización: EIO");
    return real().flush(fd);
  }
  Status rename(const std::string& from, const std::string& to) override {
    if (fail_at_ == "rename") return Status::failure("no se pudo reemplazar el programa: EBUSY");
    return real().rename(from, to);
  }

 private:
  static InstallFiles& real() { return system_install_files(); }
  std::string fail_at_;
};

class UpdaterInstall : public ::testing::Test {
 protected:
  // 0751 is not a usual default mode, so an install that does not copy the mode shows up as a
  // mismatch.
  void SetUp() override {
    write_bytes(executable_, kOld);
    ASSERT_EQ(::chmod(executable_.c_str(), 0751), 0);
  }

  mode_t mode() const {
    struct stat info {};
    EXPECT_EQ(::stat(executable_.c_str(), &info), 0);
    // Masking with 07777 drops the file-type bits and keeps the permission, setuid, setgid and
    // sticky bits.
    return info.st_mode & 07777;
  }
  // Lists the directory, so a temporary file left beside the executable makes the comparison fail.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      out.push_back(entry.path().filename().string());
    }
    return out;
  }

  static constexpr const char* kOld = "#!/bin/sh\nexit 1\n";
  testing::TempDir dir_;
  const std::string executable_ = (dir_.path() / "vindle").string();
  // The padding lines start with '#', so the shell treats them as comments, and they make the
  // package about 300 KB.
  const std::string package_ = "#!/bin/sh\nexit 42\n" + std::string(300000, '#');
};

TEST_F(UpdaterInstall, ReplacesTheExecutableWholeAndKeepsItsPermissions) {
  // The running program keeps reading its own image while the new file takes its name.
  const int running = ::open(executable_.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(running, 0);

  ASSERT_TRUE(check_replaceable(executable_).ok());
  const Status installed = replace_executable(executable_, package_, system_install_files());
  ASSERT_TRUE(installed.ok()) << installed.error();

  EXPECT_EQ(read_bytes(executable_), package_);
  EXPECT_EQ(mode(), 0751u);
  EXPECT_EQ(names(), std::vector<std::string>{"vindle"}) << "no file is left behind";
  EXPECT_EQ(testing::run_quietly({"/bin/sh", executable_}), 42);
  char head[16] = {};
  // Only 16 bytes are read because kOld is 17 bytes long, so substr(0, 16) is the matching part.
  ASSERT_EQ(::pread(running, head, sizeof head, 0), 16);
  EXPECT_EQ(std::string(head, 16), std::string(kOld).substr(0, 16));
  ::close(running);
}

TEST_F(UpdaterInstall, AFailedStepLeavesTheOldExecutableUntouched) {
  const std::pair<const char*, const char*> faults[] = {
      {"write", "No space left on device"},
      {"flush", "no se pudo guardar la actualización"},
      {"rename", "no se pudo reemplazar el programa"},
  };
  // All three rows use the same fixture state, so each failure has to leave the file exactly as
  // SetUp made it for the next row.
  for (const auto& [step, error] : faults) {
    FailingFiles files(step);
    const Status installed = replace_executable(executable_, package_, files);
    ASSERT_FALSE(installed.ok()) << step;
    EXPECT_NE(installed.error().find(error), std::string::npos) << installed.error();
    EXPECT_EQ(read_bytes(executable_), kOld) << step;
    EXPECT_EQ(mode(), 0751u) << step;
    EXPECT_EQ(names(), std::vector<std::string>{"vindle"}) << step << ": the new file is removed";
  }
}

TEST_F(UpdaterInstall, SaysClearlyWhenTheExecutableCannotBeReplaced) {
  // Nobody, root included, can make a file in /proc.
  const Status probe = check_replaceable("/proc/version");
  ASSERT_FALSE(probe.ok());
  EXPECT_TRUE(probe.error().starts_with("no se puede escribir en la carpeta del programa (/proc)"))
      << probe.error();
  // replace_executable gives the very same error as the probe, so it runs this check itself before
  // anything else.
  const Status installed = replace_executable("/proc/version", package_, system_install_files());
  ASSERT_FALSE(installed.ok());
  EXPECT_EQ(installed.error(), probe.error());

  const std::string missing = (dir_.path() / "gone").string();
  const Status absent = check_replaceable(missing);
  ASSERT_FALSE(absent.ok());
  EXPECT_TRUE(absent.error().starts_with("no se encuentra el programa " + missing))
      << absent.error();
  const Status directory = check_replaceable(dir_.path().string());
  ASSERT_FALSE(directory.ok());
  EXPECT_NE(directory.error().find("no es un archivo común"), std::string::npos);
  // None of the refusals leaves a file in the directory.
  EXPECT_EQ(names(), std::vector<std::string>{"vindle"});
}

}  // namespace
}  // namespace vindle
