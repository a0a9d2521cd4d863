// Window: one top-level window of the desktop with its web view, and the events it reports.
//
// Windows are created by Desktop::create_window() and owned by the Desktop; a Window reference
// stays valid until the window is closed (a close request that nobody prevented), which in this
// program never happens. Positions and sizes are physical pixels of the virtual screen; the
// windows are frameless, so outer and inner rectangles coincide unless a backend says otherwise.
//
// Thread rules: main thread only. Fallible calls return the backend's error text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/geometry.h"

namespace vindle::platform {

// Straight (not premultiplied) 8-bit RGBA, row after row, no padding.
struct WindowIcon {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// An opaque colour, eight bits a channel.
struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  bool operator==(const Rgb&) const = default;
};

// How a window is made. Sizes are inner sizes in logical pixels.
struct WindowOptions {
  std::string label;
  std::string url;  // page path relative to vindle://localhost/, e.g. "index.html?w=quick";
                    // empty: the view stays blank until load_page()
  std::string title;
  double width = 800;
  double height = 600;
  bool center = false;          // centred in the primary monitor's work area
  bool visible = true;          // shown (and focused, when `focus`) at creation
  bool focus = true;            // takes focus when shown at creation
  bool focusable = true;        // false: never takes keyboard focus, showing never activates it
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool transparent = false;     // the page's transparent areas show what lies behind
  bool decorations = true;      // false: frameless, no title bar and no system frame
  bool resizable = true;        // by the user; the program can always set the size
  std::optional<WindowIcon> icon;  // what the desktop shows for the window; none: its default
  // What the web view shows before its page paints, and under the page where nothing shows
  // through it (no compositor); none: the web view's own (white).
  std::optional<Rgb> background;
  // JSON text of the object the page reads as window.__VINDLE_HOST__.config (frozen).
  std::string host_config = "{}";
};

enum class WindowEventKind {
  kCloseRequested,  // preventable: see WindowEvent::prevent_close()
  kFocused,
  kBlurred,
  kScaleChanged,    // the window now lies on a monitor with another scale factor
  kMoved,
  kResized,
};

struct WindowEvent {
  WindowEventKind kind;
  double scale_factor = 1.0;  // kScaleChanged: the new factor
  Point position{};           // kMoved: the new outer position
  Size size{};                // kResized: the new outer size

  // Valid for kCloseRequested: the window stays open. Without it the window is destroyed once
  // the handler returns.
  void prevent_close() { close_prevented = true; }
  bool close_prevented = false;
};

class Window {
 public:
  virtual ~Window() = default;

  virtual const std::string& label() const = 0;

  virtual Result<Point> outer_position() const = 0;
  virtual Result<Point> inner_position() const = 0;
  virtual Result<Size> outer_size() const = 0;
  virtual Result<Size> inner_size() const = 0;

  // Physical pixels. A size below 1 is an error; the backend applies exactly the size asked,
  // however small (no toolkit minimum).
  virtual Status set_position(Point position) = 0;
  virtual Status set_size(Size size) = 0;
  // Logical pixels, converted with the scale factor of the window's current monitor.
  virtual Status set_logical_size(double width, double height) = 0;

  // show() maps the window and activates it when it is focusable; show_inactive() maps it without
  // taking focus from anyone.
  virtual Status show() = 0;
  virtual Status show_inactive() = 0;
  virtual Status hide() = 0;
  // Fails for a window made with focusable = false, and for a hidden window (show it first).
  virtual Status set_focus() = 0;
  virtual Status unminimize() = 0;
  // Puts a shown window above the others (with a window manager: above the others of its layer,
  // so it stays below a window kept on top when it is not). A hidden window stays as it is.
  virtual Status raise() = 0;
  // Where the page draws, in physical pixels from the window's top left corner: only there does
  // the window take the pointer and, where no compositor blends it with what lies below, only
  // there does it show, so a transparent margin neither covers nor blocks the windows under it.
  // Empty: the whole window. Kept until the next call, whatever size the window takes.
  virtual Status set_drawn_areas(const std::vector<Rect>& areas) = 0;

  virtual Result<bool> is_visible() const = 0;
  virtual Result<bool> is_focused() const = 0;

  virtual Status set_always_on_top(bool on) = 0;
  virtual Result<bool> is_always_on_top() const = 0;

  // The scale factor of the monitor the window lies on (1.0 when it lies on none).
  virtual double scale_factor() const = 0;

  // Loads `url` (relative to vindle://localhost/) into the window's web view.
  virtual Status load_page(std::string_view url) = 0;

  // Calls window.__VINDLE_HOST__.__dispatch(event, payload_json) in the page, both values passed
  // as arguments. Delivery is fire-and-forget; queueing until the page is ready is the caller's.
  virtual void dispatch_event(std::string_view event, std::string_view payload_json) = 0;
};

}  // namespace vindle::platform
