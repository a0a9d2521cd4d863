// The command router: the one native entry point of the program's own twenty commands.
//
// route_command() matches the command name byte for byte, takes the named arguments in the
// command's order (the first failure rejects with the argument error text), runs the body and
// answers exactly once. A name that is no command is left unanswered and reported as not
// handled; invoke_handler(), the hook the framework installs, then rejects it with "Command NAME
// not found". oauth_exchange and oauth_refresh are reported handled at once and run on the
// application's worker pool, holding only their own copies of what they use; their answers come
// back on the main thread, or never when the program quits first.
//
// Thread rules: route_command(), invoke_handler() and every answer run on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"
#include "framework/app.h"
#include "framework/invocation.h"
#include "lib/commands.h"
#include "oauth/listener.h"
#include "oauth/token_requests.h"

namespace vindle {

// Answers one call exactly once: with a JSON value, or with an error text. Move-only; answering a
// second time is a broken expectation and stops the process.
class Responder final {
 public:
  explicit Responder(Reply reply) : reply_(std::move(reply)) {}
  Responder(Responder&&) = default;
  Responder& operator=(Responder&&) = default;

  void answer(const nlohmann::ordered_json& value);
  void reject(std::string message);
  bool answered() const { return !reply_; }

 private:
  Reply reply_;
};

// Raw bytes sent instead of a JSON payload.
using BytesPayload = std::vector<std::uint8_t>;

struct CommandCall {
  std::string command;
  std::variant<nlohmann::ordered_json, BytesPayload> payload;
  std::string caller;  // label of the calling page's window
  Responder responder;
};

// The blocking part of a command, run on a worker, and its answer, run on the main thread.
using PoolWork = std::function<Answer(std::stop_token)>;
using PoolAnswer = std::function<void(Answer)>;

struct RouterContext {
  CommandContext commands;
  // Runs `work` on the worker pool and returns at once; its answer goes to `done` on the main
  // thread, unless the program quits first (then `done` is dropped unrun, on the main thread).
  std::function<void(PoolWork work, PoolAnswer done)> spawn = {};
  // Runs a job on the worker pool that nobody waits for (a revocation).
  BackgroundRunner background = {};
  // What the token commands work against; none when sign-in is not available.
  std::optional<OAuthSession> oauth = {};
  // The sign-in listeners' owner; null when sign-in is not available.
  SignInListeners* sign_in_listeners = nullptr;
  // Sends an event (payload as JSON text) to every page; callable from any thread.
  EventEmitter emit_from_any_thread = {};
  // Puts the glass backdrop on a window.
  std::function<void(platform::Window& window, bool dark, bool reduce)> apply_glass = {};
};

// true: the call is the router's and is (or will be) answered through its responder, which has
// been moved out of `command_call`. false: no such command; `command_call` is untouched.
bool route_command(const RouterContext& ctx, CommandCall& command_call);

// The router as the framework calls it, with the application's context and worker pool.
void invoke_handler(App& app, const Invocation& invocation, Reply reply);

// The rejection of a call that no one handles: "Command NAME not found".
std::string command_not_found(std::string_view command);

// The names the router answers, in its table's order.
const std::vector<std::string_view>& command_names();

}  // namespace vindle
