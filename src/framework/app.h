// App: the running application. It owns the services, the managed states, the three hooks, the
// event hub and the worker pool, creates the manifest's windows when the loop is ready and answers
// the pages.
//
// Lifetime: run() returns once the loop has ended and the App has shut down: the worker pool has
// been stopped and joined, and every AppHandle lets go of the App. Destroying an App that never
// ran shuts it down the same way. Nothing that a job or another thread holds can reach the App
// afterwards.
//
// Built by AppBuilder (app_builder.h). Thread rules: main thread only, except post(),
// request_exit(), handle() and state lookups (the states guard themselves).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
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

class App final {
 public:
  ~App();

  // Runs the event loop until an exit is requested and returns its code. Fails (after the loop
  // has stopped) when a window could not be created or the setup hook returned an error.
  Result<int> run();

  platform::Platform& platform() const { return platform_; }
  const AppContext& context() const { return context_; }

  platform::Window* window(std::string_view label) const;

  // Events to the pages; payloads are JSON. Queued for a page until it is ready.
  void emit(std::string_view event, const nlohmann::ordered_json& payload);
  // False when no window has that label.
  bool emit_to(std::string_view label, std::string_view event, const nlohmann::ordered_json& payload);

  Status post(platform::Task task) { return platform_.loop().post(std::move(task)); }
  void request_exit(int code) { platform_.loop().request_exit(code); }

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
  // After the loop: stops and joins the pool, then lets go of every handle. Idempotent.
  void shut_down();
  Status create_windows();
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
  nlohmann::ordered_json page_config_ = nlohmann::ordered_json::object();
  WorkerPool pool_;
  std::shared_ptr<AppHandle> handle_;
};

}  // namespace vindle
