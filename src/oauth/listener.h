// The loopback end of a Google sign-in: one TCP listener on 127.0.0.1 per attempt, served by a
// thread of its own until the browser's redirect arrives or the deadline passes.
//
// spawn_oauth_listener() runs on the caller's thread (the main thread for the command): it binds,
// starts a detached thread that owns the socket from then on, and answers the port. The thread
// answers each request once: a GET of "/" carrying `code` or `error` gets one of the two pages
// below and ends the attempt with one "oauth-callback" event; anything else gets a 404 and the
// thread keeps waiting. Nothing is shared between attempts except the emitter, which the thread
// calls at most once and which must therefore be safe to call from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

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
  // How long the listener waits for the redirect. A receive in progress at the deadline can add
  // up to `receive_timeout`.
  std::chrono::milliseconds deadline = std::chrono::seconds(300);
  // How long one connection may stay silent before it is answered as an empty request.
  std::chrono::milliseconds receive_timeout = std::chrono::seconds(5);
};

// How the listener answers one request: the callback it carries, or nothing (a 404).
// `request` is the raw bytes of the single receive.
std::optional<OAuthCallback> parse_redirect(std::string_view request);

// Binds 127.0.0.1 on a port the system chooses and starts the listener thread. Answers the port,
// or the operating system's error text (no thread is left running then).
Result<std::uint16_t> spawn_oauth_listener(EventEmitter emit, ListenerOptions options = {});

}  // namespace vindle
