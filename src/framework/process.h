// The process service behind the framework operation process.restart, and the facts about the
// running program that other services need (its own executable and arguments). The version that
// app.version answers is the manifest's.
//
// A restart is two steps: process.restart quits the application in order (App::quit: the pages
// save first) with code 0, and once the loop has ended and the application is gone, start-up calls finish_pending_restart(), which
// replaces the process with a fresh start of the same executable with the same arguments. Main
// thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/result.h"

namespace vindle {

// The absolute path of the running executable.
Result<std::string> own_executable_path();

// The arguments the program was started with, the program's name first.
Result<std::vector<std::string>> own_arguments();

// Replaces this process with `path` run with `args` (args[0] is the program's name), in the
// environment the program was started with (child_environment.h). Every file descriptor above
// standard error is closed first, so the new image inherits no lock or socket of this one (the
// single-instance lock above all). Returns only when the exec failed; a path that is
// not executable is refused before anything is closed, any later failure leaves the descriptors
// closed and the caller has to stop.
Status exec_replacing_self(const std::string& path, const std::vector<std::string>& args);

class ProcessService;

// The framework's "process" service: restart() marks the restart as pending and quits with code 0.
std::unique_ptr<ProcessService> make_process_service();

bool restart_pending();

// Called by start-up once the event loop has ended and the application is destroyed. Without a
// pending restart it returns at once; with one it starts the program afresh and never returns, or
// stops the process through fatal() when that cannot be done.
void finish_pending_restart();

}  // namespace vindle
