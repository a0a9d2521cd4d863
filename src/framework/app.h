// App: the running application. It owns the services, the managed states, the three hooks, the
// event hub and the worker pool, creates the manifest's windows when the loop is ready and answers
// the pages.
//
// Ending: quit() is the orderly way out. It first asks a page to flush what it has not saved yet
// (PageFlush) and waits for its answer, for a while at most, then ends the loop. A termination
// request from outside (SIGTERM at the end of the session, SIGINT, SIGHUP) quits the same way; a
// second one ends the loop without waiting.
//
// Lifetime: run() returns once the loop has ended and the App has shut down: the services have
// shut down in reverse order of registration (the settings store finishes its writes there), the
// worker pool has been stopped and joined, and every AppHandle has let go of the App. Destroying
// an App that never ran shuts it down the same way. Nothing that a job or another thread holds can
// reach the App afterwards.
//
// Built by AppBuilder (app_builder.h). Thread rules: main thread only, except post(),
// request_exit(), handle() and state lookups (the states guard themselves).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/app_context.h"
#include "framework/events.h"
#include "framework/invocation.h"
#include "framework/service.h"
#include "framework/state_registry.h"
#include "framework/worker_pool.h"
#include "platform/platform.h"

namespace vindle {

class App;

// A hold on the application that any thread may keep: it reaches the App on the main thread for
// as long as the App runs, and does nothing once the App has shut down.
class AppHandle final {
 public:
  // Runs `task` with the App on the main thread, unless the App has shut down by then (the task is
  // then destroyed unrun). False when the task could not be queued.
  bool post(std::function<void(App&)> task);
  // Sends an event (payload as JSON text) to every page.
  void emit(std::string event, std::string payload_json);
  // On the main thread: the App while it runs, null once it has shut down.
  App* app();

 private:
  friend class App;
  explicit AppHandle(App* app) : app_(app) {}
  void release();

  std::mutex mutex_;
  App* app_;
};

// The program's own commands (names without a dot).
using InvokeHandler = std::function<void(App&, const Invocation&, Reply)>;
// Runs once on the main thread after the windows exist; an error stops the program.
using SetupHook = std::function<Status(App&)>;
// Every event of every window, on the main thread.
using WindowEventHook = std::function<void(App&, platform::Window&, platform::WindowEvent&)>;
// The colour the windows show until their pages paint, picked when they are created.
using WindowBackground = std::function<std::optional<platform::Rgb>(const AppContext&)>;

// Before the program ends, the page of `label` is sent `request` (payload null) and has up to
// `patience` to answer with the event `answer`. A page that has not said ready is not asked.
struct PageFlush {
  std::string label;
  std::string request;
  std::string answer;
  std::chrono::milliseconds patience{0};
};

// The pages of the windows created hidden load once the page of `after` emits `event`, or
// `fallback` after the windows were created, whichever comes first. Their windows exist from the
// start, and events to them queue until their pages say ready.
struct DeferredPages {
  std::string after;
  std::string event;
  std::chrono::milliseconds fallback{0};
};

class App final {
 public:
  ~App();

  // Runs the event loop until an exit is requested and returns its code; once the loop has
  // ended the services shut down. Fails (after the loop has stopped) when a window could not be
  // created or the setup hook returned an error.
  Result<int> run();

  platform::Platform& platform() const { return platform_; }
  const AppContext& context() const { return context_; }

  platform::Window* window(std::string_view label) const;

  // Events to the pages; payloads are JSON. Queued for a page until it is ready.
  void emit(std::string_view event, const nlohmann::ordered_json& payload);
  // False when no window has that label.
  bool emit_to(std::string_view label, std::string_view event, const nlohmann::ordered_json& payload);

  // Native listeners of the events that pages emit (event.emit and event.emit_to): the callback
  // gets the sending view's label and the payload's JSON text.
  EventHub::ListenerId on_page_event(std::string_view event, EventHub::PageEventListener listener);
  void off_page_event(EventHub::ListenerId id);
  // Runs `task` on the main thread when the hidden windows' pages start loading (DeferredPages),
  // or at once when they have or none waits: work the first paint does not need, so that it does
  // not hold up the first window. A task still waiting when the App shuts down never runs.
  void after_first_paint(std::function<void(App&)> task);
  // Stops the program as a failing setup hook does: the loop ends and run() answers `error`.
  void fail(std::string error);

  Status post(platform::Task task) { return platform_.loop().post(std::move(task)); }
  // Ends the loop with `code` as soon as the current task returns, without asking the pages.
  void request_exit(int code);
  // The orderly way out (see the top of this file). Later calls change nothing.
  void quit(int code);

  // The pool for blocking work; see worker_pool.h for what a job may hold.
  WorkerPool& pool() { return pool_; }
  // For threads that outlive a call: reaches the App only while it runs.
  std::shared_ptr<AppHandle> handle() const { return handle_; }

  template <typename T>
  T& state() const { return states_.get<T>(); }
  template <typename T>
  T* try_state() const { return states_.try_get<T>(); }
  template <typename T>
  std::shared_ptr<T> try_shared_state() const {
    return states_.try_shared<T>();
  }

  // The first registered service of type S, or nullptr.
  template <typename S>
  S* service() const {
    for (const auto& s : services_) {
      if (auto* typed = dynamic_cast<S*>(s.get())) return typed;
    }
    return nullptr;
  }

  // The registered services' prefixes, in registration (and initialisation) order.
  std::vector<std::string_view> service_prefixes() const;

  // One bridge invocation from the page of `invocation.label`: framework operations are checked
  // against the permission table and answered here; other names go to the invoke handler.
  void invoke(const Invocation& invocation, Reply reply);

 private:
  friend class AppBuilder;
  class Bridge;

  App(platform::Platform& platform, AppContext context);
  Status create_windows();
  void start_deferred_pages();
  void load_deferred_pages();
  void flush_then_exit(int code);
  void on_termination();
  // After the loop: the services' shutdown in reverse order, then the pool stopped and joined,
  // then every handle let go. Idempotent.
  void shut_down();
  void on_window_event(platform::Window& window, platform::WindowEvent& event);
  void call_framework(const Invocation& invocation, Reply reply);
  Result<nlohmann::ordered_json> window_operation(const Invocation& invocation, std::string_view op);
  Result<nlohmann::ordered_json> app_operation(const Invocation& invocation, std::string_view op);
  Result<nlohmann::ordered_json> event_operation(const Invocation& invocation, std::string_view op);

  platform::Platform& platform_;
  AppContext context_;
  std::vector<std::unique_ptr<Service>> services_;
  StateRegistry states_;
  InvokeHandler invoke_handler_;
  SetupHook setup_;
  WindowEventHook window_event_hook_;
  EventHub events_;
  std::unique_ptr<Bridge> bridge_;

  std::optional<PageFlush> flush_;
  std::optional<DeferredPages> deferred_;
  // Windows whose page waits, with the address to load.
  std::vector<std::pair<std::string, std::string>> waiting_pages_;
  EventHub::ListenerId deferred_listener_ = 0;
  platform::TimerId deferred_timer_ = 0;
  bool first_paint_passed_ = false;
  std::vector<std::function<void(App&)>> after_first_paint_;
  EventHub::ListenerId flush_listener_ = 0;
  platform::TimerId flush_timer_ = 0;
  std::optional<std::string> failure_;
  bool quitting_ = false;
  bool shut_down_ = false;
  nlohmann::ordered_json page_config_ = nlohmann::ordered_json::object();
  WindowBackground window_background_;
  WorkerPool pool_;
  std::shared_ptr<AppHandle> handle_;
};

}  // namespace vindle
