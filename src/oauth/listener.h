// The loopback end of a Google sign-in: one TCP listener on 127.0.0.1 per attempt, served by a
// thread of its own until the browser's redirect arrives or the deadline passes.
//
// SignInListeners::listen() runs on the caller's thread (the main thread for the command): it
// binds, starts the attempt's thread, which owns the socket from then on, and answers the port.
// The thread serves its connections side by side: it reads each request until the end of its
// head (in as many pieces as it arrives, at most kMaxRequestHead bytes, within the connection
// timeout), so a silent or slow client holds up nobody else; a crowd of them cannot either: past
// its share of the program's connection budget (framework/connection_crowd.h) the oldest makes
// room for each new one.
// A GET of "/" carrying `code` or `error` and the attempt's own state gets one of the two pages
// below and ends the attempt with one "oauth-callback" event; anything else gets a 404 (a head
// too large, a 431) and the thread keeps waiting. The state is what tells the browser's redirect
// from a forgery: any process on the machine can connect to the port, and one that could end the
// attempt would leave the real redirect facing a closed port. The emitter is called at most
// once, from the attempt's thread, so it must be safe to call from any thread.
//
// SignInListeners owns the attempts' threads: an attempt's thread ends with its attempt and is
// joined by the next listen() or by stop(), which ends every attempt at once (without an event)
// and which the owner calls (or lets the destructor call) before the emitter's target goes away.
// cancel() ends one attempt the same way when the page gives it up, so its port closes at once:
// a late redirect of a cancelled attempt then finds nobody, rather than a page that answers it
// and an event that reaches the next attempt.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "framework/connection_crowd.h"

namespace vindle {

// The query of the browser's redirect. Each field is absent when the request did not carry it.
struct OAuthCallback {
  std::optional<std::string> code;
  std::optional<std::string> state;
  std::optional<std::string> error;
};

// The event payload: exactly the keys code, state, error in this order, null when absent.
std::string oauth_callback_json(const OAuthCallback& callback);

// Delivers one event to every page: the event name and its payload as JSON text.
using EventEmitter = std::function<void(const std::string& event, const std::string& payload)>;

inline constexpr std::string_view kOAuthCallbackEvent = "oauth-callback";

inline constexpr std::string_view kSignedInPage =
    "<!doctype html><html lang=\"es\"><head><meta charset=\"utf-8\"><title>Vindle</title>\n"
    "<style>body{margin:0;min-height:100vh;display:grid;place-items:center;background:#0f0d18;"
    "color:#fff;font:16px system-ui,sans-serif}\n"
    "main{text-align:center;padding:40px;border-radius:24px;background:rgba(255,255,255,.06);"
    "border:1px solid rgba(255,255,255,.12);max-width:420px}\n"
    "h1{font-size:24px;margin:0 0 8px}p{color:rgba(255,255,255,.7);margin:0;line-height:1.5}"
    "b{color:#B590FF}</style></head>\n"
    "<body><main><h1>Listo</h1><p>Ya iniciaste sesión. Podés cerrar esta pestaña y volver a "
    "<b>Vindle</b>.</p></main></body></html>";

inline constexpr std::string_view kSignInFailedPage =
    "<!doctype html><html lang=\"es\"><head><meta charset=\"utf-8\"><title>Vindle</title>\n"
    "<style>body{margin:0;min-height:100vh;display:grid;place-items:center;background:#0f0d18;"
    "color:#fff;font:16px system-ui,sans-serif}\n"
    "main{text-align:center;padding:40px;border-radius:24px;background:rgba(255,255,255,.06);"
    "max-width:420px}p{color:rgba(255,255,255,.7)}</style></head>\n"
    "<body><main><h1>No se pudo iniciar sesión</h1><p>Volvé a Vindle y probá de nuevo.</p>"
    "</main></body></html>";

struct ListenerOptions {
  // How long the listener waits for the redirect. A connection open at the deadline can add up
  // to `connection_timeout`.
  std::chrono::milliseconds deadline = std::chrono::seconds(300);
  // How long one connection may take to send the head of its request. It is then answered as
  // what it sent so far (nothing at all: a 404).
  std::chrono::milliseconds connection_timeout = std::chrono::seconds(10);
};

// The largest request head served; a larger one is refused with 431.
inline constexpr std::size_t kMaxRequestHead = 16 * 1024;

// How the listener answers one request head: the callback it carries, or nothing (a 404).
std::optional<OAuthCallback> parse_redirect(std::string_view request);

// Whether `callback` carries exactly `state`, compared in a time that does not depend on where
// the two first differ.
bool carries_state(const OAuthCallback& callback, std::string_view state);

// The text listen() fails with when it is given no state.
inline constexpr std::string_view kNoAttemptState =
    "falta el estado del intento de inicio de sesión";

class SignInListeners final {
 public:
  // Every attempt's connections count against `budget`, with those of the program's other
  // servers.
  explicit SignInListeners(
      std::shared_ptr<ConnectionBudget> budget = ConnectionBudget::of_process());
  ~SignInListeners();
  SignInListeners(const SignInListeners&) = delete;
  SignInListeners& operator=(const SignInListeners&) = delete;

  // Binds 127.0.0.1 on a port the system chooses and starts the attempt's thread, which answers
  // only a redirect carrying `state` (not empty). Answers the port, or the operating system's
  // error text (nothing is left running then).
  Result<std::uint16_t> listen(std::string state, EventEmitter emit, ListenerOptions options = {});

  // Ends the attempt listening for `state` now, without an event, and joins its thread. Nothing
  // to do when no such attempt runs (it ended already, or never began).
  void cancel(std::string_view state);

  // Ends every attempt now, without an event, and joins their threads.
  void stop();

 private:
  struct Attempt;
  void join_finished();

  std::shared_ptr<ConnectionBudget> budget_;
  std::vector<std::unique_ptr<Attempt>> attempts_;
};

}  // namespace vindle
