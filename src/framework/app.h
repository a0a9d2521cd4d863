// App: the running application. It owns the services, the managed states, the three hooks and the
// event hub, creates the manifest's windows when the loop is ready and answers the pages.
//
// Built by AppBuilder (app_builder.h). Thread rules: main thread only, except post() and
// request_exit(), and state lookups (the states guard themselves).
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_context.h"
#include "framework/events.h"
#include "framework/invocation.h"
#include "framework/service.h"
#include "framework/state_registry.h"
#include "platform/platform.h"

namespace vindle {

class App;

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

  template <typename T>
  T& state() const { return states_.get<T>(); }
  template <typename T>
  T* try_state() const { return states_.try_get<T>(); }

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
};

}  // namespace vindle
