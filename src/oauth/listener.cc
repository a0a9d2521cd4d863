// The sign-in listener: socket set-up on the caller's thread, then one detached POSIX thread per
// attempt that owns the listening socket and closes it when the attempt ends.
#include "oauth/listener.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>

#include "oauth/form_encoding.h"

namespace vindle {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kRequestBufferSize = 8192;
constexpr int kBacklog = 128;
constexpr std::chrono::milliseconds kIdleWait{120};
constexpr std::string_view kNotFound =
    "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

std::string os_error_text(int code) { return std::system_category().message(code); }

struct ListenerContext {
  int listener;
  EventEmitter emit;
  ListenerOptions options;
};

void send_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return;
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
}

std::string page_response(std::string_view page) {
  std::string response =
      "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: ";
  response += std::to_string(page.size());
  response += "\r\nConnection: close\r\n\r\n";
  response += page;
  return response;
}

// Serves one accepted connection. Answers true when the attempt is over (a page was served).
bool serve_connection(int connection, const ListenerContext& context) {
  const int flags = ::fcntl(connection, F_GETFL);
  if (flags >= 0) ::fcntl(connection, F_SETFL, flags & ~O_NONBLOCK);
  const auto timeout_us =
      std::chrono::duration_cast<std::chrono::microseconds>(context.options.receive_timeout)
          .count();
  timeval timeout{.tv_sec = static_cast<time_t>(timeout_us / 1000000),
                  .tv_usec = static_cast<suseconds_t>(timeout_us % 1000000)};
  ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);

  char buffer[kRequestBufferSize] = {};
  ssize_t received;
  do {
    received = ::recv(connection, buffer, sizeof buffer, 0);
  } while (received < 0 && errno == EINTR);
  const std::string_view request(buffer, received > 0 ? static_cast<std::size_t>(received) : 0);

  const std::optional<OAuthCallback> callback = parse_redirect(request);
  if (!callback) {
    send_all(connection, kNotFound);
    ::close(connection);
    return false;
  }
  const bool signed_in = callback->code && !callback->error;
  send_all(connection, page_response(signed_in ? kSignedInPage : kSignInFailedPage));
  context.emit(std::string(kOAuthCallbackEvent), oauth_callback_json(*callback));
  ::close(connection);
  return true;
}

// Nothing to accept yet, or an error that belongs to one connection and not to the listener:
// Linux reports a connection that failed before it was accepted (a browser's aborted
// preconnect) through accept() itself, and such errors must not end the attempt.
bool accept_should_wait(int error) {
  switch (error) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EINTR:
    case ECONNABORTED:
    case EPROTO:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case EOPNOTSUPP:
    case ENETUNREACH:
      return true;
    default:
      return false;
  }
}

void serve_oauth_callback(const ListenerContext& context) {
  const Clock::time_point deadline = Clock::now() + context.options.deadline;
  while (true) {
    const Clock::time_point now = Clock::now();
    if (now >= deadline) break;
    const int connection = ::accept4(context.listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      if (accept_should_wait(errno)) {
        // Sleep until a connection arrives, at most one idle period and never past the deadline.
        const auto wait = std::min<Clock::duration>(kIdleWait, deadline - now);
        pollfd waiting{.fd = context.listener, .events = POLLIN, .revents = 0};
        ::poll(&waiting, 1,
               static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
        continue;
      }
      break;
    }
    if (serve_connection(connection, context)) break;
  }
  ::close(context.listener);
}

void* listener_thread(void* raw) {
  const std::unique_ptr<ListenerContext> context(static_cast<ListenerContext*>(raw));
  serve_oauth_callback(*context);
  return nullptr;
}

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
  if (question == std::string_view::npos) return std::string_view();
  return target.substr(question + 1);
}

}  // namespace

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

Result<std::uint16_t> spawn_oauth_listener(EventEmitter emit, ListenerOptions options) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Result<std::uint16_t>::failure(os_error_text(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, kBacklog) != 0) {
    return fail_and_close(fd, errno);
  }
  socklen_t length = sizeof address;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return fail_and_close(fd, errno);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return fail_and_close(fd, errno);

  auto context = std::make_unique<ListenerContext>(
      ListenerContext{.listener = fd, .emit = std::move(emit), .options = options});
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  const int started = ::pthread_create(&thread, &attributes, listener_thread, context.get());
  pthread_attr_destroy(&attributes);
  if (started != 0) return fail_and_close(fd, started);
  context.release();  // owned by the thread now
  return ntohs(address.sin_port);
}

}  // namespace vindle
