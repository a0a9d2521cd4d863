#include "framework/single_instance.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>

#include "base/log.h"
#include "framework/app.h"
#include "framework/connection_crowd.h"
#include "framework/socket_reading.h"

namespace vindle {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

constexpr int kBacklog = 64;
constexpr char kSocketName[] = "instance.sock";
// How long a later copy keeps trying to hand over, how long it waits for one answer, and how long
// it pauses between two tries.
constexpr std::chrono::milliseconds kHandOverBudget{10000};
constexpr std::chrono::milliseconds kAnswerTime{3000};
constexpr std::chrono::milliseconds kRetryPause{50};

std::string errno_text(const std::string& what) { return what + ": " + std::strerror(errno); }

Status private_directory(const fs::path& directory) {
  if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
    return Status::failure(errno_text("cannot create " + directory.string()));
  }
  struct stat info {};
  if (::lstat(directory.c_str(), &info) != 0) return Status::failure(errno_text("stat " + directory.string()));
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
    return Status::failure(directory.string() + " is not a private directory of this user");
  }
  return ok_status();
}

// The address of the socket `name` in `directory`. A path that does not fit in sun_path (a deep
// cache folder) is reached through a descriptor of the folder instead: "/proc/self/fd/N/NAME"
// names the same socket in the same private folder, in a few bytes.
class SocketAddress final {
 public:
  static Result<SocketAddress> of(const fs::path& directory, const std::string& name) {
    SocketAddress out;
    std::string text = (directory / name).string();
    if (text.size() >= sizeof(out.address_.sun_path)) {
      out.folder_fd_ = ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
      if (out.folder_fd_ < 0) {
        return Result<SocketAddress>::failure(errno_text("cannot open " + directory.string()));
      }
      text = "/proc/self/fd/" + std::to_string(out.folder_fd_) + "/" + name;
    }
    out.address_.sun_family = AF_UNIX;
    std::memcpy(out.address_.sun_path, text.c_str(), text.size() + 1);
    return out;
  }
  SocketAddress(SocketAddress&& other) noexcept
      : address_(other.address_), folder_fd_(std::exchange(other.folder_fd_, -1)) {}
  SocketAddress& operator=(SocketAddress&&) = delete;
  ~SocketAddress() {
    if (folder_fd_ >= 0) ::close(folder_fd_);
  }

  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address_); }
  socklen_t size() const { return sizeof address_; }

 private:
  SocketAddress() = default;
  sockaddr_un address_{};
  int folder_fd_ = -1;
};

// Reads up to a newline (excluded) or the end, at most kMaxMessage bytes.
Result<std::string> read_line(int fd) {
  std::string line;
  char buffer[4096];
  while (line.size() <= kMaxMessage) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Result<std::string>::failure(errno_text("recv"));
    if (n == 0) break;
    line.append(buffer, static_cast<size_t>(n));
    if (const size_t nl = line.find('\n'); nl != std::string::npos) {
      line.resize(nl);
      return line;
    }
  }
  if (line.size() > kMaxMessage) return Result<std::string>::failure("message too long");
  return line;
}

bool send_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void set_timeouts(int fd, std::chrono::milliseconds time) {
  timeval timeout{static_cast<time_t>(time.count() / 1000),
                  static_cast<suseconds_t>(time.count() % 1000 * 1000)};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

// The hand-over of a later copy, or nothing when the line is not one.
std::optional<CommandLine> parse_hand_over(std::string_view line) {
  const json message = json::parse(line, nullptr, false);
  if (!message.is_object() || !message.contains("argv") || !message["argv"].is_array() ||
      !message.contains("cwd") || !message["cwd"].is_string()) {
    return std::nullopt;
  }
  CommandLine command;
  for (const json& arg : message["argv"]) {
    if (!arg.is_string()) return std::nullopt;
    command.argv.push_back(arg.get<std::string>());
  }
  command.cwd = message["cwd"].get<std::string>();
  return command;
}

// Serves the socket on the main loop: every connection is watched on its own with a deadline, so
// a client that sends nothing, or junk, holds up nobody. No number of silent clients can keep a
// later copy out either, nor fill the log: the crowd policy of connection_crowd.h.
class Server final : public InstanceServer {
 public:
  Server(int lock_fd, int listen_fd, platform::MainLoop& loop,
         std::function<void(CommandLine)> on_second, ConnectionBudget& budget)
      : lock_fd_(lock_fd),
        listen_fd_(listen_fd),
        loop_(loop),
        on_second_(std::move(on_second)),
        share_(budget.join()) {
    listener_watch_ = loop_.watch_readable(listen_fd_, [this] { accept_some(); });
  }
  ~Server() override {
    loop_.unwatch(listener_watch_);
    if (rest_timer_ != 0) loop_.cancel_timer(rest_timer_);
    while (!connections_.empty()) close_connection(connections_.begin()->first);
    ::close(listen_fd_);
    // lock_fd_ stays open: the lock is held until the process ends.
  }

 private:
  struct Connection {
    int fd;
    platform::WatchId watch = 0;
    platform::TimerId deadline = 0;
    std::string received;
  };

  // At most the policy's share per turn of the loop, so the connections already open are read
  // between two turns and a flood cannot push a real copy out before its line is read.
  void accept_some() {
    const std::size_t turn = share_->accepts_per_turn();
    for (std::size_t taken = 0; taken < turn; ++taken) {
      const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        // Out of descriptors: an old connection makes room, or the listener rests a moment
        // rather than being woken again at once.
        if ((errno == EMFILE || errno == ENFILE) && !connections_.empty()) {
          close_connection(connections_.begin()->first);
          continue;
        }
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) rest();
        return;  // nothing more to accept for now
      }
      ucred peer{};
      socklen_t length = sizeof peer;
      if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::getuid()) {
        quiet_.warn("single instance: refused a connection from another user");
        ::close(fd);
        continue;
      }
      while (!connections_.empty() && share_->must_make_room(connections_.size())) {
        close_connection(connections_.begin()->first);
      }
      const std::uint64_t id = ++last_connection_;
      Connection& c = connections_[id];
      c.fd = fd;
      c.watch = loop_.watch_readable(fd, [this, id] { read(id); });
      c.deadline = loop_.start_timer(kConnectionTime, [this, id] {
        if (auto it = connections_.find(id); it != connections_.end()) it->second.deadline = 0;
        quiet_.warn("single instance: a connection sent no hand-over in time");
        close_connection(id);
      });
    }
  }

  void rest() {
    loop_.unwatch(listener_watch_);
    listener_watch_ = 0;
    rest_timer_ = loop_.start_timer(kAcceptRest, [this] {
      rest_timer_ = 0;
      listener_watch_ = loop_.watch_readable(listen_fd_, [this] { accept_some(); });
    });
  }

  void read(std::uint64_t id) {
    Connection& c = connections_[id];
    const SocketRead state = read_available(c.fd, c.received, kMaxMessage + 1);
    if (const size_t nl = c.received.find('\n'); nl != std::string::npos) {
      return finish(id, c.received.substr(0, nl));
    }
    if (state == SocketRead::kFull) {
      quiet_.warn("single instance: message too long");
      return close_connection(id);
    }
    if (state == SocketRead::kEnded) finish(id, c.received);  // the other end is done: what it sent
  }

  void finish(std::uint64_t id, const std::string& line) {
    std::optional<CommandLine> command = parse_hand_over(line);
    if (!command) {
      if (!line.empty()) quiet_.warn("single instance: malformed hand-over");
      return close_connection(id);
    }
    // Three bytes into a fresh socket never block.
    (void)!::send(connections_[id].fd, "ok\n", 3, MSG_NOSIGNAL | MSG_DONTWAIT);
    close_connection(id);
    on_second_(std::move(*command));
  }

  void close_connection(std::uint64_t id) {
    auto it = connections_.find(id);
    if (it == connections_.end()) return;
    loop_.unwatch(it->second.watch);
    if (it->second.deadline != 0) loop_.cancel_timer(it->second.deadline);
    ::close(it->second.fd);
    connections_.erase(it);
  }

  static constexpr std::chrono::seconds kConnectionTime{2};
  static constexpr std::chrono::milliseconds kAcceptRest{100};

  int lock_fd_;
  int listen_fd_;
  platform::MainLoop& loop_;
  std::function<void(CommandLine)> on_second_;
  platform::WatchId listener_watch_ = 0;
  platform::TimerId rest_timer_ = 0;
  std::uint64_t last_connection_ = 0;
  std::unique_ptr<ConnectionBudget::Share> share_;  // of the program's connection budget
  std::map<std::uint64_t, Connection> connections_;  // the oldest first
  QuietWarnings quiet_;  // a flood of refusals writes a line now and then, not one each
};

std::string hand_over_text(const json& argv, const std::string& cwd) {
  return json{{"argv", argv}, {"cwd", cwd}}.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The hand-over of `self` as one line the running copy takes: at most kMaxMessage bytes before
// its newline. From the first argument that does not fit on, the arguments are left out: the
// running copy acts on the launch itself, not on what it was given, and a launch that could not
// hand over would end in an error instead of bringing the running copy forward.
std::string hand_over_line(const CommandLine& self) {
  json argv = json::array();
  std::size_t size = hand_over_text(argv, self.cwd).size();
  std::size_t kept = 0;
  for (const std::string& arg : self.argv) {
    // The argument's text in the array, with its comma.
    const std::size_t more = json(arg).dump(-1, ' ', false, json::error_handler_t::replace).size() + 1;
    if (size + more > kMaxMessage) break;
    argv.push_back(arg);
    size += more;
    ++kept;
  }
  if (kept < self.argv.size()) {
    log_debug("single instance: " + std::to_string(self.argv.size() - kept) +
              " argument(s) left out of the hand-over: longer than it may be");
  }
  return hand_over_text(argv, self.cwd) + "\n";
}

// Tries again until kHandOverBudget is spent: the first copy may hold the lock a moment before it
// listens, and a crowd of silent clients may push this connection out before it is read.
Status hand_over(const fs::path& directory, const CommandLine& self) {
  using Clock = std::chrono::steady_clock;
  const Result<SocketAddress> address = SocketAddress::of(directory, kSocketName);
  if (!address.ok()) return Status::failure(address.error());
  const std::string message = hand_over_line(self);
  const Clock::time_point until = Clock::now() + kHandOverBudget;
  std::string last_error = "no answer";
  bool reached = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left <= std::chrono::milliseconds(0)) break;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Status::failure(errno_text("socket"));
    set_timeouts(fd, std::min(left, kAnswerTime));
    if (::connect(fd, address.value().get(), address.value().size()) == 0) {
      reached = true;
      Result<std::string> answer = send_all(fd, message) ? read_line(fd) : Result<std::string>::failure(errno_text("send"));
      ::close(fd);
      if (answer.ok() && answer.value() == "ok") return ok_status();
      last_error = answer.ok() ? "closed without an answer" : answer.error();
    } else {
      last_error = errno_text("connect");
      ::close(fd);
    }
    std::this_thread::sleep_for(std::min(left, kRetryPause));
  }
  if (reached) return Status::failure("the running copy did not take the command line: " + last_error);
  return Status::failure("cannot reach the running copy: " + last_error);
}

}  // namespace

namespace {

// Whether a user other than this one is in group `gid`, as a listed member or by its own primary
// group. A group that cannot be read counts as having others. Start-up only: the password
// database is walked without a lock of its own.
bool group_has_other_users(gid_t gid) {
  std::vector<char> buffer(64 * 1024);
  group entry{};
  group* found = nullptr;
  if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return true;
  std::vector<char> own_buffer(16 * 1024);
  passwd own{};
  passwd* me = nullptr;
  if (::getpwuid_r(::getuid(), &own, own_buffer.data(), own_buffer.size(), &me) != 0 || !me) {
    return true;
  }
  for (char** member = found->gr_mem; member && *member; ++member) {
    if (std::strcmp(*member, me->pw_name) != 0) return true;
  }
  std::vector<char> user_buffer(16 * 1024);
  passwd user{};
  passwd* next = nullptr;
  bool others = false;
  ::setpwent();
  while (!others &&
         ::getpwent_r(&user, user_buffer.data(), user_buffer.size(), &next) == 0 && next) {
    others = next->pw_gid == gid && next->pw_uid != ::getuid();
  }
  ::endpwent();
  return others;
}

// A folder of this user in which no other user can plant a name, created 0700 when missing.
// `follow` accepts a symbolic link to such a folder (the user's own cache folder may be one); our
// own folders must be real folders. A folder writable by its group is fine when that group is
// the user's alone: a umask of 002 makes every folder so where each user has a group of their own.
Status owned_directory(const fs::path& directory, bool follow) {
  if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
    return Status::failure(errno_text("cannot create " + directory.string()));
  }
  struct stat info {};
  const int read = follow ? ::stat(directory.c_str(), &info) : ::lstat(directory.c_str(), &info);
  if (read != 0) return Status::failure(errno_text("stat " + directory.string()));
  if (!S_ISDIR(info.st_mode)) return Status::failure(directory.string() + " is not a folder");
  if (info.st_uid != ::getuid()) {
    return Status::failure(directory.string() + " belongs to another user (uid " +
                           std::to_string(info.st_uid) + ")");
  }
  if ((info.st_mode & S_IWOTH) != 0) {
    return Status::failure(directory.string() + " can be written by every user");
  }
  if ((info.st_mode & S_IWGRP) != 0 && group_has_other_users(info.st_gid)) {
    return Status::failure(directory.string() + " can be written by group " +
                           std::to_string(info.st_gid) + ", which has other users");
  }
  return ok_status();
}

// The user's cache folder: $XDG_CACHE_HOME, else ~/.cache of $HOME or of the password database.
Result<fs::path> cache_home() {
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/')
    return fs::path(cache);
  if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    return fs::path(home) / ".cache";
  std::vector<char> buffer(16 * 1024);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && found->pw_dir[0] == '/') {
    return fs::path(found->pw_dir) / ".cache";
  }
  return Result<fs::path>::failure("neither XDG_CACHE_HOME nor HOME names a folder, and user " +
                                   std::to_string(::getuid()) + " has no home folder");
}

// Without a session's runtime folder: IDENTIFIER/run under the user's cache folder. A folder
// under the shared temporary folder would have a name anyone can predict and create first, and
// then no copy of the program could start; the cache folder belongs to the user alone.
Result<fs::path> fallback_runtime_directory(std::string_view identifier) {
  using Out = Result<fs::path>;
  const auto unusable = [](const std::string& why) {
    return Out::failure(
        "XDG_RUNTIME_DIR is not set and the fallback runtime folder cannot be used: " + why);
  };
  Result<fs::path> cache = cache_home();
  if (!cache.ok()) return unusable(cache.error());
  const fs::path application = cache.value() / identifier;
  const fs::path directory = application / "run";
  for (const auto& [folder, follow] :
       {std::pair{cache.value(), true}, std::pair{application, false}}) {
    if (Status owned = owned_directory(folder, follow); !owned.ok()) return unusable(owned.error());
  }
  if (Status made = private_directory(directory); !made.ok()) return unusable(made.error());
  return directory;
}

bool has_session_runtime_directory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && runtime[0] == '/';
}

}  // namespace

Result<fs::path> runtime_directory(std::string_view identifier) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!has_session_runtime_directory()) return fallback_runtime_directory(identifier);
  const fs::path directory = fs::path(runtime) / identifier;
  if (Status made = private_directory(directory); !made.ok()) return Result<fs::path>::failure(made.error());
  return directory;
}

Result<InstanceClaim> claim_single_instance(const fs::path& directory, const CommandLine& self,
                                            platform::MainLoop& loop,
                                            std::function<void(CommandLine)> on_second,
                                            std::shared_ptr<ConnectionBudget> budget) {
  using Out = Result<InstanceClaim>;
  if (Status made = private_directory(directory); !made.ok()) return Out::failure(made.error());
  const fs::path lock_path = directory / "instance.lock";
  const fs::path socket_path = directory / kSocketName;
  const int lock_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_fd < 0) return Out::failure(errno_text("cannot open " + lock_path.string()));
  if (::flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(lock_fd);
    if (error != EWOULDBLOCK) {
      errno = error;
      return Out::failure(errno_text("cannot lock " + lock_path.string()));
    }
    if (Status handed = hand_over(directory, self); !handed.ok()) return Out::failure(handed.error());
    return InstanceClaim{};
  }
  const Result<SocketAddress> address = SocketAddress::of(directory, kSocketName);
  if (!address.ok()) {
    ::close(lock_fd);
    return Out::failure(address.error());
  }
  ::unlink(socket_path.c_str());  // left by a copy that ended without cleaning up
  const int listen_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listen_fd < 0 ||
      ::bind(listen_fd, address.value().get(), address.value().size()) != 0 ||
      ::chmod(socket_path.c_str(), 0600) != 0 || ::listen(listen_fd, kBacklog) != 0) {
    const std::string error = errno_text("cannot listen on " + socket_path.string());
    if (listen_fd >= 0) ::close(listen_fd);
    ::close(lock_fd);
    return Out::failure(error);
  }
  return InstanceClaim{
      std::make_unique<Server>(lock_fd, listen_fd, loop, std::move(on_second), *budget)};
}

CommandLine current_command_line() {
  CommandLine command;
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::stringstream raw;
  raw << in.rdbuf();
  const std::string text = raw.str();
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\0', start);
    command.argv.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::error_code ec;
  command.cwd = fs::current_path(ec).string();
  return command;
}

namespace {

class SingleInstanceService final : public Service {
 public:
  SingleInstanceService(SecondInstanceCallback on_second, fs::path directory)
      : on_second_(std::move(on_second)), directory_(std::move(directory)) {}

  std::string_view prefix() const override { return ""; }

  Status init(App& app) override {
    std::string fallback_note;
    if (directory_.empty()) {
      Result<fs::path> directory = runtime_directory(app.context().identity.identifier);
      if (!directory.ok()) return Status::failure(directory.error());
      directory_ = directory.value();
      // What fails in the fallback folder says it is one: the fix is often to set XDG_RUNTIME_DIR.
      if (!has_session_runtime_directory()) {
        fallback_note = "XDG_RUNTIME_DIR is not set; in the fallback runtime folder " +
                        directory_.string() + ": ";
      }
    }
    Result<InstanceClaim> claim = claim_single_instance(
        directory_, current_command_line(), app.platform().loop(),
        [this, &app](CommandLine command) { on_second_(app, std::move(command)); });
    if (!claim.ok()) return Status::failure(fallback_note + claim.error());
    if (!claim.value().server) {
      log_debug("another copy is running: command line handed over");
      std::exit(0);
    }
    server_ = std::move(claim.value().server);
    return ok_status();
  }

  // Its watches and deadlines end with the loop: no hand-over reaches an App that has shut down.
  void shutdown(App&) override { server_.reset(); }

 private:
  SecondInstanceCallback on_second_;
  fs::path directory_;
  std::unique_ptr<InstanceServer> server_;
};

}  // namespace

std::unique_ptr<Service> make_single_instance_service(SecondInstanceCallback on_second,
                                                      fs::path directory) {
  return std::make_unique<SingleInstanceService>(std::move(on_second), std::move(directory));
}

}  // namespace vindle
