// The sign-in listener: socket set-up on the caller's thread, one joinable thread per attempt
// (sign_in_attempt.cc serves its connections), and the request parsing both share.
#include "oauth/listener.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <system_error>

#include "oauth/form_encoding.h"
#include "oauth/sign_in_attempt.h"

namespace vindle {
namespace {

constexpr int kBacklog = 128;

std::string os_error_text(int code) { return std::system_category().message(code); }

Result<std::uint16_t> fail_and_close(int fd, int code) {
  ::close(fd);
  return Result<std::uint16_t>::failure(os_error_text(code));
}

// The query of a request target when its path is exactly "/", as the URL
// "http://127.0.0.1" + target would have it; nothing for any other path.
std::optional<std::string_view> root_query(std::string_view target) {
  if (target.empty() || (target.front() != '/' && target.front() != '?')) return std::nullopt;
  const std::size_t fragment = target.find('#');
  if (fragment != std::string_view::npos) target = target.substr(0, fragment);
  const std::size_t question = target.find('?');
  const std::string_view path = target.substr(0, question);
  if (!path.empty() && path != "/") return std::nullopt;
  // A bare "/" yields an empty query rather than nothing, so parse_redirect still rejects it later
  // for lacking both code and error.
  if (question == std::string_view::npos) return std::string_view();
  return target.substr(question + 1);
}

}  // namespace

// One attempt: what its thread needs, and how its owner stops and joins it.
struct SignInListeners::Attempt {
  int listener = -1;
  int wake = -1;  // written by stop(); the thread then ends at once
  std::string state;
  EventEmitter emit;
  ListenerOptions options;
  // Taken from the budget in listen() and used by reference on the thread, so it must outlive the
  // thread; the Attempt keeps it until it is joined.
  std::unique_ptr<ConnectionBudget::Share> share;
  pthread_t thread{};
  // Set by the thread as its last act and read by join_finished() on the owner's thread; being
  // atomic keeps that cross-thread read well defined.
  std::atomic<bool> finished{false};

  // Only the wake-up descriptor is closed here; serve_sign_in_attempt closes the listener itself.
  ~Attempt() {
    if (wake >= 0) ::close(wake);
  }

  // The Attempt stays alive while this runs because its unique_ptr sits in attempts_ until the
  // thread is joined.
  static void* run(void* raw) {
    auto* attempt = static_cast<Attempt*>(raw);
    serve_sign_in_attempt(attempt->listener, attempt->wake, attempt->state, attempt->emit,
                          attempt->options, *attempt->share);
    attempt->finished = true;
    return nullptr;
  }

  // Asks the thread to end at once; join() then waits for it.
  void wake_up() const {
    // An eventfd write takes exactly one 8-byte value; adding 1 makes the descriptor readable,
    // which ends the thread's poll.
    const std::uint64_t one = 1;
    (void)!::write(wake, &one, sizeof one);
  }
  void join() const { ::pthread_join(thread, nullptr); }
};

// The replace error handler makes dump() substitute invalid UTF-8 instead of throwing. dump(-1)
// gives compact text, for example {"code":"x","state":null,"error":null}.
std::string oauth_callback_json(const OAuthCallback& callback) {
  const auto field = [](const std::optional<std::string>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
  };
  nlohmann::ordered_json payload;
  payload["code"] = field(callback.code);
  payload["state"] = field(callback.state);
  payload["error"] = field(callback.error);
  return payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The request line is split on white space, so pieces[1] is the target. For example, "GET
// /?error=access_denied&state=s HTTP/1.1" yields a callback, while a query holding only a state
// yields nothing.
std::optional<OAuthCallback> parse_redirect(std::string_view request) {
  const std::vector<std::string> pieces = split_at_white_space(utf8_lossy(request));
  if (pieces.size() < 2 || pieces[0] != "GET") return std::nullopt;
  const std::optional<std::string_view> query = root_query(pieces[1]);
  if (!query) return std::nullopt;
  OAuthCallback callback{
      .code = query_param(*query, "code"),
      .state = query_param(*query, "state"),
      .error = query_param(*query, "error"),
  };
  if (!callback.code && !callback.error) return std::nullopt;
  return callback;
}

bool carries_state(const OAuthCallback& callback, std::string_view state) {
  if (!callback.state || callback.state->size() != state.size()) return false;
  // Every byte's XOR is ORed in and the loop always runs the full length, so the time does not
  // depend on where the strings first differ. Only a length mismatch returns early.
  unsigned char difference = 0;
  for (std::size_t i = 0; i < state.size(); ++i) {
    difference |= static_cast<unsigned char>((*callback.state)[i] ^ state[i]);
  }
  return difference == 0;
}

SignInListeners::SignInListeners(std::shared_ptr<ConnectionBudget> budget)
    : budget_(std::move(budget)) {}

SignInListeners::~SignInListeners() { stop(); }

Result<std::uint16_t> SignInListeners::listen(std::string state, EventEmitter emit,
                                              ListenerOptions options) {
  // Reaps attempts that already ended before another one starts.
  join_finished();
  if (state.empty()) return Result<std::uint16_t>::failure(std::string(kNoAttemptState));
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Result<std::uint16_t>::failure(os_error_text(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port; getsockname then reads the chosen one back.
  address.sin_port = 0;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, kBacklog) != 0) {
    return fail_and_close(fd, errno);
  }
  socklen_t length = sizeof address;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return fail_and_close(fd, errno);
  }
  // serve_sign_in_attempt needs a non-blocking listener.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return fail_and_close(fd, errno);
  const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0) return fail_and_close(fd, errno);

  auto attempt = std::make_unique<Attempt>();
  attempt->listener = fd;
  attempt->wake = wake;
  attempt->state = std::move(state);
  attempt->emit = std::move(emit);
  attempt->options = options;
  attempt->share = budget_->join();
  const int started = ::pthread_create(&attempt->thread, nullptr, &Attempt::run, attempt.get());
  // pthread_create reports its error as a return value, not through errno. Dropping the unique_ptr
  // here destroys the Attempt.
  if (started != 0) return fail_and_close(fd, started);  // the attempt closes its wake-up
  // Stored only after the thread started, so stop() and join_finished() never join a thread that
  // was never created.
  attempts_.push_back(std::move(attempt));
  // sin_port is in network byte order.
  return ntohs(address.sin_port);
}

void SignInListeners::join_finished() {
  std::erase_if(attempts_, [](const std::unique_ptr<Attempt>& attempt) {
    if (!attempt->finished) return false;
    attempt->join();
    return true;
  });
}

// Every attempt with this state is woken and joined. Any others that finished meanwhile are then
// reaped too.
void SignInListeners::cancel(std::string_view state) {
  std::erase_if(attempts_, [state](const std::unique_ptr<Attempt>& attempt) {
    if (attempt->state != state) return false;
    attempt->wake_up();
    attempt->join();
    return true;
  });
  join_finished();
}

void SignInListeners::stop() {
  // All threads are woken before any join, so they end side by side rather than one after another.
  for (const auto& attempt : attempts_) attempt->wake_up();
  for (const auto& attempt : attempts_) attempt->join();
  attempts_.clear();
}

}  // namespace vindle
