// Every local server of the program under one flood, in a process with the usual desktop limit of
// 1,024 descriptors: the single-instance socket and four sign-in attempts (three the page gave
// up without telling the program, one waiting), each held by 400 connections that never send a
// byte. The waiting attempt still answers the browser's redirect, and the crowd is logged once.
//
// The servers run in a child process (this test binary started again, which runs only the test
// ServerFloodProgram), so that its lowered limit is its own and the crowd's descriptors are not.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "framework/connection_crowd.h"
#include "framework/single_instance.h"
#include "framework/test_dirs.h"
#include "oauth/listener.h"
#include "oauth/loopback_clients.h"
#include "platform/sim/sim_platform.h"

extern char** environ;

namespace vindle {
namespace {

namespace fs = std::filesystem;
using namespace vindle::testing;

constexpr rlim_t kDesktopLimit = 1024;
constexpr int kCrowd = 400;

// The child's words to the test, on a descriptor of their own (GoogleTest writes on standard
// output).
constexpr int kWords = 3;

void say(const std::string& line) {
  const std::string text = line + "\n";
  (void)!::write(kWords, text.data(), text.size());
}

// The program's servers: the instance socket in VINDLE_FLOOD_RUNTIME and four sign-in attempts;
// prints "ports P1 P2 P3 P4" (the waiting attempt's last), then each event, until it is ended.
TEST(ServerFloodProgram, ServesUntilEnded) {
  const char* runtime = std::getenv("VINDLE_FLOOD_RUNTIME");
  if (!runtime) GTEST_SKIP() << "runs only in the child started by ServerFlood";
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = std::min(limit.rlim_max, kDesktopLimit);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);

  auto budget = std::make_shared<ConnectionBudget>();
  auto sim = platform::make_sim_platform();
  auto claim = claim_single_instance(runtime, CommandLine{}, sim->loop(), [](CommandLine) {}, budget);
  ASSERT_TRUE(claim.ok() && claim.value().server) << (claim.ok() ? "not first" : claim.error());
  SignInListeners listeners(budget);
  // Silent clients hold their connections for good, as a flood that reopens each one would.
  const ListenerOptions options{.connection_timeout = std::chrono::minutes(10)};
  std::string ports = "ports";
  for (const char* state : {"given-up-1", "given-up-2", "given-up-3", "live"}) {
    auto port = listeners.listen(state, [](const std::string& event, const std::string& payload) {
      say(event + " " + payload);
    }, options);
    ASSERT_TRUE(port.ok()) << port.error();
    ports += " " + std::to_string(port.value());
  }
  say(ports);
  for (;;) sim->wait_for_io(std::chrono::milliseconds(100));
}

struct Servers {
  pid_t pid = -1;
  int out = -1;  // what the child says
  std::vector<std::uint16_t> ports;

  ~Servers() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (out >= 0) ::close(out);
  }

  // The next line the child prints, or "" after `patience`.
  std::string next_line(std::chrono::milliseconds patience) {
    std::string line;
    const auto until = std::chrono::steady_clock::now() + patience;
    char c;
    while (std::chrono::steady_clock::now() < until) {
      pollfd p{out, POLLIN, 0};
      if (::poll(&p, 1, 100) != 1) continue;
      if (::read(out, &c, 1) != 1) break;
      if (c == '\n') return line;
      line.push_back(c);
    }
    return "";
  }
};

// Starts the child with its standard error in `errors`.
void start_servers(Servers& servers, const fs::path& runtime, const fs::path& errors) {
  int pipe[2];
  ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
  const std::string exe = fs::read_symlink("/proc/self/exe");
  const std::string filter = "--gtest_filter=ServerFloodProgram.*";
  std::vector<std::string> env_text = {"VINDLE_FLOOD_RUNTIME=" + runtime.string()};
  for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
  std::vector<char*> env;
  for (auto& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  std::vector<char*> argv = {const_cast<char*>(exe.c_str()), const_cast<char*>(filter.c_str()),
                             nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], kWords);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int spawned = posix_spawn(&servers.pid, exe.c_str(), &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  servers.out = pipe[0];
  ASSERT_EQ(spawned, 0);
  std::istringstream line(servers.next_line(std::chrono::seconds(60)));
  std::string word;
  line >> word;
  ASSERT_EQ(word, "ports") << "the child did not start its servers";
  for (unsigned port; line >> port;) servers.ports.push_back(static_cast<std::uint16_t>(port));
  ASSERT_EQ(servers.ports.size(), 4u);
}

// Opens `count` connections to the Unix socket at `path` that never send anything; answers those
// established (a server that stops accepting leaves the rest outside).
std::vector<int> open_silent_unix(const fs::path& path, int count) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  std::vector<int> silent;
  const auto until = std::chrono::steady_clock::now() + 20s;
  while (static_cast<int>(silent.size()) < count && std::chrono::steady_clock::now() < until) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      silent.push_back(fd);
      continue;
    }
    ::close(fd);  // a full queue: tried again once the server has taken some
    std::this_thread::sleep_for(5ms);
  }
  return silent;
}

std::string file_text(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ServerFlood, TheWaitingAttemptAnswersItsRedirectWhileEveryServerIsFlooded) {
  // This side holds the whole crowd: 2,000 descriptors and some.
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  if (limit.rlim_max < 4096) GTEST_SKIP() << "the crowd needs a descriptor limit of 4,096";
  const rlimit saved = limit;
  limit.rlim_cur = std::max<rlim_t>(limit.rlim_cur, 4096);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);

  testing::TempDir temp;
  const fs::path runtime = temp.path() / "run";
  Servers servers;
  start_servers(servers, runtime, temp.path() / "errors");
  if (HasFatalFailure()) return;

  std::vector<std::vector<int>> crowds;
  crowds.push_back(open_silent_unix(runtime / "instance.sock", kCrowd));
  for (const std::uint16_t port : servers.ports) crowds.push_back(open_silent(port, kCrowd));
  for (std::size_t i = 0; i < crowds.size(); ++i) {
    EXPECT_EQ(crowds[i].size(), static_cast<std::size_t>(kCrowd)) << "crowd " << i;
  }

  // round_trip waits at most 5 s for an answer.
  EXPECT_EQ(get(servers.ports.back(), "/?code=real&state=live"), page_answer(kSignedInPage));
  EXPECT_EQ(servers.next_line(std::chrono::seconds(30)),
            R"(oauth-callback {"code":"real","state":"live","error":null})");

  for (const auto& crowd : crowds) {
    for (const int fd : crowd) ::close(fd);
  }
  // A person reading the log learns of the crowd, once.
  const std::string errors = file_text(temp.path() / "errors");
  std::size_t told = 0;
  for (std::size_t at = 0; (at = errors.find("too many connections", at)) != std::string::npos; ++at) {
    ++told;
  }
  EXPECT_EQ(told, 1u) << errors;
  ::setrlimit(RLIMIT_NOFILE, &saved);
}

}  // namespace
}  // namespace vindle
