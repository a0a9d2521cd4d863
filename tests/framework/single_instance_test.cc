// The single-instance hand-over between two real processes: this test binary is the first copy,
// and it starts itself again as the second copy (the test SingleInstanceSecondCopy, which only
// runs with VINDLE_SECOND_COPY_DIR set).
#include "framework/single_instance.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "config/app_context.h"
#include "framework/app_builder.h"
#include "framework/saved_env.h"
#include "framework/test_dirs.h"
#include "platform/sim/sim_platform.h"

extern char** environ;

namespace vindle {
namespace {

namespace fs = std::filesystem;
const EmbeddedAssetTable kNoAssets{};

// Builds an application whose only service is the single instance claimed in `dir`.
Result<std::unique_ptr<App>> build_with_single_instance(platform::Platform& platform,
                                                        const fs::path& dir,
                                                        SecondInstanceCallback on_second) {
  AppBuilder builder;
  builder.service(make_single_instance_service(std::move(on_second), dir));
  return builder.build(platform, build_app_context(AssetProvider(kNoAssets)));
}

TEST(SingleInstanceSecondCopy, HandsOverAndEndsBeforeAnyWindow) {
  const char* dir = std::getenv("VINDLE_SECOND_COPY_DIR");
  if (!dir) GTEST_SKIP() << "runs only as the second copy started by SingleInstanceTest";
  auto sim = platform::make_sim_platform();
  auto app = build_with_single_instance(*sim, dir, [](App&, CommandLine) {});
  // Reaching this line means the hand-over did not end the process.
  ADD_FAILURE() << (app.ok() ? "the second copy kept running" : app.error());
  std::exit(3);
}

pid_t start_second_copy(const fs::path& dir, const fs::path& cwd,
                        const std::vector<std::string>& extra = {}) {
  const std::string filter = "--gtest_filter=SingleInstanceSecondCopy.*";
  const std::string exe = fs::read_symlink("/proc/self/exe");
  std::vector<std::string> env_text = {"VINDLE_SECOND_COPY_DIR=" + dir.string()};
  for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
  std::vector<char*> env;
  for (auto& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  std::vector<char*> argv = {const_cast<char*>(exe.c_str()), const_cast<char*>(filter.c_str()),
                             const_cast<char*>("--autostart")};
  for (const std::string& arg : extra) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// Starts the second copy and turns the first copy's loop until it has ended; its exit code. The
// deadline only keeps a broken hand-over from hanging the test: a loaded machine takes many
// seconds to start a copy, and how long it takes is the benches' business.
int run_second_copy(platform::SimPlatform& sim, const fs::path& dir, const fs::path& cwd,
                    const std::vector<std::string>& extra = {}) {
  const pid_t pid = start_second_copy(dir, cwd, extra);
  if (pid < 0) return -1;
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    sim.wait_for_io(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int connect_to(const fs::path& socket_path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

TEST(SingleInstanceTest, ASecondCopyHandsItsCommandLineToTheFirstAndExitsZero) {
  testing::TempDir temp;
  const fs::path dir = temp.path() / "run";
  auto sim = platform::make_sim_platform();
  std::vector<CommandLine> received;
  App* called_with = nullptr;
  auto app = build_with_single_instance(*sim, dir, [&](App& a, CommandLine command) {
    called_with = &a;
    received.push_back(std::move(command));
  });
  ASSERT_TRUE(app.ok()) << app.error();

  EXPECT_EQ(run_second_copy(*sim, dir, temp.path()), 0);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(called_with, app.value().get());
  EXPECT_THAT(received[0].argv, ::testing::ElementsAre(::testing::_, "--gtest_filter=SingleInstanceSecondCopy.*", "--autostart"));
  EXPECT_EQ(received[0].cwd, temp.path().string());

  struct stat info {};
  ASSERT_EQ(stat(dir.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// The running copy acts on the launch, not on its arguments: a command line longer than a
// hand-over may be still hands over, without what does not fit.
TEST(SingleInstanceTest, ACommandLineTooLongForAHandOverHandsOverWhatFits) {
  testing::TempDir temp;
  const fs::path dir = temp.path() / "run";
  auto sim = platform::make_sim_platform();
  std::vector<CommandLine> received;
  auto app = build_with_single_instance(*sim, dir, [&](App&, CommandLine command) {
    received.push_back(std::move(command));
  });
  ASSERT_TRUE(app.ok()) << app.error();
  EXPECT_EQ(run_second_copy(*sim, dir, temp.path(), {"--short", std::string(70000, 'x'), "--last"}), 0);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_THAT(received[0].argv, ::testing::ElementsAre(::testing::_, "--gtest_filter=SingleInstanceSecondCopy.*",
                                                       "--autostart", "--short"));
  EXPECT_EQ(received[0].cwd, temp.path().string());
}

TEST(SingleInstanceTest, SilentAndJunkConnectionsDoNotStopASecondCopy) {
  testing::TempDir temp;
  const fs::path dir = temp.path() / "run";
  auto sim = platform::make_sim_platform();
  std::vector<CommandLine> received;
  auto app = build_with_single_instance(*sim, dir, [&](App&, CommandLine command) {
    received.push_back(std::move(command));
  });
  ASSERT_TRUE(app.ok()) << app.error();
  std::vector<int> silent;
  for (int i = 0; i < 3; ++i) silent.push_back(connect_to(dir / "instance.sock"));
  const int junk = connect_to(dir / "instance.sock");
  ASSERT_EQ(send(junk, "{not json\n", 10, MSG_NOSIGNAL), 10);

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run_second_copy(*sim, dir, temp.path()), 0);
  ASSERT_EQ(received.size(), 1u);
  char byte;
  EXPECT_EQ(recv(junk, &byte, 1, 0), 0);  // answered by closing
  // The silent ones are still open; their deadline closes them.
  EXPECT_EQ(recv(silent[0], &byte, 1, MSG_DONTWAIT), -1);
  sim->advance(std::chrono::seconds(2));
  for (const int fd : silent) {
    EXPECT_EQ(recv(fd, &byte, 1, 0), 0);
    close(fd);
  }
  close(junk);
  const std::string warnings = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(warnings, ::testing::HasSubstr("malformed hand-over"));
  // Three silent clients closed at once are one line in the log, not three: a flood of them
  // must not grow the log by a line each.
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = warnings.find("no hand-over in time", at)) != std::string::npos;
       ++at) {
    ++lines;
  }
  EXPECT_EQ(lines, 1u) << warnings;
}

// Silent clients hold their connections for good here: the simulated clock never reaches their
// deadline. However many they are, each later copy still hands over.
TEST(SingleInstanceTest, ACrowdOfSilentConnectionsDoesNotKeepLaterCopiesOut) {
  testing::TempDir temp;
  const fs::path dir = temp.path() / "run";
  auto sim = platform::make_sim_platform();
  // The budget of a process that may open 400 files: the first copy, its only server, keeps 200
  // connections open.
  int handed_over = 0;
  auto claim = claim_single_instance(dir, current_command_line(), sim->loop(),
                                     [&](CommandLine) { ++handed_over; },
                                     std::make_shared<ConnectionBudget>(400));
  ASSERT_TRUE(claim.ok() && claim.value().server) << (claim.ok() ? "not the first" : claim.error());

  ::testing::internal::CaptureStderr();
  // Connected without blocking: a full backlog answers EAGAIN until the first copy takes some.
  std::vector<int> silent;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, (dir / "instance.sock").c_str(), sizeof address.sun_path - 1);
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (silent.size() < 300 && std::chrono::steady_clock::now() < until) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      silent.push_back(fd);
      continue;
    }
    close(fd);
    sim->wait_for_io(std::chrono::milliseconds(5));
  }
  sim->wait_for_io(std::chrono::milliseconds(50));
  int exited_zero = 0;
  while (exited_zero < 20 && run_second_copy(*sim, dir, temp.path()) == 0) ++exited_zero;
  const std::string warnings = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(silent.size(), 300u);
  EXPECT_EQ(exited_zero, 20);
  EXPECT_EQ(handed_over, 20);
  // The longest silent made room; the latest are still open.
  char byte;
  EXPECT_EQ(recv(silent.front(), &byte, 1, MSG_DONTWAIT), 0);
  EXPECT_EQ(recv(silent.back(), &byte, 1, MSG_DONTWAIT), -1);
  EXPECT_EQ(errno, EAGAIN);
  for (const int fd : silent) close(fd);
  EXPECT_THAT(warnings, ::testing::HasSubstr("too many connections"));
}

TEST(SingleInstanceTest, TheLockIsFreeAgainOnceTheFirstCopyIsGone) {
  testing::TempDir temp;
  const fs::path dir = temp.path() / "run";
  // A copy that died leaves its socket file behind; the lock itself dies with the process.
  pid_t pid = fork();
  if (pid == 0) {
    auto sim = platform::make_sim_platform();
    auto claim = claim_single_instance(dir, {}, sim->loop(), [](CommandLine) {});
    _exit(claim.ok() && claim.value().server ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_TRUE(fs::exists(dir / "instance.sock"));
  auto sim = platform::make_sim_platform();
  auto claim = claim_single_instance(dir, {}, sim->loop(), [](CommandLine) {});
  ASSERT_TRUE(claim.ok()) << claim.error();
  EXPECT_NE(claim.value().server, nullptr);
}

TEST(SingleInstanceTest, RefusesARuntimeDirectoryOthersCanReach) {
  testing::TempDir temp;
  auto sim = platform::make_sim_platform();
  const fs::path open_dir = temp.path() / "open";
  fs::create_directory(open_dir);
  chmod(open_dir.c_str(), 0755);
  const fs::path link = temp.path() / "link";
  const fs::path target = temp.path() / "target";
  fs::create_directory(target);
  chmod(target.c_str(), 0700);
  fs::create_directory_symlink(target, link);
  for (const fs::path& dir : {open_dir, link}) {
    auto claim = claim_single_instance(dir, {}, sim->loop(), [](CommandLine) {});
    ASSERT_FALSE(claim.ok()) << dir;
    EXPECT_THAT(claim.error(), ::testing::HasSubstr("not a private directory"));
  }
}

using testing::ScopedEnv;

constexpr uid_t kNobody = 65534;

TEST(SingleInstanceTest, RuntimeDirectoryFollowsXdgRuntimeDir) {
  testing::TempDir temp;
  const ScopedEnv runtime("XDG_RUNTIME_DIR", temp.path().c_str());
  EXPECT_EQ(runtime_directory("app.vindle.desktop").value(), temp.path() / "app.vindle.desktop");
}

TEST(SingleInstanceTest, WithoutXdgRuntimeDirTheFolderIsPrivateUnderTheUsersCache) {
  testing::TempDir temp;
  const ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  const fs::path cache = temp.path() / "cache";  // missing: made for the user
  {
    const ScopedEnv cache_home("XDG_CACHE_HOME", cache.c_str());
    const fs::path folder = runtime_directory("app.vindle.desktop").value();
    EXPECT_EQ(folder, cache / "app.vindle.desktop" / "run");
    struct stat info {};
    ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::getuid());
  }
  const ScopedEnv no_cache_home("XDG_CACHE_HOME", nullptr);
  const ScopedEnv home("HOME", (temp.path() / "home").c_str());
  fs::create_directory(temp.path() / "home");
  EXPECT_EQ(runtime_directory("app.vindle.desktop").value(),
            temp.path() / "home" / ".cache" / "app.vindle.desktop" / "run");
}

// Another user on the machine can create any name in the shared temporary folder; the name the
// program used to fall back to there must not stop it.
TEST(SingleInstanceTest, AFolderAnotherUserMadeInTheTemporaryFolderDoesNotStopTheStart) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a folder of another user needs root";
  testing::TempDir temp;
  const std::string identifier = "app.vindle.desktop.squatted-" + std::to_string(::getpid());
  const fs::path squatted =
      fs::temp_directory_path() / (identifier + "-" + std::to_string(::getuid()));
  ASSERT_EQ(::mkdir(squatted.c_str(), 0700), 0);
  ASSERT_EQ(::chown(squatted.c_str(), kNobody, kNobody), 0);
  const ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  const ScopedEnv cache("XDG_CACHE_HOME", (temp.path() / "cache").c_str());
  const Result<fs::path> folder = runtime_directory(identifier);
  fs::remove(squatted);
  ASSERT_TRUE(folder.ok()) << folder.error();
  auto sim = platform::make_sim_platform();
  EXPECT_TRUE(claim_single_instance(folder.value(), {}, sim->loop(), [](CommandLine) {}).ok());
}

// Without XDG_RUNTIME_DIR, set-ups nobody else can plant a name in are used: a cache folder a
// umask of 002 made writable by the user's own group, and one so deep that the socket's path is
// longer than a socket address holds. A second copy hands over through each.
TEST(SingleInstanceTest, WithoutXdgRuntimeDirHonestCacheFoldersAreUsed) {
  struct Case {
    std::string name;
    std::function<fs::path(const fs::path& temp)> make;  // the cache folder
  };
  const std::vector<Case> cases = {
      {"writable by the user's own group",
       [](const fs::path& temp) {
         const fs::path cache = temp / "cache";
         fs::create_directories(cache / "app.vindle.desktop");
         for (const fs::path& folder : {cache, cache / "app.vindle.desktop"}) {
           EXPECT_EQ(::chown(folder.c_str(), ::getuid(), ::getgid()), 0);
           ::chmod(folder.c_str(), 0775);
         }
         return cache;
       }},
      {"deeper than a socket address holds",
       [](const fs::path& temp) {
         fs::path cache = temp;
         for (int i = 0; i < 6; ++i) cache /= "a-rather-long-folder-name";
         cache /= "cache";
         fs::create_directories(cache);
         return cache;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir temp;
    const fs::path cache = c.make(temp.path());
    const ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    const ScopedEnv cache_home("XDG_CACHE_HOME", cache.c_str());
    const Result<fs::path> folder = runtime_directory("app.vindle.desktop");
    ASSERT_TRUE(folder.ok()) << folder.error();
    EXPECT_EQ(folder.value(), cache / "app.vindle.desktop" / "run");
    auto sim = platform::make_sim_platform();
    int handed_over = 0;
    auto app = build_with_single_instance(*sim, folder.value(), [&](App&, CommandLine) { ++handed_over; });
    ASSERT_TRUE(app.ok()) << app.error();
    EXPECT_TRUE(fs::exists(folder.value() / "instance.sock"));
    EXPECT_EQ(run_second_copy(*sim, folder.value(), temp.path()), 0);
    EXPECT_EQ(handed_over, 1);
  }
}

// A failure in the fallback folder says it is the fallback for a missing XDG_RUNTIME_DIR.
TEST(SingleInstanceTest, AFailedClaimInTheFallbackFolderSaysItIsTheFallback) {
  testing::TempDir temp;
  const ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  const fs::path cache = temp.path() / "cache";
  const ScopedEnv cache_home("XDG_CACHE_HOME", cache.c_str());
  const fs::path run = cache / "app.vindle.desktop" / "run";
  fs::create_directories(run / "instance.lock");  // a folder where the lock file goes
  ::chmod(run.c_str(), 0700);
  auto sim = platform::make_sim_platform();
  AppBuilder builder;
  builder.service(make_single_instance_service([](App&, CommandLine) {}));
  auto app = builder.build(*sim, build_app_context(AssetProvider(kNoAssets)));
  ASSERT_FALSE(app.ok());
  EXPECT_THAT(app.error(), ::testing::HasSubstr("XDG_RUNTIME_DIR is not set; in the fallback runtime "
                                                "folder " + run.string() + ": cannot open " +
                                                (run / "instance.lock").string()));
}

TEST(SingleInstanceTest, AnUnusableFallbackFolderSaysWhatFailed) {
  testing::TempDir temp;
  const ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  const fs::path cache = temp.path() / "cache";
  const ScopedEnv cache_home("XDG_CACHE_HOME", cache.c_str());
  const fs::path application = cache / "app.vindle.desktop";
  const fs::path run = application / "run";
  struct Case {
    std::string name;
    std::function<void()> make;
    std::string says;
    bool needs_root = false;  // making a folder of another user
  };
  const std::vector<Case> cases = {
      {"the run folder is a link to a folder of ours",
       [&] {
         fs::create_directories(temp.path() / "elsewhere");
         ::chmod((temp.path() / "elsewhere").c_str(), 0700);
         fs::create_directories(application);
         fs::create_directory_symlink(temp.path() / "elsewhere", run);
       },
       run.string() + " is not a private directory of this user"},
      {"the run folder is open to others",
       [&] {
         fs::create_directories(run);
         ::chmod(run.c_str(), 0755);
       },
       run.string() + " is not a private directory of this user"},
      {"the application's folder is a link",
       [&] {
         fs::create_directories(temp.path() / "elsewhere");
         fs::create_directories(cache);
         fs::create_directory_symlink(temp.path() / "elsewhere", application);
       },
       application.string() + " is not a folder"},
      {"the application's folder is writable by every user",
       [&] {
         fs::create_directories(application);
         ::chmod(application.c_str(), 0777);
       },
       application.string() + " can be written by every user"},
      {"the cache folder is writable by every user",
       [&] {
         fs::create_directories(cache);
         ::chmod(cache.c_str(), 0777);
       },
       cache.string() + " can be written by every user"},
      {"the cache folder is writable by a group with other users",
       [&] {
         fs::create_directories(cache);
         // nobody's own group: another user is in it.
         ASSERT_EQ(::chown(cache.c_str(), ::getuid(), kNobody), 0);
         ::chmod(cache.c_str(), 0775);
       },
       cache.string() + " can be written by group 65534, which has other users", true},
      {"the cache folder belongs to another user",
       [&] {
         fs::create_directories(cache);
         ASSERT_EQ(::chown(cache.c_str(), kNobody, kNobody), 0);
         ::chmod(cache.c_str(), 0755);
       },
       cache.string() + " belongs to another user (uid 65534)", true},
      {"the cache folder is a file", [&] { std::ofstream(cache.string()) << "x"; },
       cache.string() + " is not a folder"},
      {"another user made the run folder first",
       [&] {
         fs::create_directories(run);
         ASSERT_EQ(::chown(run.c_str(), kNobody, kNobody), 0);
       },
       run.string() + " is not a private directory of this user", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_root && ::geteuid() != 0) continue;
    fs::remove_all(cache);
    fs::remove_all(temp.path() / "elsewhere");
    c.make();
    const Result<fs::path> folder = runtime_directory("app.vindle.desktop");
    ASSERT_FALSE(folder.ok());
    EXPECT_THAT(folder.error(), ::testing::StartsWith("XDG_RUNTIME_DIR is not set and the fallback "
                                                      "runtime folder cannot be used: "));
    EXPECT_THAT(folder.error(), ::testing::HasSubstr(c.says));
  }
}

}  // namespace
}  // namespace vindle
