// Test helper: helper programs (servers, buses) started as child processes, the first line they
// print (a port, an address), and their end by PID. A child belongs to the object that started it,
// which ends it before going away.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace vindle::testing {

// Spawns `argv` (found on PATH) with standard input on /dev/null, standard output to `out` (or
// /dev/null when -1) and standard error on /dev/null, or inherited with `show_errors`; answers its
// pid, or -1.
inline pid_t spawn_quietly(const std::vector<std::string>& argv, int out = -1,
                           bool show_errors = false) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (!show_errors) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  if (out >= 0) {
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

struct Child {
  pid_t pid = -1;
  std::string first_line;  // empty when the child did not start or printed nothing
};

// Spawns `argv` as spawn_quietly does and waits for the first line it prints.
inline Child spawn_reading_first_line(const std::vector<std::string>& argv,
                                      bool show_errors = false) {
  Child child;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return child;
  child.pid = spawn_quietly(argv, out[1], show_errors);
  ::close(out[1]);
  char c;
  while (child.pid > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') child.first_line.push_back(c);
  ::close(out[0]);
  return child;
}

// Ends a child started here and reaps it; does nothing for -1.
inline void end_child(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  int status;
  ::waitpid(pid, &status, 0);
}

}  // namespace vindle::testing
