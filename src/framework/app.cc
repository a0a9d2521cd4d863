// App and AppBuilder: window creation, the pages' side of the bridge (serving, messages, events)
// and the framework operations that need no service of their own (window, app, event).
#include "framework/app.h"

#include <filesystem>

#include "base/log.h"
#include "framework/app_builder.h"
#include "framework/args.h"
#include "framework/json_text.h"
#include "framework/permissions.h"

namespace vindle {
namespace {

using json = nlohmann::ordered_json;

Result<json> failure(std::string message) { return Result<json>::failure(std::move(message)); }

// Turns a Status into a bridge answer: null JSON when it succeeded, otherwise a failure carrying
// the same error text.
Result<json> unit(const Status& status) {
  if (!status.ok()) return failure(status.error());
  return json();
}

// Maps a successful Result<T> to JSON through `to_json` and passes a failing one's error text
// through unchanged, so every query answers either a shaped value or the platform's own message.
template <typename T, typename F>
Result<json> answer(const Result<T>& result, F&& to_json) {
  if (!result.ok()) return failure(result.error());
  return to_json(result.value());
}

// Copies a window definition into the platform's options, field by field, and adds the default
// icon and the pages' host configuration.
platform::WindowOptions window_options(const WindowDefinition& d, const json& page_config,
                                       const std::optional<RgbaImage>& icon) {
  platform::WindowOptions o;
  o.label = d.label;
  o.url = d.url;
  o.title = d.title;
  o.width = d.width;
  o.height = d.height;
  o.center = d.center;
  o.visible = d.visible;
  o.focus = d.focus;
  o.focusable = d.focusable;
  o.always_on_top = d.always_on_top;
  o.skip_taskbar = d.skip_taskbar;
  o.transparent = d.transparent;
  o.decorations = d.decorations;
  o.resizable = d.resizable;
  // The icon is used only when both sides are positive and the buffer holds exactly four bytes per
  // pixel: a 32 × 32 icon needs 32 × 32 × 4 = 4096 bytes. The product is taken in std::size_t so
  // that it cannot wrap at 32 bits. Any other icon leaves the window without one.
  if (icon && icon->width > 0 && icon->height > 0 &&
      icon->rgba.size() == std::size_t{icon->width} * icon->height * 4) {
    o.icon = platform::WindowIcon{static_cast<int>(icon->width), static_cast<int>(icon->height),
                                  icon->rgba};
  }
  // Serialised once per window, so each page reads the same configuration object.
  o.host_config = to_json_text(page_config);
  return o;
}

}  // namespace

// The PageHost the platform's web views talk to.
class App::Bridge final : public platform::PageHost {
 public:
  explicit Bridge(App& app) : app_(app) {}

  // Answers a page's request for an asset. An unknown path yields no asset. The bytes are copied
  // into the answer, and the content security policy goes with every asset, as an empty string
  // when none is set.
  std::optional<platform::PageAsset> serve(std::string_view path) override {
    std::optional<Asset> asset = app_.context_.assets.get(path);
    if (!asset) return std::nullopt;
    return platform::PageAsset{{asset->bytes->begin(), asset->bytes->end()},
                               std::string(asset->content_type),
                               app_.context_.security.content_security_policy.value_or("")};
  }

  // Handles one message a page sends. The body must be a JSON object whose "type" is "ready",
  // "listen", "unlisten" or "invoke". A body that does not parse becomes null, so its type is
  // empty and it is answered as malformed.
  void on_message(std::string_view label, std::string body, platform::PageReply reply) override {
    // Every path answers through this, exactly once, with either a failure text or a value.
    auto send = [reply](Result<json> result) {
      if (!result.ok()) return reply(Result<platform::PageAnswer>::failure(result.error()));
      // A string answer (a stored text may be megabytes) travels as text, not as a JSON literal
      // that the page's engine would read back; invalid UTF-8 takes the JSON path, which
      // replaces it.
      json& value = result.value();
      if (value.is_string() && is_valid_utf8(value.get_ref<const std::string&>())) {
        return reply(platform::PageAnswer::text(std::move(value.get_ref<std::string&>())));
      }
      reply(platform::PageAnswer::json(to_json_text(value)));
    };
    Result<json> parsed = parse_json_tree(body);
    json message = parsed.ok() ? std::move(parsed.value()) : json();
    const std::string type =
        message.is_object() && message.contains("type") && message["type"].is_string()
            ? message["type"].get<std::string>()
            : "";
    // Reports the page as ready to the event hub and answers null.
    if (type == "ready") {
      log_debug("page ready: " + std::string(label));
      app_.events_.page_ready(label);
      return send(json());
    }
    // Both types need a string "event". The last argument tells the hub whether the page starts or
    // stops listening.
    if (type == "listen" || type == "unlisten") {
      if (!message.contains("event") || !message["event"].is_string()) {
        return send(failure("malformed message"));
      }
      app_.events_.page_listens(label, message["event"].get<std::string>(), type == "listen");
      return send(json());
    }
    // Only an invoke with a string "cmd" gets this far. Every other type, and an invoke without
    // "cmd", is answered as malformed.
    if (type != "invoke" || !message.contains("cmd") || !message["cmd"].is_string()) {
      return send(failure("malformed message"));
    }
    Invocation invocation;
    invocation.label = std::string(label);
    invocation.cmd = message["cmd"].get<std::string>();
    // Whatever the page sent reaches the decoders, which answer a payload that is no object
    // with their own texts.
    if (message.contains("args")) invocation.args = std::move(message["args"]);
    // The reply is handed on, so the answer is sent whenever the command's handler or service
    // calls it.
    app_.invoke(invocation, send);
  }

  void on_page_started(std::string_view label) override { app_.events_.page_started(label); }

  void on_page_loaded(std::string_view label) override {
    log_debug("page loaded: " + std::string(label));
  }

  // Links go through the first registered UrlOpenerService. When there is none, or opening fails,
  // the failure is only logged and the page gets no event.
  void open_external(std::string url) override {
    auto* opener = app_.service<UrlOpenerService>();
    const Status opened =
        opener ? opener->open_url(url) : Status::failure("no URL opener is registered");
    if (!opened.ok()) log_warning("cannot open a link: " + opened.error());
  }

  // Splits the saved path for the page. For example, "/home/u/Downloads/a.txt" becomes name
  // "a.txt" and folder "/home/u/Downloads".
  void download_saved(std::string_view label, std::string path) override {
    const std::filesystem::path saved(path);
    tell_download(label, "download-saved",
                  {{"name", saved.filename().string()}, {"folder", saved.parent_path().string()}});
  }

  void download_failed(std::string_view label, std::string name) override {
    tell_download(label, "download-failed", {{"name", std::move(name)}});
  }

 private:
  // To the page that started the download; to every page when that one is unknown or gone.
  void tell_download(std::string_view label, std::string_view event, const json& payload) {
    // emit_to returns false when the hub drops the event, and the event is then broadcast instead.
    if (label.empty() || !app_.emit_to(label, event, payload)) app_.emit(event, payload);
  }

  App& app_;
};

// Queuing happens under the lock, so once release() has run no new task is queued and post returns
// false. The queued task holds its own shared_ptr to the handle, so the handle outlives the App's
// copy while the task waits.
bool AppHandle::post(std::function<void(App&)> task) {
  std::lock_guard lock(mutex_);
  if (app_ == nullptr) return false;
  // The App lets go of its handles on the main thread, where the task runs: no other check needed.
  const Status queued = app_->post([self = app_->handle(), task = std::move(task)] {
    if (self->app_ != nullptr) task(*self->app_);
  });
  return queued.ok();
}

// Parsing runs with exceptions off, so an unparsable payload yields nlohmann's discarded value
// instead of throwing. The post result is ignored, so after shutdown the event simply goes
// nowhere.
void AppHandle::emit(std::string event, std::string payload_json) {
  (void)post([event = std::move(event), payload = std::move(payload_json)](App& app) {
    app.emit(event, json::parse(payload, nullptr, false));
  });
}

App* AppHandle::app() {
  std::lock_guard lock(mutex_);
  return app_;
}

// Only the App calls this. Afterwards post() refuses new tasks and queued tasks find a null App.
void AppHandle::release() {
  std::lock_guard lock(mutex_);
  app_ = nullptr;
}

// The hub's delivery callback looks the window up at send time, so an event for a label with no
// window is silently not dispatched. The handle is created with new because its constructor is
// private to App.
App::App(platform::Platform& platform, AppContext context)
    : platform_(platform),
      context_(std::move(context)),
      events_([this](std::string_view label, std::string_view event, std::string_view payload) {
        if (platform::Window* w = window(label)) w->dispatch_event(event, payload);
      }),
      bridge_(std::make_unique<Bridge>(*this)),
      pool_(platform.loop()),
      handle_(new AppHandle(this)) {}

App::~App() {
  shut_down();
  // The desktop keeps pointers to the bridge and the handler; they end with the App.
  platform_.desktop().set_event_handler(nullptr);
  platform_.desktop().set_page_host(nullptr);
}

platform::Window* App::window(std::string_view label) const {
  return platform_.desktop().window(label);
}

// The payload is serialised once and the hub delivers that text to every page.
void App::emit(std::string_view event, const json& payload) {
  events_.emit(event, to_json_text(payload));
}

// True for every delivery outcome except kDropped.
bool App::emit_to(std::string_view label, std::string_view event, const json& payload) {
  return events_.emit_to(label, event, to_json_text(payload)) != EventHub::Delivery::kDropped;
}

// The page host and event handler are installed before any window exists, so the first page
// request and the first window event already reach the App. The background is picked once for all
// windows.
Status App::create_windows() {
  platform::Desktop& desktop = platform_.desktop();
  desktop.set_page_host(bridge_.get());
  desktop.set_event_handler(
      [this](platform::Window& w, platform::WindowEvent& e) { on_window_event(w, e); });
  const std::optional<platform::Rgb> background =
      window_background_ ? window_background_(context_) : std::nullopt;
  for (const WindowDefinition& definition : context_.windows) {
    if (!definition.create) continue;
    // The view is registered with the hub before its window exists, so events for it can queue
    // until its page says ready.
    events_.add_view(definition.label);
    platform::WindowOptions options = window_options(definition, page_config_, context_.default_window_icon);
    options.background = background;
    // With deferral, each hidden window other than `after` is created without an address, and the
    // address waits in waiting_pages_ until start_deferred_pages loads it.
    if (deferred_ && !definition.visible && definition.label != deferred_->after) {
      waiting_pages_.emplace_back(definition.label, std::move(options.url));
      options.url.clear();
    }
    Result<platform::Window*> created = desktop.create_window(options);
    // The first failure stops creation. Windows created before it stay, and run() ends the loop
    // through fail().
    if (!created.ok()) {
      return Status::failure("cannot create the window \"" + definition.label +
                             "\": " + created.error());
    }
  }
  start_deferred_pages();
  return ok_status();
}

// The termination handler is installed before the loop starts. The start-up callback creates the
// windows and then runs the setup hook only if that succeeded.
Result<int> App::run() {
  platform_.loop().on_termination_request([this] { on_termination(); });
  const int code = platform_.loop().run([this] {
    Status status = create_windows();
    if (status.ok() && setup_) status = setup_(*this);
    if (!status.ok()) fail(status.error());
  });
  // A simulated loop may return while its desktop still runs; the App then shuts down when it goes.
  if (platform_.loop().ended()) shut_down();
  // A recorded failure takes precedence over the loop's exit code.
  if (failure_) return Result<int>::failure(*failure_);
  return code;
}

// Keeps only the first error. Later calls just request exit with code 1 again.
void App::fail(std::string error) {
  if (!failure_) failure_ = std::move(error);
  request_exit(1);
}

void App::on_window_event(platform::Window& window, platform::WindowEvent& event) {
  // Logged, so that a test can wait for the focus to settle instead of guessing how long it takes.
  if (event.kind == platform::WindowEventKind::kFocused) {
    log_debug("window focused: " + window.label());
    emit_to(window.label(), "window:focus", json());
  } else if (event.kind == platform::WindowEventKind::kBlurred) {
    log_debug("window blurred: " + window.label());
    emit_to(window.label(), "window:blur", json());
  }
  if (window_event_hook_) window_event_hook_(*this, window, event);
}

// The views point into the services' prefixes and stay valid only while the App owns those
// services.
std::vector<std::string_view> App::service_prefixes() const {
  std::vector<std::string_view> out;
  for (const auto& s : services_) out.push_back(s->prefix());
  return out;
}

// Names that are not framework operations skip the permission table entirely and go to the
// program's handler. Framework operations are checked against the calling page's label.
void App::invoke(const Invocation& invocation, Reply reply) {
  log_debug("invoke " + invocation.label + ": " + invocation.cmd);
  if (!is_framework_operation(invocation.cmd)) {
    if (!invoke_handler_) return reject_unknown_command(*this, invocation, std::move(reply));
    return invoke_handler_(*this, invocation, std::move(reply));
  }
  if (Status allowed = context_.permissions.check(invocation.label, invocation.cmd);
      !allowed.ok()) {
    return reply(failure(allowed.error()));
  }
  call_framework(invocation, std::move(reply));
}

// Splits the name at its first dot: "window.show" gives prefix "window" and op "show". Without a
// dot, find returns npos, npos + 1 wraps to 0, and both parts are the whole name.
void App::call_framework(const Invocation& invocation, Reply reply) {
  const std::string_view cmd = invocation.cmd;
  const size_t dot = cmd.find('.');
  const std::string_view prefix = cmd.substr(0, dot);
  const std::string_view op = cmd.substr(dot + 1);
  if (prefix == "window") return reply(window_operation(invocation, op));
  if (prefix == "app") return reply(app_operation(invocation, op));
  if (prefix == "event") return reply(event_operation(invocation, op));
  // The built-in prefixes are tested first, so a service registering "window", "app" or "event" is
  // never reached. Services with an empty prefix are skipped, and the first match wins.
  for (const auto& service : services_) {
    if (!service->prefix().empty() && service->prefix() == prefix) {
      return service->call(*this, invocation, op, std::move(reply));
    }
  }
  reply(failure("operation " + invocation.cmd + " not available"));
}

// Acts only on the calling page's own window. Setters answer null, and queries answer a boolean, a
// number, {x, y} or {width, height}.
Result<json> App::window_operation(const Invocation& invocation, std::string_view op) {
  platform::Window* w = window(invocation.label);
  if (!w) return failure("no window labelled \"" + invocation.label + "\"");
  if (op == "show") return unit(w->show());
  if (op == "hide") return unit(w->hide());
  if (op == "set_focus") return unit(w->set_focus());
  if (op == "set_always_on_top") {
    const Result<bool> on = bool_arg(invocation, "on");
    if (!on.ok()) return failure(on.error());
    return unit(w->set_always_on_top(on.value()));
  }
  auto as_bool = [](bool v) { return json(v); };
  auto as_point = [](platform::Point p) { return json{{"x", p.x}, {"y", p.y}}; };
  auto as_size = [](platform::Size s) { return json{{"width", s.width}, {"height", s.height}}; };
  if (op == "is_visible") return answer(w->is_visible(), as_bool);
  if (op == "is_focused") return answer(w->is_focused(), as_bool);
  if (op == "is_always_on_top") return answer(w->is_always_on_top(), as_bool);
  // Unlike the other queries, this one cannot fail.
  if (op == "scale_factor") return json(w->scale_factor());
  if (op == "inner_position") return answer(w->inner_position(), as_point);
  if (op == "outer_position") return answer(w->outer_position(), as_point);
  if (op == "inner_size") return answer(w->inner_size(), as_size);
  if (op == "outer_size") return answer(w->outer_size(), as_size);
  return failure("operation " + invocation.cmd + " not available");
}

Result<json> App::app_operation(const Invocation& invocation, std::string_view op) {
  if (op == "version") return json(context_.identity.version);
  if (op == "name") return json(context_.identity.product_name);
  if (op == "identifier") return json(context_.identity.identifier);
  return failure("operation " + invocation.cmd + " not available");
}

// An unknown op is reported before a missing "event" argument. For "emit_to", an unknown target
// label fails.
Result<json> App::event_operation(const Invocation& invocation, std::string_view op) {
  const Result<std::string> event = string_arg(invocation, "event");
  if (op != "emit" && op != "emit_to") return failure("operation " + invocation.cmd + " not available");
  if (!event.ok()) return failure(event.error());
  const std::string payload = to_json_text(value_arg(invocation, "payload"));
  if (op == "emit") {
    events_.emit(event.value(), payload);
  } else {
    const Result<std::string> target = string_arg(invocation, "label");
    if (!target.ok()) return failure(target.error());
    if (events_.emit_to(target.value(), event.value(), payload) == EventHub::Delivery::kDropped) {
      return failure("no window labelled \"" + target.value() + "\"");
    }
  }
  log_debug("page event from " + invocation.label + ": " + event.value());
  // Native listeners are told only after a successful delivery, and they receive the sender's
  // label.
  events_.page_emitted(invocation.label, event.value(), payload);
  return json();
}

void reject_unknown_command(App&, const Invocation& invocation, Reply reply) {
  reply(Result<json>::failure("Command " + invocation.cmd + " not found"));
}

// The App therefore always has a handler unless the program passes an empty one, which App::invoke
// also answers as not found.
AppBuilder::AppBuilder() : invoke_handler_(reject_unknown_command) {}

AppBuilder& AppBuilder::service(std::unique_ptr<Service> service) {
  services_.push_back(std::move(service));
  return *this;
}

AppBuilder& AppBuilder::invoke_handler(InvokeHandler handler) {
  invoke_handler_ = std::move(handler);
  return *this;
}

AppBuilder& AppBuilder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

AppBuilder& AppBuilder::on_window_event(WindowEventHook hook) {
  window_event_hook_ = std::move(hook);
  return *this;
}

AppBuilder& AppBuilder::flush_before_exit(PageFlush flush) {
  flush_ = std::move(flush);
  return *this;
}

AppBuilder& AppBuilder::defer_hidden_pages(DeferredPages deferred) {
  deferred_ = std::move(deferred);
  return *this;
}

AppBuilder& AppBuilder::page_config(json config) {
  page_config_ = std::move(config);
  return *this;
}

AppBuilder& AppBuilder::window_background(WindowBackground pick) {
  window_background_ = std::move(pick);
  return *this;
}

// Services are moved into the App before their init, so each init can find the services registered
// earlier through service<S>(). If an init fails, build returns at once and the partly built App
// is destroyed, which runs its shut_down().
Result<std::unique_ptr<App>> AppBuilder::build(platform::Platform& platform, AppContext context) {
  std::unique_ptr<App> app(new App(platform, std::move(context)));
  app->states_ = std::move(states_);
  app->invoke_handler_ = std::move(invoke_handler_);
  app->setup_ = std::move(setup_);
  app->window_event_hook_ = std::move(window_event_hook_);
  app->flush_ = std::move(flush_);
  app->deferred_ = std::move(deferred_);
  app->page_config_ = std::move(page_config_);
  app->window_background_ = std::move(window_background_);
  for (auto& service : services_) {
    Service& s = *service;
    app->services_.push_back(std::move(service));
    if (Status ready = s.init(*app); !ready.ok()) {
      return Result<std::unique_ptr<App>>::failure(ready.error());
    }
  }
  services_.clear();
  return app;
}

}  // namespace vindle
