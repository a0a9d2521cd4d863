// Single instance: one running copy per user and application identifier.
//
// The first copy holds an exclusive flock on "instance.lock" and listens on the Unix socket
// "instance.sock", both in the runtime directory ($XDG_RUNTIME_DIR/IDENTIFIER, or, when
// XDG_RUNTIME_DIR is unset, IDENTIFIER/run under the user's cache folder: never a name in the
// shared temporary folder, which another user could create first). A later copy
// finds the lock taken, sends its command line and working directory over the socket as one JSON
// line ({"argv": [...], "cwd": "..."}, leaving out the arguments past kMaxMessage bytes: the
// running copy acts on the launch, not on its arguments), waits for "ok" and ends with exit code 0 before it makes
// any window; a try that finds no listener or gets no answer is made again for up to 10 s. The
// first copy serves the socket on its main loop, every connection side by side with a deadline of
// 2 s and with no fixed number of places (connection_crowd.h: past its share of the connection
// budget that every server of the program shares, the oldest connection makes room), so clients
// that send nothing or junk, however many, cannot make a later copy fail, and their refusals
// reach the log at most once per 10 s per kind. It accepts connections only from processes of the same user,
// reads at most kMaxMessage bytes and hands each command line to the callback.
//
// Thread rules: the server lives on the main thread (the loop's); its callback runs there.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "framework/connection_crowd.h"
#include "framework/service.h"
#include "platform/main_loop.h"

namespace vindle {

struct CommandLine {
  std::vector<std::string> argv;
  std::string cwd;
};

// The per-user runtime directory for `identifier`, created 0700 when missing. An existing
// directory must belong to the user, be closed to others and not be a symbolic link, or it is
// refused. Without XDG_RUNTIME_DIR it is $XDG_CACHE_HOME (else ~/.cache)/IDENTIFIER/run, whose
// parents must belong to the user and let no other user plant a name in them (writable by the
// user's own group is fine: a umask of 002 makes them so); the error then says that
// XDG_RUNTIME_DIR is unset and which folder could not be used, and why. However deep the folder,
// the socket in it is reached (a path too long for a socket address goes through a descriptor of
// the folder).
Result<std::filesystem::path> runtime_directory(std::string_view identifier);

// The listening side held by the first copy. Destroying it (on the main thread) stops the
// listener and closes its connections (the lock is kept until the process ends).
class InstanceServer {
 public:
  virtual ~InstanceServer() = default;
};

struct InstanceClaim {
  std::unique_ptr<InstanceServer> server;  // null: another copy runs and has our command line
};

inline constexpr size_t kMaxMessage = 64 * 1024;

// Claims the directory for this process or hands `self` to the copy that holds it.
// `on_second` runs on the main thread of `loop` for each later copy, once `loop` runs. The
// socket's connections count against `budget`.
Result<InstanceClaim> claim_single_instance(
    const std::filesystem::path& directory, const CommandLine& self, platform::MainLoop& loop,
    std::function<void(CommandLine)> on_second,
    std::shared_ptr<ConnectionBudget> budget = ConnectionBudget::of_process());

// This process's command line (from /proc/self/cmdline) and working directory.
CommandLine current_command_line();

// The service registered first: claims the instance at init, or hands over and ends the process
// with exit code 0. `directory` overrides the runtime directory (tests).
using SecondInstanceCallback = std::function<void(App&, CommandLine)>;
std::unique_ptr<Service> make_single_instance_service(SecondInstanceCallback on_second,
                                                      std::filesystem::path directory = {});

}  // namespace vindle
