/*
 * Serves the program's commands through one constant table that maps each name to a body run on
 * the main thread or to a job run on the worker pool. route_command() walks the table in order,
 * builds a Call over the JSON payload, runs the body and hands its Answer to the Responder. Pool
 * routes move the payload and the responder into shared holders, so the job and its answer each
 * keep what they need. invoke_handler() builds a fresh RouterContext from the App on every call
 * and rejects names the table lacks. Each body takes its arguments one by one through VINDLE_TAKE,
 * so the first failing argument's text becomes the answer and later arguments are never read.
 */
#include "lib/router.h"

#include <array>
#include <memory>

#include "base/fatal.h"
#include "config/runtime_config.h"
#include "glass/glass.h"
#include "lib/args.h"
#include "lib/commands_app.h"
#include "lib/commands_panel.h"
#include "lib/floating.h"
#include "oauth/commands.h"

namespace vindle {
namespace {

// The answer of a sign-in command while sign-in is not set up.
Answer not_available(std::string_view command) {
  return Error{"Función no disponible: " + std::string(command)};
}

// One call being served on the main thread: its name, arguments and caller.
struct Call {
  const RouterContext& ctx;
  std::string_view command;
  Args args;
  // A view of the CommandCall's caller label, like `command` a view of the route's name; both stay
  // valid only while route_command() runs the body synchronously.
  std::string_view caller;

  const CommandContext& commands() const { return ctx.commands; }

  // The argument "the calling window": the window of the page that called.
  Result<platform::Window*> calling_window() const {
    // The error names both the label and the command, e.g. "window `popup` of command `set_glass`
    // not found".
    platform::Window* window = ctx.commands.platform.desktop().window(caller);
    if (window == nullptr) {
      return Error{"window `" + std::string(caller) + "` of command `" + std::string(command) +
                   "` not found"};
    }
    return window;
  }

  // The state argument "appbar": registered at start-up, never read from the payload.
  AppBarState& app_bar() const {
    // A missing AppBarState ends in fatal() instead of an error answer, so no page ever sees this
    // as an argument failure.
    if (ctx.commands.app_bar == nullptr) fatal("state AppBarState used before it was registered");
    return *ctx.commands.app_bar;
  }
};

// One call being served on the worker pool. It owns what it uses: the arguments are the job's own
// copy and the session holds its credential store, so nothing of the caller is reached.
struct PoolCall {
  std::string_view command;
  Args args;
  // Refers to the session copy the spawned job captured, which outlives this PoolCall; `stop` is
  // the pool's token for the job.
  const std::optional<OAuthSession>& oauth;
  std::stop_token stop;
};

// Takes one argument into `var`, or ends the command with the argument's error text.
#define VINDLE_TAKE(var, expr)                              \
  auto var##_taken = (expr);                                \
  if (!var##_taken.ok()) return Error{var##_taken.error()}; \
  auto var = std::move(var##_taken).value()

Answer run_quit_app(const Call& c) {
  quit_app(c.commands());
  return null_answer();
}

Answer run_set_glass(const Call& c) {
  // The calling window is looked up before any argument, so an unknown caller is reported even
  // when the arguments are also wrong.
  VINDLE_TAKE(window, c.calling_window());
  VINDLE_TAKE(dark, c.args.boolean("dark"));
  VINDLE_TAKE(reduce, c.args.boolean("reduce"));
  // A failure of the backdrop is not the page's concern.
  if (c.ctx.apply_glass) c.ctx.apply_glass(*window, dark, reduce);
  return null_answer();
}

Answer run_show_popup(const Call& c) {
  VINDLE_TAKE(req, c.args.popup_req("req"));
  return show_popup(c.commands(), req);
}

Answer run_hide_popup(const Call& c) { return hide_popup(c.commands()); }

Answer run_show_toasts(const Call& c) {
  VINDLE_TAKE(width, c.args.number("width"));
  VINDLE_TAKE(height, c.args.number("height"));
  VINDLE_TAKE(pad, c.args.number("pad"));
  VINDLE_TAKE(side, c.args.text("side"));
  VINDLE_TAKE(drawn, c.args.drawn_areas("drawn"));
  return show_toasts(c.commands(), width, height, pad, side, drawn);
}

Answer run_hide_toasts(const Call& c) { return hide_toasts(c.commands()); }

Answer run_show_island(const Call& c) {
  VINDLE_TAKE(width, c.args.number("width"));
  VINDLE_TAKE(height, c.args.number("height"));
  VINDLE_TAKE(monitor, c.args.index("monitor"));
  VINDLE_TAKE(drawn, c.args.drawn_areas("drawn"));
  return show_island(c.commands(), width, height, monitor, drawn);
}

Answer run_hide_island(const Call& c) { return hide_island(c.commands()); }

Answer run_oauth_listen(const Call& c) {
  if (!c.ctx.emit_from_any_thread || !c.ctx.sign_in_listeners) return not_available(c.command);
  VINDLE_TAKE(state, c.args.text("state"));
  return oauth_listen(*c.ctx.sign_in_listeners, state, c.ctx.emit_from_any_thread);
}

Answer run_oauth_cancel(const Call& c) {
  // Without listeners there is nothing to cancel, so the call succeeds with null, without even
  // reading "state", unlike oauth_listen's not-available error.
  if (!c.ctx.sign_in_listeners) return null_answer();
  VINDLE_TAKE(state, c.args.text("state"));
  return oauth_cancel(*c.ctx.sign_in_listeners, state);
}

Answer run_resize_popup(const Call& c) {
  VINDLE_TAKE(width, c.args.number("width"));
  VINDLE_TAKE(height, c.args.number("height"));
  return resize_popup(c.commands(), width, height);
}

Answer run_list_monitors(const Call& c) {
  VINDLE_TAKE(window, c.calling_window());
  return list_monitors(c.commands(), *window);
}

Answer run_oauth_refresh(const PoolCall& c) {
  VINDLE_TAKE(client_id, c.args.text("clientId"));
  VINDLE_TAKE(client_secret, c.args.text("clientSecret"));
  // The arguments are taken before the session check, so a missing "clientId" is reported in
  // preference to "Función no disponible".
  if (!c.oauth) return not_available(c.command);
  return oauth_refresh(*c.oauth, RefreshRequest{client_id, client_secret}, c.stop);
}

Answer run_oauth_signout(const Call& c) {
  // Signing out with no session is a success with null; the revocation, if any, goes to the
  // background runner nobody waits for.
  if (!c.ctx.oauth) return null_answer();
  return oauth_signout(*c.ctx.oauth, c.ctx.background);
}

Answer run_oauth_exchange(const PoolCall& c) {
  VINDLE_TAKE(code, c.args.text("code"));
  VINDLE_TAKE(verifier, c.args.text("verifier"));
  VINDLE_TAKE(redirect_uri, c.args.text("redirectUri"));
  VINDLE_TAKE(client_id, c.args.text("clientId"));
  VINDLE_TAKE(client_secret, c.args.text("clientSecret"));
  if (!c.oauth) return not_available(c.command);
  return oauth_exchange(
      *c.oauth, ExchangeRequest{code, verifier, redirect_uri, client_id, client_secret}, c.stop);
}

Answer run_set_panel_layout(const Call& c) {
  VINDLE_TAKE(window, c.calling_window());
  // Taken after the window and before the layout: a bad caller is an error answer, but an
  // unregistered AppBarState is fatal even if "layout" would not decode.
  AppBarState& app_bar = c.app_bar();
  VINDLE_TAKE(layout, c.args.panel_layout("layout"));
  return set_panel_layout(c.commands(), *window, app_bar, layout);
}

Answer run_oauth_has_session(const Call& c) {
  // Without a session the answer is JSON false rather than an error, so a page can ask without
  // sign-in being set up.
  if (!c.ctx.oauth) return nlohmann::ordered_json(false);
  return oauth_has_session(*c.ctx.oauth);
}

Answer run_show_quick_window(const Call& c) { return show_quick_window(c.commands()); }

Answer run_hide_quick_window(const Call& c) { return hide_quick_window(c.commands()); }

Answer run_set_panel_visible(const Call& c) {
  VINDLE_TAKE(visible, c.args.boolean("visible"));
  VINDLE_TAKE(focus, c.args.boolean("focus"));
  return set_panel_visible(c.commands(), visible, focus);
}

Answer run_set_centered_window(const Call& c) {
  VINDLE_TAKE(window, c.calling_window());
  AppBarState& app_bar = c.app_bar();
  VINDLE_TAKE(width, c.args.number("width"));
  VINDLE_TAKE(height, c.args.number("height"));
  return set_centered_window(c.commands(), *window, app_bar, width, height);
}

#undef VINDLE_TAKE

// A command runs either on the main thread (`run`) or on the worker pool (`run_on_pool`).
struct Route {
  std::string_view name;
  Answer (*run)(const Call&);
  Answer (*run_on_pool)(const PoolCall&);
};

// Each route sets exactly one of `run` and `run_on_pool`; only oauth_refresh and oauth_exchange go
// to the pool. The table's order is both the lookup order and the order command_names() returns.
constexpr std::array<Route, 21> kRoutes = {{
    {"quit_app", run_quit_app, nullptr},
    {"set_glass", run_set_glass, nullptr},
    {"show_popup", run_show_popup, nullptr},
    {"hide_popup", run_hide_popup, nullptr},
    {"show_toasts", run_show_toasts, nullptr},
    {"hide_toasts", run_hide_toasts, nullptr},
    {"show_island", run_show_island, nullptr},
    {"hide_island", run_hide_island, nullptr},
    {"oauth_listen", run_oauth_listen, nullptr},
    {"oauth_cancel", run_oauth_cancel, nullptr},
    {"resize_popup", run_resize_popup, nullptr},
    {"list_monitors", run_list_monitors, nullptr},
    {"oauth_refresh", nullptr, run_oauth_refresh},
    {"oauth_signout", run_oauth_signout, nullptr},
    {"oauth_exchange", nullptr, run_oauth_exchange},
    {"set_panel_layout", run_set_panel_layout, nullptr},
    {"oauth_has_session", run_oauth_has_session, nullptr},
    {"show_quick_window", run_show_quick_window, nullptr},
    {"hide_quick_window", run_hide_quick_window, nullptr},
    {"set_panel_visible", run_set_panel_visible, nullptr},
    {"set_centered_window", run_set_centered_window, nullptr},
}};

const nlohmann::ordered_json* json_payload(const CommandCall& command_call) {
  // Null when raw bytes were sent; Args then sees no payload and each argument lookup fails with
  // its own text.
  return std::get_if<nlohmann::ordered_json>(&command_call.payload);
}

void respond(Responder& responder, Answer answer) {
  if (answer.ok()) {
    responder.answer(answer.value());
  } else {
    responder.reject(answer.error());
  }
}

void run_on_pool(const RouterContext& ctx, const Route& route, CommandCall& command_call) {
  if (!ctx.spawn) fatal("the worker pool was used before it was registered");
  // std::function needs a copyable callable and Responder is move-only, so the payload and the
  // responder are held by shared_ptr and the lambdas copy only the pointers.
  auto payload = std::make_shared<const std::variant<nlohmann::ordered_json, BytesPayload>>(
      std::move(command_call.payload));
  auto responder = std::make_shared<Responder>(std::move(command_call.responder));
  // The job holds the payload and a copy of the session; the responder stays with the answer,
  // which the pool runs on the main thread (or drops there when the program quits first).
  ctx.spawn(
      [run = route.run_on_pool, name = route.name, payload,
       oauth = ctx.oauth](std::stop_token stop) {
        // Args is built inside the job, from the shared payload, so its JSON pointer stays valid
        // for the whole run on the worker.
        const auto* json = std::get_if<nlohmann::ordered_json>(payload.get());
        return run(PoolCall{name, Args(name, json), oauth, stop});
      },
      [responder](Answer answer) { respond(*responder, std::move(answer)); });
}

}  // namespace

void Responder::answer(const nlohmann::ordered_json& value) {
  if (!reply_) fatal("a command was answered twice");
  // The reply is moved out and reply_ explicitly nulled before it is called: a moved-from function
  // has no guaranteed state, and clearing it first makes answered() true and sends a re-entrant
  // second answer into the fatal check.
  Reply reply = std::move(reply_);
  reply_ = nullptr;
  reply(nlohmann::ordered_json(value));
}

void Responder::reject(std::string message) {
  if (!reply_) fatal("a command was answered twice");
  Reply reply = std::move(reply_);
  reply_ = nullptr;
  reply(Result<nlohmann::ordered_json>::failure(std::move(message)));
}

bool route_command(const RouterContext& ctx, CommandCall& command_call) {
  for (const Route& route : kRoutes) {
    // Exact byte comparison over the 21 entries; the first match wins.
    if (route.name != command_call.command) continue;
    // Reported handled before any answer exists; the responder has already left `command_call` for
    // the pool's answer callback.
    if (route.run_on_pool) {
      run_on_pool(ctx, route, command_call);
      return true;
    }
    // The Call borrows route.name, the payload and the caller label from `command_call`, which
    // outlives this synchronous run.
    const Call call{ctx, route.name, Args(route.name, json_payload(command_call)),
                    command_call.caller};
    // Moved out as route_command()'s contract promises, so the CommandCall no longer holds a way
    // to answer.
    Responder responder = std::move(command_call.responder);
    respond(responder, route.run(call));
    return true;
  }
  return false;
}

void invoke_handler(App& app, const Invocation& invocation, Reply reply) {
  // Rebuilt for every invocation; the lambdas capture `app` by reference, and the pool's return
  // values are discarded.
  RouterContext ctx{command_context(app)};
  ctx.spawn = [&app](PoolWork work, PoolAnswer done) {
    (void)app.pool().spawn<Answer>(std::move(work), std::move(done));
  };
  ctx.background = [&app](std::function<void(std::stop_token)> job) {
    (void)app.pool().post(std::move(job));
  };
  // A session exists only when RuntimeConfig was registered; otherwise the sign-in commands take
  // their no-session paths.
  if (const RuntimeConfig* config = app.try_state<RuntimeConfig>()) {
    ctx.oauth = oauth_session(app.platform().credential_store(), *config);
  }
  ctx.sign_in_listeners = app.try_state<SignInListeners>();
  // Listener threads may outlive the App's loop: they reach the pages through its handle.
  ctx.emit_from_any_thread = [handle = app.handle()](const std::string& event,
                                                     const std::string& payload) {
    handle->emit(event, payload);
  };
  ctx.apply_glass = [&app](platform::Window& window, bool dark, bool reduce) {
    app.state<Glass>().apply_glass(app.platform().backdrop(), window.label(), dark, reduce);
    app.platform().desktop().set_dark_controls(dark);
  };
  // Passing `reply` by value gives the Responder its own copy, so when no route matches, `reply`
  // is still usable below and the copy is left unanswered.
  CommandCall call{invocation.cmd, invocation.args, invocation.label, Responder(reply)};
  if (!route_command(ctx, call))
    reply(Result<nlohmann::ordered_json>::failure(command_not_found(invocation.cmd)));
}

std::string command_not_found(std::string_view command) {
  return "Command " + std::string(command) + " not found";
}

const std::vector<std::string_view>& command_names() {
  // Built once on first use (static initialization is thread-safe); the views point at the table's
  // string literals, valid for the program's life.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const Route& route : kRoutes) out.push_back(route.name);
    return out;
  }();
  return names;
}

}  // namespace vindle
