// The sign-in listener over real sockets on 127.0.0.1: the request table, the pages, the silent
// connection, the deadline and independent listeners.
#include "oauth/listener.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

namespace vindle {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kNotFound =
    "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// Collects the events a listener emits, from its thread.
class EventSink {
 public:
  EventEmitter emitter() {
    return [this](const std::string& event, const std::string& payload) {
      std::lock_guard lock(mutex_);
      events_.push_back(event + " " + payload);
      changed_.notify_all();
    };
  }
  std::vector<std::string> wait_for(std::size_t count, std::chrono::milliseconds patience = 5s) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, patience, [&] { return events_.size() >= count; });
    return events_;
  }
  std::vector<std::string> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
};

int connect_to(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string read_all(int fd) {
  std::string answer;
  char buffer[4096];
  ssize_t n;
  while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, n);
  return answer;
}

// Sends raw bytes as one request and answers everything the listener wrote before closing.
std::string round_trip(std::uint16_t port, std::string_view request) {
  const int fd = connect_to(port);
  if (fd < 0) return "<refused>";
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string answer = read_all(fd);
  ::close(fd);
  return answer;
}

std::string get(std::uint16_t port, std::string_view target) {
  return round_trip(port, "GET " + std::string(target) +
                              " HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: test\r\n\r\n");
}

std::string page_answer(std::string_view page) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
         std::to_string(page.size()) + "\r\nConnection: close\r\n\r\n" + std::string(page);
}

bool listening(std::uint16_t port) {
  const int fd = connect_to(port);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool closes_within(std::uint16_t port, std::chrono::milliseconds patience) {
  const auto until = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < until) {
    // A probe connection is itself served as an empty request; that is fine here.
    if (!listening(port)) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

std::uint16_t start(EventSink& sink, ListenerOptions options = {}) {
  Result<std::uint16_t> port = spawn_oauth_listener(sink.emitter(), options);
  EXPECT_TRUE(port.ok()) << (port.ok() ? "" : port.error());
  return port.ok() ? port.value() : 0;
}

struct RedirectRow {
  std::string target;
  bool signed_in;
  std::string payload;
};

TEST(OAuthListener, AnswersARedirectWithItsPageAndOneEvent) {
  const std::vector<RedirectRow> rows = {
      {"/?code=4%2F0Ab&state=xyz&scope=email", true,
       R"({"code":"4/0Ab","state":"xyz","error":null})"},
      {"/?error=access_denied&state=xyz", false,
       R"({"code":null,"state":"xyz","error":"access_denied"})"},
      {"/?code=a&error=b", false, R"({"code":"a","state":null,"error":"b"})"},
      {"/?code=&state=s", true, R"({"code":"","state":"s","error":null})"},
      {"/?code=a&code=b", true, R"({"code":"a","state":null,"error":null})"},
      {"/?code=a+b%20c&state=%C3%B1", true, R"({"code":"a b c","state":"ñ","error":null})"},
      {"/?state&code", true, R"({"code":"","state":"","error":null})"},
      {"/?code=%FF", true, R"({"code":"�","state":null,"error":null})"},
      {"/?&&code=x#frag", true, R"({"code":"x","state":null,"error":null})"},
      {"?code=x", true, R"({"code":"x","state":null,"error":null})"},
  };
  for (const RedirectRow& row : rows) {
    SCOPED_TRACE(row.target);
    EventSink sink;
    const std::uint16_t port = start(sink);
    EXPECT_EQ(get(port, row.target),
              page_answer(row.signed_in ? kSignedInPage : kSignInFailedPage));
    EXPECT_EQ(sink.wait_for(1), std::vector<std::string>{"oauth-callback " + row.payload});
    EXPECT_TRUE(closes_within(port, 2s)) << "the listener ends after the redirect";
    EXPECT_EQ(sink.events().size(), 1u);
  }
}

TEST(OAuthListener, AnswersEverythingElseWith404AndKeepsWaiting) {
  const std::vector<std::string> requests = {
      "GET /favicon.ico HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
      "GET / HTTP/1.1\r\n\r\n",
      "GET /?state=only HTTP/1.1\r\n\r\n",
      "GET /callback?code=a HTTP/1.1\r\n\r\n",
      "GET //?code=a HTTP/1.1\r\n\r\n",
      "POST /?code=a HTTP/1.1\r\nContent-Length: 0\r\n\r\n",
      "get /?code=a HTTP/1.1\r\n\r\n",
      "GET",
      "GET\r\n\r\n",
      "\x80\xFF garbage",
      "GET http://evil.example/?code=a HTTP/1.1\r\n\r\n",
  };
  EventSink sink;
  const std::uint16_t port = start(sink);
  for (const std::string& request : requests) {
    SCOPED_TRACE(request);
    EXPECT_EQ(round_trip(port, request), kNotFound);
  }
  EXPECT_TRUE(sink.events().empty());
  EXPECT_EQ(get(port, "/?code=late"), page_answer(kSignedInPage));
  EXPECT_EQ(sink.wait_for(1).size(), 1u);
}

TEST(OAuthListener, AnEmptyRequestGets404) {
  EventSink sink;
  const std::uint16_t port = start(sink);
  const int fd = connect_to(port);
  ::shutdown(fd, SHUT_WR);
  EXPECT_EQ(read_all(fd), kNotFound);
  ::close(fd);
  EXPECT_EQ(get(port, "/?error=x"), page_answer(kSignInFailedPage));
}

TEST(OAuthListener, AConnectionResetByTheBrowserDoesNotEndTheAttempt) {
  EventSink sink;
  const std::uint16_t port = start(sink);
  for (int i = 0; i < 3; ++i) {
    const int fd = connect_to(port);
    const linger reset{.l_onoff = 1, .l_linger = 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(fd);
  }
  EXPECT_EQ(get(port, "/?code=still"), page_answer(kSignedInPage));
  EXPECT_EQ(sink.wait_for(1).size(), 1u);
}

TEST(OAuthListener, ASilentConnectionIsAnswered404AfterTheReceiveTimeout) {
  EventSink sink;
  const std::uint16_t port = start(sink, ListenerOptions{.receive_timeout = 300ms});
  const int silent = connect_to(port);
  ASSERT_GE(silent, 0);
  EXPECT_EQ(read_all(silent), kNotFound);  // returns once the listener gave up on it
  ::close(silent);
  EXPECT_EQ(get(port, "/?code=after"), page_answer(kSignedInPage));
  EXPECT_EQ(sink.wait_for(1), std::vector<std::string>{
                                  R"(oauth-callback {"code":"after","state":null,"error":null})"});
}

TEST(OAuthListener, EndsSilentlyAtTheDeadline) {
  EventSink sink;
  const std::uint16_t port = start(sink, ListenerOptions{.deadline = 300ms});
  EXPECT_TRUE(listening(port));
  EXPECT_TRUE(closes_within(port, 5s));
  EXPECT_EQ(get(port, "/?code=too-late"), "<refused>");
  EXPECT_TRUE(sink.events().empty());
}

TEST(OAuthListener, TwoCallsListenOnTwoPortsAndEndIndependently) {
  EventSink first_sink, second_sink;
  const std::uint16_t first = start(first_sink);
  const std::uint16_t second = start(second_sink);
  EXPECT_NE(first, second);
  EXPECT_GT(first, 0);
  EXPECT_GT(second, 0);

  EXPECT_EQ(get(first, "/?code=one"), page_answer(kSignedInPage));
  EXPECT_TRUE(closes_within(first, 2s));
  EXPECT_TRUE(listening(second));
  EXPECT_EQ(get(second, "/?code=two"), page_answer(kSignedInPage));
  EXPECT_EQ(first_sink.wait_for(1),
            std::vector<std::string>{R"(oauth-callback {"code":"one","state":null,"error":null})"});
  EXPECT_EQ(second_sink.wait_for(1),
            std::vector<std::string>{R"(oauth-callback {"code":"two","state":null,"error":null})"});
}

TEST(OAuthListener, PagesAreSpanishHtmlWithoutAFinalLineFeed) {
  EXPECT_EQ(std::count(kSignedInPage.begin(), kSignedInPage.end(), '\n'), 4);
  EXPECT_EQ(std::count(kSignInFailedPage.begin(), kSignInFailedPage.end(), '\n'), 3);
  EXPECT_NE(kSignedInPage.back(), '\n');
  EXPECT_NE(kSignInFailedPage.back(), '\n');
  EXPECT_NE(kSignedInPage.find("<h1>Listo</h1><p>Ya iniciaste sesión. Podés cerrar esta pestaña "
                               "y volver a <b>Vindle</b>.</p>"),
            std::string_view::npos);
  EXPECT_NE(kSignInFailedPage.find(
                "<h1>No se pudo iniciar sesión</h1><p>Volvé a Vindle y probá de nuevo.</p>"),
            std::string_view::npos);
  EXPECT_EQ(kSignInFailedPage.find("border:1px"), std::string_view::npos);
}

}  // namespace
}  // namespace vindle
