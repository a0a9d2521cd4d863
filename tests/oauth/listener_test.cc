// The sign-in listener over real sockets on 127.0.0.1: the request table, the pages, requests
// that arrive in pieces, silent and oversized clients, the deadline, independent listeners and
// stopping them.
#include "oauth/listener.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "oauth/loopback_clients.h"

namespace vindle {
namespace {

using namespace std::chrono_literals;
using namespace vindle::testing;

// The exact bytes every rejected request must receive: a 404 with an empty body that closes the
// connection. Answers are compared whole, so any change to the listener's headers shows up in
// every test that uses this.
constexpr std::string_view kNotFound =
    "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// Collects the events a listener emits, from its thread.
class EventSink {
 public:
  // The returned callback captures `this`, so the sink must outlive every listener holding it. It
  // stores each event as "event payload" under the mutex, because the listener calls it from its
  // own thread, and then wakes any waiter.
  EventEmitter emitter() {
    return [this](const std::string& event, const std::string& payload) {
      std::lock_guard lock(mutex_);
      events_.push_back(event + " " + payload);
      changed_.notify_all();
    };
  }
  // Blocks until at least `count` events are stored or `patience` runs out, and returns a copy of
  // all of them either way. A timeout therefore shows up as a short vector in the comparison, not
  // as a hang.
  std::vector<std::string> wait_for(std::size_t count, std::chrono::milliseconds patience = 5s) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, patience, [&] { return events_.size() >= count; });
    return events_;
  }
  // A snapshot taken without waiting, used to assert that nothing was emitted.
  std::vector<std::string> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
};

// Success means only that the TCP connect to loopback went through; the connection is closed at
// once without sending a byte.
bool listening(std::uint16_t port) {
  const int fd = connect_to(port);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Probes every 20 ms until a connect fails or the time is up; 2 s of patience gives roughly a
// hundred probes.
bool closes_within(std::uint16_t port, std::chrono::milliseconds patience) {
  const auto until = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < until) {
    // A probe connection is itself served as an empty request; that is fine here.
    if (!listening(port)) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

// Each test's listeners; declared after the sinks they emit to, so they stop first.
class OAuthListener : public ::testing::Test {
 protected:
  // Every attempt started here uses state "s", which is why the tests' redirects carry state=s. A
  // failed listen records a non-fatal failure and returns port 0, so later requests in that test
  // come back as "<refused>".
  std::uint16_t start(EventSink& sink, ListenerOptions options = {}) {
    Result<std::uint16_t> port = listeners_.listen("s", sink.emitter(), options);
    EXPECT_TRUE(port.ok()) << (port.ok() ? "" : port.error());
    return port.ok() ? port.value() : 0;
  }

  EventSink sink_, other_sink_;
  SignInListeners listeners_;
};

// One redirect case: the target, which page is expected, the JSON payload of the single event, and
// the state the listener is started with.
struct RedirectRow {
  std::string target;
  bool signed_in;
  std::string payload;
  std::string state = "s";  // the attempt's
};

TEST_F(OAuthListener, AnswersARedirectWithItsPageAndOneEvent) {
  // Per row: an error beside a code still fails; an empty code counts; the first of duplicate keys
  // wins; '+' and %20 both decode to spaces; a bare key gives ""; an invalid %FF byte becomes
  // U+FFFD; empty pairs and the fragment are skipped; a target without a leading slash is
  // accepted.
  const std::vector<RedirectRow> rows = {
      {"/?code=4%2F0Ab&state=xyz&scope=email", true,
       R"({"code":"4/0Ab","state":"xyz","error":null})", "xyz"},
      {"/?error=access_denied&state=xyz", false,
       R"({"code":null,"state":"xyz","error":"access_denied"})", "xyz"},
      {"/?code=a&error=b&state=s", false, R"({"code":"a","state":"s","error":"b"})"},
      {"/?code=&state=s", true, R"({"code":"","state":"s","error":null})"},
      {"/?code=a&code=b&state=s&state=t", true, R"({"code":"a","state":"s","error":null})"},
      {"/?code=a+b%20c&state=%C3%B1", true, R"({"code":"a b c","state":"ñ","error":null})", "ñ"},
      {"/?state=s&code", true, R"({"code":"","state":"s","error":null})"},
      {"/?code=%FF&state=s", true, R"({"code":"�","state":"s","error":null})"},
      {"/?&&code=x&state=s#frag", true, R"({"code":"x","state":"s","error":null})"},
      {"?code=x&state=s", true, R"({"code":"x","state":"s","error":null})"},
  };
  for (const RedirectRow& row : rows) {
    SCOPED_TRACE(row.target);
    // A fresh sink and listener set per row, because each listener ends after its one redirect.
    EventSink sink;
    SignInListeners listeners;
    const std::uint16_t port = listeners.listen(row.state, sink.emitter()).value();
    EXPECT_EQ(get(port, row.target),
              page_answer(row.signed_in ? kSignedInPage : kSignInFailedPage));
    EXPECT_EQ(sink.wait_for(1), std::vector<std::string>{"oauth-callback " + row.payload});
    EXPECT_TRUE(closes_within(port, 2s)) << "the listener ends after the redirect";
    // Checked after the port closed: the probes from closes_within add no event.
    EXPECT_EQ(sink.events().size(), 1u);
  }
}

// Any process on the machine can reach the port; only the redirect with the attempt's own state
// may end the attempt, so a forgery can neither close the port on the browser nor show a page.
TEST_F(OAuthListener, ACallbackWithAnotherStateGets404AndTheRedirectStillSignsIn) {
  // The long deadline keeps the attempt alive through all the forged requests.
  const std::uint16_t port = start(sink_, ListenerOptions{.deadline = 20s});
  // State must match exactly after decoding: missing, empty, different case, longer, and "s"
  // followed by a decoded NUL all fail. In the last row the first state wins, so the "s" after
  // "nope" does not help.
  const std::vector<std::string> forged = {
      "/?code=x&state=nope",
      "/?error=access_denied&state=nope",
      "/?code=x",
      "/?error=access_denied",
      "/?code=x&state=",
      "/?code=x&state=S",
      "/?code=x&state=ss",
      "/?code=x&state=%73%00",
      "/?code=x&state=nope&state=s",
  };
  for (const std::string& target : forged) {
    SCOPED_TRACE(target);
    EXPECT_EQ(get(port, target), kNotFound);
  }
  EXPECT_TRUE(sink_.events().empty());
  EXPECT_TRUE(listening(port)) << "the attempt goes on after forged callbacks";
  EXPECT_EQ(get(port, "/?code=real&state=s"), page_answer(kSignedInPage));
  EXPECT_EQ(sink_.wait_for(1),
            std::vector<std::string>{R"(oauth-callback {"code":"real","state":"s","error":null})"});
  EXPECT_TRUE(closes_within(port, 2s));
}

// A forged request answered 404 must not extend the 500 ms deadline.
TEST_F(OAuthListener, ForgedCallbacksDoNotOutliveTheAttemptsDeadline) {
  const std::uint16_t port = start(sink_, ListenerOptions{.deadline = 500ms});
  EXPECT_EQ(get(port, "/?code=x&state=nope"), kNotFound);
  EXPECT_TRUE(closes_within(port, 5s));
  EXPECT_TRUE(sink_.events().empty());
}

// An empty state is refused up front with kNoAttemptState, and no port is opened.
TEST_F(OAuthListener, RefusesToListenWithoutAState) {
  const Result<std::uint16_t> port = listeners_.listen("", sink_.emitter());
  ASSERT_FALSE(port.ok());
  EXPECT_EQ(port.error(), kNoAttemptState);
}

TEST_F(OAuthListener, AnswersEverythingElseWith404AndKeepsWaiting) {
  // Wrong path, no query, state without code or error, other paths, POST, lower-case method, heads
  // cut short (round_trip shuts its sending side, so they are answered as they stand), non-text
  // bytes, and an absolute-form target. "/?state=only" also carries the wrong state.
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
  EventSink& sink = sink_;
  const std::uint16_t port = start(sink);
  for (const std::string& request : requests) {
    SCOPED_TRACE(request);
    EXPECT_EQ(round_trip(port, request), kNotFound);
  }
  EXPECT_TRUE(sink.events().empty());
  // After eleven rejections the attempt is still open and takes its redirect.
  EXPECT_EQ(get(port, "/?code=late&state=s"), page_answer(kSignedInPage));
  EXPECT_EQ(sink.wait_for(1).size(), 1u);
}

// The client shuts its sending side before writing anything, so the listener sees end of stream
// first and must still answer 404, not drop the connection or end the attempt.
TEST_F(OAuthListener, AnEmptyRequestGets404) {
  EventSink& sink = sink_;
  const std::uint16_t port = start(sink);
  const int fd = connect_to(port);
  ::shutdown(fd, SHUT_WR);
  EXPECT_EQ(read_all(fd), kNotFound);
  ::close(fd);
  EXPECT_EQ(get(port, "/?error=x&state=s"), page_answer(kSignInFailedPage));
}

// SO_LINGER with a zero timeout makes close send a reset instead of a normal close; three resets
// in a row must leave the attempt waiting.
TEST_F(OAuthListener, AConnectionResetByTheBrowserDoesNotEndTheAttempt) {
  EventSink& sink = sink_;
  const std::uint16_t port = start(sink);
  for (int i = 0; i < 3; ++i) {
    const int fd = connect_to(port);
    const linger reset{.l_onoff = 1, .l_linger = 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(fd);
  }
  EXPECT_EQ(get(port, "/?code=still&state=s"), page_answer(kSignedInPage));
  EXPECT_EQ(sink.wait_for(1).size(), 1u);
}

TEST_F(OAuthListener, ASilentConnectionIsAnswered404AfterItsTimeout) {
  EventSink& sink = sink_;
  const std::uint16_t port = start(sink, ListenerOptions{.connection_timeout = 300ms});
  const int silent = connect_to(port);
  ASSERT_GE(silent, 0);
  // recv returns 0 on the listener's close, and read_all treats that, like an error, as the end.
  EXPECT_EQ(read_all(silent), kNotFound);  // returns once the listener gave up on it
  ::close(silent);
  EXPECT_EQ(get(port, "/?code=after&state=s"), page_answer(kSignedInPage));
  EXPECT_EQ(sink.wait_for(1), std::vector<std::string>{
                                  R"(oauth-callback {"code":"after","state":"s","error":null})"});
}

// Sends `pieces` one by one with a pause between them, then reads the answer.
std::string send_in_pieces(std::uint16_t port, const std::vector<std::string>& pieces) {
  const int fd = connect_to(port);
  if (fd < 0) return "<refused>";
  for (const std::string& piece : pieces) {
    ::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL);
    std::this_thread::sleep_for(60ms);
  }
  std::string answer = read_all(fd);
  ::close(fd);
  return answer;
}

TEST_F(OAuthListener, ReadsARequestThatArrivesInPieces) {
  const std::uint16_t port = start(sink_);
  // The pieces split the method, the code value, the "state" key, and the CR from its LF, so the
  // head must be reassembled before it is parsed.
  EXPECT_EQ(
      send_in_pieces(port, {"GE", "T /?code=4%2F0A", "b&sta", "te=s HTTP/1.1\r\nHost: 127.0.0.1",
                            "\r\nUser-Agent: test\r", "\n\r\n"}),
      page_answer(kSignedInPage));
  EXPECT_EQ(sink_.wait_for(1), std::vector<std::string>{
                                   R"(oauth-callback {"code":"4/0Ab","state":"s","error":null})"});
}

TEST_F(OAuthListener, SilentAndSlowClientsDoNotHoldUpTheRedirect) {
  const std::uint16_t port = start(sink_);
  std::vector<int> idle;
  for (int i = 0; i < 3; ++i) idle.push_back(connect_to(port));
  // Fifteen bytes of a request line with no end: a client stuck mid-head, unlike the three that
  // send nothing.
  const int slow = connect_to(port);
  ::send(slow, "GET /?code=slow", 15, MSG_NOSIGNAL);  // and nothing more
  // Each idle client may wait up to its 10 s limit; the redirect must not wait behind them.
  EXPECT_EQ(get(port, "/?code=now&state=s"), page_answer(kSignedInPage));
  EXPECT_EQ(sink_.wait_for(1), std::vector<std::string>{
                                   R"(oauth-callback {"code":"now","state":"s","error":null})"});
  for (int fd : idle) ::close(fd);
  ::close(slow);
}

TEST_F(OAuthListener, ACrowdOfSilentConnectionsDoesNotHoldUpTheRedirect) {
  const std::uint16_t port = start(sink_);
  const std::vector<int> silent = open_silent(port, 500);
  // Each of them may stay open up to its 10 s limit; the redirect is answered at once all the
  // same (round_trip waits at most 5 s).
  EXPECT_EQ(silent.size(), 500u);
  EXPECT_EQ(get(port, "/?code=now&state=s"), page_answer(kSignedInPage));
  EXPECT_EQ(sink_.wait_for(1), std::vector<std::string>{
                                   R"(oauth-callback {"code":"now","state":"s","error":null})"});
  for (int fd : silent) ::close(fd);
}

TEST_F(OAuthListener, RefusesAnOversizedHeadAndKeepsWaiting) {
  const std::uint16_t port = start(sink_);
  // The padding alone is kMaxRequestHead bytes, so the request line and the other headers push the
  // head past the limit.
  const std::string padding(kMaxRequestHead, 'x');
  EXPECT_EQ(round_trip(port, "GET /?code=big HTTP/1.1\r\nX-Padding: " + padding + "\r\n\r\n"),
            "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\n"
            "Connection: close\r\n\r\n");
  // The refused head carried code=big but no state, and it produces no event.
  EXPECT_TRUE(sink_.events().empty());
  EXPECT_EQ(get(port, "/?code=fits&state=s"), page_answer(kSignedInPage));
  EXPECT_EQ(sink_.wait_for(1).size(), 1u);
}

TEST_F(OAuthListener, StopEndsEveryAttemptAtOnceWithoutAnEvent) {
  const std::uint16_t first = start(sink_);
  const std::uint16_t second = start(other_sink_);
  const int waiting = connect_to(first);
  // Stops both attempts together, including the connection already accepted on the first port.
  listeners_.stop();
  EXPECT_EQ(get(first, "/?code=late&state=s"), "<refused>");
  EXPECT_EQ(get(second, "/?code=late&state=s"), "<refused>");
  EXPECT_EQ(read_all(waiting), "");  // closed without an answer
  ::close(waiting);
  EXPECT_TRUE(sink_.events().empty());
  EXPECT_TRUE(other_sink_.events().empty());
  // The owner can still start new attempts afterwards.
  EXPECT_EQ(get(start(sink_), "/?code=again&state=s"), page_answer(kSignedInPage));
}

// A cancelled attempt's port closes at once, even with a connection open on it: its late
// redirect finds nobody, so it is neither answered nor handed to the page as an event that the
// next attempt would meet. The other attempts go on.
TEST_F(OAuthListener, CancelClosesThatAttemptsPortAtOnceWithoutAnEvent) {
  // Two attempts in one set, keyed by state; cancel names the attempt by that state.
  const std::uint16_t cancelled = listeners_.listen("old", sink_.emitter()).value();
  const std::uint16_t live = listeners_.listen("new", other_sink_.emitter()).value();
  const int waiting = connect_to(cancelled);
  listeners_.cancel("old");
  EXPECT_EQ(get(cancelled, "/?code=late&state=old"), "<refused>");
  EXPECT_EQ(read_all(waiting), "");  // closed without an answer
  ::close(waiting);
  listeners_.cancel("old");      // once more: nothing to do
  listeners_.cancel("unknown");  // never began: nothing to do
  EXPECT_EQ(get(live, "/?code=now&state=new"), page_answer(kSignedInPage));
  EXPECT_EQ(other_sink_.wait_for(1), std::vector<std::string>{
                                         R"(oauth-callback {"code":"now","state":"new","error":null})"});
  EXPECT_TRUE(sink_.events().empty());
}

TEST_F(OAuthListener, EndsSilentlyAtTheDeadline) {
  EventSink& sink = sink_;
  const std::uint16_t port = start(sink, ListenerOptions{.deadline = 300ms});
  // Checked first so that the later close is known to come from the deadline, not from a failed
  // listen.
  EXPECT_TRUE(listening(port));
  EXPECT_TRUE(closes_within(port, 5s));
  // After the deadline even a redirect with the right state is refused, and no event is emitted.
  EXPECT_EQ(get(port, "/?code=too-late&state=s"), "<refused>");
  EXPECT_TRUE(sink.events().empty());
}

// Both attempts use state "s", yet each gets its own port and its own sink.
TEST_F(OAuthListener, TwoCallsListenOnTwoPortsAndEndIndependently) {
  EventSink& first_sink = sink_;
  EventSink& second_sink = other_sink_;
  const std::uint16_t first = start(first_sink);
  const std::uint16_t second = start(second_sink);
  EXPECT_NE(first, second);
  EXPECT_GT(first, 0);
  EXPECT_GT(second, 0);

  EXPECT_EQ(get(first, "/?code=one&state=s"), page_answer(kSignedInPage));
  EXPECT_TRUE(closes_within(first, 2s));
  // The first attempt's close after its redirect leaves the second attempt's port open.
  EXPECT_TRUE(listening(second));
  EXPECT_EQ(get(second, "/?code=two&state=s"), page_answer(kSignedInPage));
  EXPECT_EQ(first_sink.wait_for(1),
            std::vector<std::string>{R"(oauth-callback {"code":"one","state":"s","error":null})"});
  EXPECT_EQ(second_sink.wait_for(1),
            std::vector<std::string>{R"(oauth-callback {"code":"two","state":"s","error":null})"});
}

// page_answer sizes Content-Length from the page itself, so these byte-level properties are what
// the listener sends.
TEST_F(OAuthListener, PagesAreSpanishHtmlWithoutAFinalLineFeed) {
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
  // Asserts that the failed page contains no "border:1px".
  EXPECT_EQ(kSignInFailedPage.find("border:1px"), std::string_view::npos);
}

}  // namespace
}  // namespace vindle
