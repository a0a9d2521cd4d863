// One attempt's connections, served side by side by one poll loop. A connection is read until the
// end of its request head, answered, then closed gracefully: after the answer the write side is
// shut and what the client still sends is read away, so the answer is not lost to a reset.
#include "oauth/sign_in_attempt.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <list>
#include <vector>

#include "framework/connection_crowd.h"
#include "framework/socket_reading.h"

namespace vindle {
namespace {

using Clock = std::chrono::steady_clock;

// After an answer, how long a connection may take to close its end.
constexpr std::chrono::milliseconds kClosingTime{1000};
// How long the listener rests when the process is short of descriptors or memory.
constexpr std::chrono::milliseconds kAcceptRest{100};

constexpr std::string_view kNotFound =
    "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr std::string_view kHeadTooLarge =
    "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

std::string page_response(std::string_view page) {
  std::string response =
      "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: ";
  response += std::to_string(page.size());
  response += "\r\nConnection: close\r\n\r\n";
  response += page;
  return response;
}

// Where the head of a request ends (just past its empty line), if it has arrived. `from` is
// where the search may start: no earlier end can have been missed.
std::optional<std::size_t> end_of_head(std::string_view received, std::size_t from) {
  for (std::size_t i = from; i < received.size(); ++i) {
    if (received[i] != '\n') continue;
    if (i >= 1 && received[i - 1] == '\n') return i + 1;
    if (i >= 3 && received.compare(i - 3, 3, "\r\n\r") == 0) return i + 1;
  }
  return std::nullopt;
}

// Nothing to accept yet, or an error that belongs to one connection and not to the listener:
// Linux reports a connection that failed before it was accepted (a browser's aborted
// preconnect) through accept() itself, and such errors must not end the attempt.
bool accept_should_retry(int error) {
  switch (error) {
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

bool is_shortage(int error) {
  return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

enum class Phase { kReading, kWriting, kClosing, kClosed };

struct Connection {
  int fd = -1;
  Clock::time_point deadline;
  Phase phase = Phase::kReading;
  std::string received;
  std::string answer;
  std::size_t sent = 0;
};

class Attempt final {
 public:
  Attempt(int listener, int wake, const std::string& state, const EventEmitter& emit,
          const ListenerOptions& options, ConnectionBudget::Share& share)
      : listener_(listener),
        wake_(wake),
        state_(state),
        emit_(emit),
        options_(options),
        deadline_(Clock::now() + options.deadline),
        share_(share) {}

  void run() {
    for (;;) {
      const Clock::time_point now = Clock::now();
      if (listener_ >= 0 && now >= deadline_) close_listener();
      expire(now);
      std::erase_if(connections_, [](const Connection& c) { return c.phase == Phase::kClosed; });
      if (listener_ < 0 && connections_.empty()) break;
      if (!wait_and_serve(now)) break;
    }
    close_listener();
    for (Connection& c : connections_) close(c);
  }

 private:
  // One poll; false when the attempt is to end at once.
  bool wait_and_serve(Clock::time_point now) {
    std::vector<pollfd> fds{{wake_, POLLIN, 0}};
    const bool accepting = listener_ >= 0 && now >= resting_until_;
    if (accepting) fds.push_back({listener_, POLLIN, 0});
    std::vector<Connection*> polled;
    for (Connection& c : connections_) {
      fds.push_back({c.fd, static_cast<short>(c.phase == Phase::kWriting ? POLLOUT : POLLIN), 0});
      polled.push_back(&c);
    }
    if (::poll(fds.data(), fds.size(), timeout_ms(now)) < 0 && errno != EINTR) return false;
    if (fds[0].revents != 0) return false;  // asked to stop
    // What the open connections sent is read before newcomers can push them out.
    std::size_t next = accepting ? 2 : 1;
    for (Connection* c : polled) {
      if (fds[next++].revents != 0 && c->phase != Phase::kClosed) serve(*c);
    }
    if (accepting && fds[1].revents != 0) accept_some();
    return true;
  }

  int timeout_ms(Clock::time_point now) const {
    Clock::time_point until = now + std::chrono::hours(1);
    if (listener_ >= 0) until = std::min({until, deadline_, std::max(resting_until_, now)});
    for (const Connection& c : connections_) until = std::min(until, c.deadline);
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
    return static_cast<int>(std::clamp<long long>(wait, 0, 3600 * 1000));
  }

  void accept_some() {
    const std::size_t turn = share_.accepts_per_turn();
    for (std::size_t taken = 0; listener_ >= 0 && taken < turn; ++taken) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd >= 0) {
        make_room();
        Connection connection;
        connection.fd = fd;
        connection.deadline = Clock::now() + options_.connection_timeout;
        connections_.push_back(std::move(connection));
        continue;
      }
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      if (accept_should_retry(errno)) continue;
      // Out of descriptors all the same (the rest of the program took them): an old connection
      // makes room, or the listener rests a moment rather than being woken again at once.
      if (is_shortage(errno) && !connections_.empty()) {
        close(connections_.front());
        connections_.pop_front();
        continue;
      }
      if (is_shortage(errno)) {
        resting_until_ = Clock::now() + kAcceptRest;
        return;
      }
      close_listener();  // the listener itself failed: the attempt ends silently
    }
  }

  // Closes the oldest connections while this attempt holds its share of the budget (a share
  // shrinks when another server joins): silent clients, however many and on however many
  // servers, cannot keep the browser's redirect waiting, since a connection is read in the round
  // of the loop after the one that accepted it. Only between poll rounds: it drops connections
  // from the list.
  void make_room() {
    std::erase_if(connections_, [](const Connection& c) { return c.phase == Phase::kClosed; });
    while (!connections_.empty() && share_.must_make_room(connections_.size())) {
      close(connections_.front());
      connections_.pop_front();
    }
  }

  void expire(Clock::time_point now) {
    for (Connection& c : connections_) {
      if (c.phase == Phase::kClosed || now < c.deadline) continue;
      // A head that never ended is answered as it stands; an answer that is not taken is dropped.
      if (c.phase == Phase::kReading) {
        answer(c, c.received);
      } else {
        close(c);
      }
    }
  }

  void serve(Connection& c) {
    if (c.phase == Phase::kReading) return read(c);
    if (c.phase == Phase::kWriting) return write(c);
    drain(c);
  }

  void read(Connection& c) {
    const std::size_t searched = c.received.size() >= 3 ? c.received.size() - 3 : 0;
    const SocketRead state = read_available(c.fd, c.received, kMaxRequestHead + 1);
    if (const auto end = end_of_head(c.received, searched); end && *end <= kMaxRequestHead) {
      return answer(c, std::string_view(c.received).substr(0, *end));
    }
    if (state == SocketRead::kFull) return start_answer(c, std::string(kHeadTooLarge));
    if (state == SocketRead::kEnded) answer(c, c.received);  // the client closed or reset: what it sent
  }

  void answer(Connection& c, std::string_view head) {
    const std::optional<OAuthCallback> callback = parse_redirect(head);
    // A callback of another attempt, or a forgery, is not this attempt's end: the browser's
    // redirect may still come.
    if (!callback || !carries_state(*callback, state_)) {
      return start_answer(c, std::string(kNotFound));
    }
    const bool signed_in = callback->code && !callback->error;
    start_answer(c, page_response(signed_in ? kSignedInPage : kSignInFailedPage));
    emit_(std::string(kOAuthCallbackEvent), oauth_callback_json(*callback));
    // The attempt is over: the port closes, and nobody else is answered.
    close_listener();
    for (Connection& other : connections_) {
      if (&other != &c && other.phase == Phase::kReading) close(other);
    }
  }

  void start_answer(Connection& c, std::string text) {
    c.received.clear();
    c.answer = std::move(text);
    c.phase = Phase::kWriting;
    c.deadline = Clock::now() + kClosingTime;
    write(c);
  }

  void write(Connection& c) {
    while (c.sent < c.answer.size()) {
      const ssize_t n = ::send(c.fd, c.answer.data() + c.sent, c.answer.size() - c.sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      if (n <= 0) return close(c);
      c.sent += static_cast<std::size_t>(n);
    }
    ::shutdown(c.fd, SHUT_WR);
    c.phase = Phase::kClosing;
    c.deadline = Clock::now() + kClosingTime;
  }

  void drain(Connection& c) {
    std::string ignored;
    SocketRead state;
    do {
      ignored.clear();
      state = read_available(c.fd, ignored, 4096);
    } while (state == SocketRead::kFull);
    if (state == SocketRead::kEnded) close(c);
  }

  void close(Connection& c) {
    if (c.phase == Phase::kClosed) return;
    ::close(c.fd);
    c.phase = Phase::kClosed;
  }

  void close_listener() {
    if (listener_ < 0) return;
    ::close(listener_);
    listener_ = -1;
  }

  int listener_;
  const int wake_;
  const std::string& state_;
  const EventEmitter& emit_;
  const ListenerOptions options_;
  const Clock::time_point deadline_;
  Clock::time_point resting_until_{};
  ConnectionBudget::Share& share_;
  std::list<Connection> connections_;  // stable addresses while a poll round serves them
};

}  // namespace

void serve_sign_in_attempt(int listener, int wake, const std::string& state,
                           const EventEmitter& emit, const ListenerOptions& options,
                           ConnectionBudget::Share& share) {
  Attempt(listener, wake, state, emit, options, share).run();
}

}  // namespace vindle
