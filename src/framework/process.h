// The process service behind the framework operations process.restart and app.version, and the
// facts about the running program that other services need (its own executable and arguments).
//
// A restart is two steps: process.restart asks the event loop to end with code 0, and once the
// loop has ended cleanly, start-up calls finish(), which replaces the process with a fresh start
// of the same executable with the same arguments. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/result.h"

namespace vindle {

inline constexpr char kAppVersion[] = "0.1.5";

// The absolute path of the running executable.
Result<std::string> own_executable_path();

// The arguments the program was started with, the program's name first.
Result<std::vector<std::string>> own_arguments();

// Replaces this process with `path` run with `args` (args[0] is the program's name). Every file
// descriptor above standard error is closed first, so the new image inherits no lock or socket of
// this one (the single-instance lock above all). Returns only when the exec failed; a path that is
// not executable is refused before anything is closed, any later failure leaves the descriptors
// closed and the caller has to stop.
Status exec_replacing_self(const std::string& path, const std::vector<std::string>& args);

class Restarter final {
 public:
  // `request_exit` asks the event loop to end with the given code.
  explicit Restarter(std::function<void(int)> request_exit);

  // process.restart: remembers the request and asks the loop to end with code 0.
  void restart();
  bool restart_requested() const { return restart_requested_; }

  // Called by start-up after the event loop has ended. Without a pending restart it returns at
  // once; with one it starts the program afresh and never returns, or stops the process through
  // fatal() when that cannot be done.
  void finish();

 private:
  std::function<void(int)> request_exit_;
  bool restart_requested_ = false;
};

}  // namespace vindle
