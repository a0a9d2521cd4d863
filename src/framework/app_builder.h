// AppBuilder: assembles the application in the order the program registers things: services,
// then managed states, then hooks; build() initialises the services in registration order and
// returns the App, whose run() creates the windows and runs the loop.
//
// Thread rules: main thread.
#pragma once

#include <memory>

#include "framework/app.h"

namespace vindle {

class AppBuilder final {
 public:
  AppBuilder();

  AppBuilder& service(std::unique_ptr<Service> service);
  template <typename T>
  AppBuilder& manage(std::shared_ptr<T> state) {
    states_.manage(std::move(state));
    return *this;
  }
  AppBuilder& invoke_handler(InvokeHandler handler);
  AppBuilder& setup(SetupHook hook);
  AppBuilder& on_window_event(WindowEventHook hook);
  // How quit() lets a page save first, and which pages wait for another (see app.h).
  AppBuilder& flush_before_exit(PageFlush flush);
  AppBuilder& defer_hidden_pages(DeferredPages deferred);
  // The JSON object every page reads as window.__VINDLE_HOST__.config (docs/page-host.md).
  AppBuilder& page_config(nlohmann::ordered_json config);
  // What every window shows before its page paints (platform::WindowOptions::background).
  AppBuilder& window_background(WindowBackground pick);

  // Initialises the services in registration order; the first error stops building and is
  // returned. The platform must outlive the App.
  Result<std::unique_ptr<App>> build(platform::Platform& platform, AppContext context);

 private:
  std::vector<std::unique_ptr<Service>> services_;
  StateRegistry states_;
  InvokeHandler invoke_handler_;
  SetupHook setup_;
  WindowEventHook window_event_hook_;
  std::optional<PageFlush> flush_;
  std::optional<DeferredPages> deferred_;
  nlohmann::ordered_json page_config_ = nlohmann::ordered_json::object();
  WindowBackground window_background_;
};

// The invoke handler the builder starts with: rejects every name as not found.
void reject_unknown_command(App& app, const Invocation& invocation, Reply reply);

}  // namespace vindle
