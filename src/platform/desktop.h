// Desktop: the monitors, and the windows the program creates on them.
//
// Thread rules: main thread only. The handler set with set_event_handler() is called on the main
// thread, for every event of every window, never from inside the call that caused the event
// unless the backend documents otherwise (sim reports events synchronously; see sim_platform.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/geometry.h"
#include "platform/page_host.h"
#include "platform/window.h"

namespace vindle::platform {

struct Monitor {
  // Stable for as long as the monitor stays connected; names may be empty or repeated.
  uint64_t id = 0;
  std::string name;
  Rect bounds;
  Rect work_area;
  double scale_factor = 1.0;  // may be fractional
  friend bool operator==(const Monitor&, const Monitor&) = default;
};

using WindowEventHandler = std::function<void(Window&, WindowEvent&)>;

class Desktop {
 public:
  virtual ~Desktop() = default;

  // In the system's order; never empty while a display is connected.
  virtual std::vector<Monitor> monitors() const = 0;
  virtual std::optional<Monitor> primary_monitor() const = 0;
  // The monitor whose bounds contain `point`; nullopt when it lies on none.
  virtual std::optional<Monitor> monitor_from_point(Point point) const = 0;
  // The monitor that holds the larger part of the window (the nearest one when it lies on none).
  virtual std::optional<Monitor> current_monitor(const Window& window) const = 0;

  // Must be set before the first create_window(). The host stays valid until it is replaced or
  // cleared (nullptr): without a host, requests of our scheme are not found and messages, page
  // loads and downloads are reported to no one.
  virtual void set_page_host(PageHost* host) = 0;
  virtual void set_event_handler(WindowEventHandler handler) = 0;

  // Creates the window and its web view and starts loading options.url (an empty url loads
  // nothing until Window::load_page()). Labels are unique.
  virtual Result<Window*> create_window(const WindowOptions& options) = 0;
  virtual Window* window(std::string_view label) const = 0;
  // In creation order.
  virtual std::vector<Window*> windows() const = 0;

  // The look of the controls the toolkit draws for the pages (a select's open list, a file
  // dialog), which no page style reaches: dark or light, as the panel's theme is.
  virtual void set_dark_controls(bool dark) = 0;
};

}  // namespace vindle::platform
