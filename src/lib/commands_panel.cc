/*
 * Implements the panel's window commands. set_panel_layout chooses the top or the side placement;
 * each releases any application-bar edge, picks a monitor and computes bounds, then hands them to
 * place_window. set_centered_window does the same on the window's own monitor. list_monitors
 * reports the monitors, and quit_app ends the program. Failures return their error text, and
 * set_panel_layout also writes them as one escaped diagnostic line.
 */
#include "lib/commands_panel.h"

#include <cstdio>

#include "base/fatal.h"
#include "layout/monitors.h"
#include "layout/panel_geometry.h"
#include "layout/place.h"
#include "lib/quit.h"

namespace vindle {
namespace {

// Keeps a diagnostic on one line: newline, carriage return and tab get their backslash letters,
// and a backslash is doubled. Other control bytes become \x with two lowercase hex digits, so byte
// 0x1b reads \x1b; bytes from 0x80 up pass through unchanged.
void append_escaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (byte < 0x20 || byte == 0x7f) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += c;
    }
  }
}

Result<Bounds> top_placement(const CommandContext& ctx, platform::Window& window,
                             AppBarState& app_bar, const PanelLayout& layout) {
  // The release comes before the monitor is picked, so the work area is read after any registered
  // edge has been removed.
  release_app_bar(window, app_bar);
  Result<platform::Monitor> monitor = pick_monitor(ctx.platform.desktop(), layout.monitor);
  if (!monitor.ok()) return Error{monitor.error()};
  return top_panel_bounds(work_area_of(monitor.value()), monitor.value().scale_factor, layout.width,
                          layout.height);
}

Result<Bounds> side_placement(const CommandContext& ctx, platform::Window& window,
                              AppBarState& app_bar, const PanelLayout& layout) {
  const platform::Desktop& desktop = ctx.platform.desktop();
  Result<platform::Monitor> monitor = pick_monitor(desktop, layout.monitor);
  if (!monitor.ok()) return Error{monitor.error()};
  // Any side other than "right" places the panel on the left.
  const bool right = layout.side == "right";
  const SideMetrics metrics = side_panel_metrics(
      monitor.value().scale_factor, layout.mode == "docked", layout.strip, layout.width);
  // Releasing a registered edge changes the work area, so the monitor is read again; the margin
  // and width keep the first monitor's scale.
  std::optional<Result<platform::Monitor>> again =
      app_bar.release_then(window.label(), [&] { return pick_monitor(desktop, layout.monitor); });
  // Empty when no edge was registered, in which case the first monitor stands; a failing second
  // pick fails the command.
  if (again.has_value()) {
    if (!again->ok()) return Error{again->error()};
    monitor = std::move(*again);
  }
  return side_panel_bounds(work_area_of(monitor.value()), metrics, right);
}

}  // namespace

void release_app_bar(const platform::Window& window, AppBarState& app_bar) {
  app_bar.release(window.label());
}

std::string layout_failure_line(std::string_view mode, std::string_view error) {
  std::string line = "[vindle] set_panel_layout (";
  append_escaped(line, mode);
  line += ") falló: ";
  append_escaped(line, error);
  return line;
}

Answer set_panel_layout(const CommandContext& ctx, platform::Window& window, AppBarState& app_bar,
                        const PanelLayout& layout) {
  const std::string mode = layout.mode;
  // Only a side equal to "top" takes the top placement; every other value goes to side_placement.
  Result<Bounds> bounds = layout.side == "top" ? top_placement(ctx, window, app_bar, layout)
                                               : side_placement(ctx, window, app_bar, layout);
  Status placed = bounds.ok() ? place_window(ctx.platform, ctx.placements, window, bounds.value())
                              : Status(Error{bounds.error()});
  if (!placed.ok()) {
    // This runs only when a diagnostic sink is given. The line feed is added here because
    // layout_failure_line returns the line without one.
    if (ctx.diagnostic) ctx.diagnostic(layout_failure_line(mode, placed.error()) + "\n");
    return Error{placed.error()};
  }
  return null_answer();
}

Answer set_centered_window(const CommandContext& ctx, platform::Window& window,
                           AppBarState& app_bar, double width, double height) {
  release_app_bar(window, app_bar);
  const platform::Desktop& desktop = ctx.platform.desktop();
  // The monitor the window is on is preferred; the primary monitor is used only when the desktop
  // reports no current monitor for the window.
  std::optional<platform::Monitor> current = desktop.current_monitor(window);
  std::optional<platform::Monitor> primary = desktop.primary_monitor();
  const std::optional<platform::Monitor>& monitor = current ? current : primary;
  if (!monitor) return Error{"No se encontró ningún monitor"};
  const Bounds bounds =
      centered_bounds(work_area_of(*monitor), monitor->scale_factor, width, height);
  if (Status s = place_window(ctx.platform, ctx.placements, window, bounds); !s.ok()) {
    return Error{s.error()};
  }
  return null_answer();
}

Answer list_monitors(const CommandContext& ctx, platform::Window& window) {
  const platform::Desktop& desktop = ctx.platform.desktop();
  std::optional<std::uint64_t> primary_id;
  if (std::optional<platform::Monitor> primary = desktop.primary_monitor()) {
    primary_id = primary->id;
  }
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const MonitorInfo& info : describe_monitors(desktop.monitors(), primary_id)) {
    out.push_back(to_json(info));
  }
  return out;
}

void quit_app(const CommandContext& ctx) {
  // The edge is released only when a window labelled "main" exists, and the AppBarState must then
  // be registered; quitting follows either way.
  if (platform::Window* main = ctx.platform.desktop().window("main")) {
    if (ctx.app_bar == nullptr) fatal("state AppBarState used before it was registered");
    release_app_bar(*main, *ctx.app_bar);
  }
  ctx.quit(kQuitExitCode);
}

}  // namespace vindle
