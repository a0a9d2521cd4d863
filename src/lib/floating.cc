/*
 * Commands that place, show, hide and resize the floating windows and the panel, each window found
 * by its label on the desktop. Placed windows get bounds computed from a monitor's work area and
 * scale factor, then go through place_window with the context's placements; quick capture is only
 * moved. Failures answer an Error with the platform's message or a fixed text naming the absent
 * window or monitor, while hiding an absent window answers null. After the panel is shown,
 * keep_floating_above raises the island and the toasts over it.
 */
#include "lib/floating.h"

#include "layout/floating_geometry.h"
#include "layout/monitors.h"
#include "layout/place.h"

namespace vindle {
namespace {

// Error texts for a labelled window or a monitor that cannot be found.
constexpr char kNoPopup[] = "Falta la ventana flotante";
constexpr char kNoPanel[] = "Falta la ventana del panel";
constexpr char kNoIsland[] = "Falta la ventana de la isla";
constexpr char kNoToasts[] = "Falta la ventana de avisos";
constexpr char kNoQuick[] = "Falta la ventana de captura rápida";
constexpr char kNoMonitor[] = "No se encontró el monitor";

platform::Window* find(const CommandContext& ctx, std::string_view label) {
  return ctx.platform.desktop().window(label);
}

// Turns a Status into an Answer: its error text on failure, else the null answer.
Answer from(const Status& status) {
  if (!status.ok()) return Error{status.error()};
  return null_answer();
}

// What a floating window's page draws in, as the window takes it.
std::vector<platform::Rect> physical_areas(const DrawnAreas& drawn, double scale) {
  // Each of the four values of every quad is converted on its own at the same monitor scale; an
  // empty list stays empty.
  std::vector<platform::Rect> areas;
  for (const std::array<double, 4>& a : drawn) {
    areas.push_back({to_physical(a[0], scale), to_physical(a[1], scale), to_physical(a[2], scale),
                     to_physical(a[3], scale)});
  }
  return areas;
}

// The ordinary show followed by the keyboard focus.
Status show_and_focus(platform::Window& window) {
  if (Status s = window.show(); !s.ok()) return s;
  return window.set_focus();
}

Result<Bounds> popup_bounds(const CommandContext& ctx, const PopupReq& req,
                            platform::Window& main) {
  const platform::Desktop& desktop = ctx.platform.desktop();
  // Only the kinds "update" and "notice" count as dialogs. When there is no primary monitor they
  // fall back to the panel's current monitor, which every other kind uses from the start.
  const bool dialog = req.kind == "update" || req.kind == "notice";
  // Dialogs open on the primary monitor, wherever it lies on the virtual screen.
  std::optional<platform::Monitor> monitor;
  if (dialog) monitor = desktop.primary_monitor();
  if (!monitor) monitor = desktop.current_monitor(main);
  if (!monitor) return Error{kNoMonitor};
  const Area work = work_area_of(*monitor);
  const double s = monitor->scale_factor;
  // A menu is anchored only when the page sent an anchor, relative to the panel's inner position.
  // A menu without one falls through to the palette placement.
  if (req.kind == "menu" && req.anchor.has_value()) {
    const Result<platform::Point> origin = main.inner_position();
    if (!origin.ok()) return Error{origin.error()};
    return menu_popup_bounds(work, s, req.width, req.height, req.pad, *req.anchor,
                             req.side == "right", Point{origin.value().x, origin.value().y});
  }
  if (dialog) return centered_popup_bounds(work, s, req.width, req.height, req.pad);
  return palette_popup_bounds(work, s, req.width, req.height, req.pad);
}

}  // namespace

Answer show_popup(const CommandContext& ctx, const PopupReq& req) {
  platform::Window* popup = find(ctx, "popup");
  if (popup == nullptr) return Error{kNoPopup};
  platform::Window* main = find(ctx, "main");
  if (main == nullptr) return Error{kNoPanel};
  const Result<Bounds> bounds = popup_bounds(ctx, req, *main);
  if (!bounds.ok()) return Error{bounds.error()};
  // The sticky flag marks the update offer, so that hide_popup gives no focus back for it. It is
  // set before placing, so it holds even when placing fails.
  ctx.sticky().set(req.kind == "update");
  if (Status s = place_window(ctx.platform, ctx.placements, *popup, bounds.value()); !s.ok()) {
    return Error{s.error()};
  }
  return from(show_and_focus(*popup));
}

Answer resize_popup(const CommandContext& ctx, double width, double height) {
  platform::Window* popup = find(ctx, "popup");
  if (popup == nullptr) return Error{kNoPopup};
  // The window is resized first. When there are no placements, or no recorded popup entry, nothing
  // else changes; otherwise the entry keeps its position and takes the physical size at the
  // popup's current scale.
  if (Status s = popup->set_logical_size(width, height); !s.ok()) return Error{s.error()};
  if (ctx.placements != nullptr) {
    if (std::optional<Bounds> entry = ctx.placements->find("popup")) {
      const double scale = popup->scale_factor();
      entry->width = as_u32(to_physical(width, scale));
      entry->height = as_u32(to_physical(height, scale));
      ctx.placements->record("popup", *entry);
    }
  }
  return null_answer();
}

Answer hide_popup(const CommandContext& ctx, PopupClose why) {
  platform::Window* popup = find(ctx, "popup");
  if (popup == nullptr) return null_answer();
  const Result<bool> visible = popup->is_visible();
  // An absent, unreadable or hidden popup answers null and sends no event. A failure of hide
  // itself is ignored.
  if (!visible.ok() || !visible.value()) return null_answer();
  (void)popup->hide();
  // Closed from inside (a choice, a key, a press beside it), what the user opened from the panel
  // hands the keyboard back to the panel. The update offer came by itself and gives nothing back.
  bool panel_focus = false;
  // panelFocus is true only when the panel exists, is visible and accepts the focus. A failed
  // focus call is reported as false, not as an error.
  if (why == PopupClose::kRequested && !ctx.sticky().get()) {
    platform::Window* main = find(ctx, "main");
    const Result<bool> shown = main ? main->is_visible() : Result<bool>(false);
    panel_focus = shown.ok() && shown.value() && main->set_focus().ok();
  }
  // Without an emitter the popup is still hidden, but no page is told.
  if (ctx.emit_to_all) {
    ctx.emit_to_all("popup-closed", nlohmann::ordered_json{{"panelFocus", panel_focus}});
  }
  return null_answer();
}

Answer show_island(const CommandContext& ctx, double width, double height,
                   std::uint64_t monitor_index, const DrawnAreas& drawn) {
  platform::Window* island = find(ctx, "island");
  if (island == nullptr) return Error{kNoIsland};
  if (find(ctx, "main") == nullptr) return Error{kNoPanel};
  const platform::Desktop& desktop = ctx.platform.desktop();
  std::vector<platform::Monitor> monitors = desktop.monitors();
  std::optional<platform::Monitor> monitor;
  // Any index beyond the monitor list falls back to the primary monitor.
  if (monitor_index < monitors.size()) {
    monitor = monitors[monitor_index];
  } else {
    monitor = desktop.primary_monitor();
  }
  if (!monitor) return Error{kNoMonitor};
  const Bounds bounds = island_bounds(work_area_of(*monitor), monitor->scale_factor, width, height);
  // The drawn areas are set on every call, including when the island is then only raised.
  if (Status s = island->set_drawn_areas(physical_areas(drawn, monitor->scale_factor)); !s.ok()) {
    return Error{s.error()};
  }
  // The island's page asks again with every model it draws (each second while a clock runs);
  // an island already shown where it was asked to be is not placed and checked anew, only kept
  // above the panel.
  const Result<bool> visible = island->is_visible();
  // Without placements there is nothing to compare, so every call places the island again.
  if (visible.ok() && visible.value() && ctx.placements != nullptr &&
      ctx.placements->find("island") == bounds) {
    return from(island->raise());
  }
  if (Status s = place_window(ctx.platform, ctx.placements, *island, bounds); !s.ok()) {
    return Error{s.error()};
  }
  // The island is made visible only after it is placed.
  if (Status s = set_native_visible(*island, true); !s.ok()) return Error{s.error()};
  return from(island->raise());
}

Answer hide_island(const CommandContext& ctx) {
  if (platform::Window* island = find(ctx, "island")) (void)set_native_visible(*island, false);
  return null_answer();
}

Answer show_toasts(const CommandContext& ctx, double width, double height, double pad,
                   const std::string& side, const DrawnAreas& drawn) {
  platform::Window* toasts = find(ctx, "toasts");
  if (toasts == nullptr) return Error{kNoToasts};
  platform::Window* main = find(ctx, "main");
  if (main == nullptr) return Error{kNoPanel};
  const std::optional<platform::Monitor> monitor = ctx.platform.desktop().current_monitor(*main);
  if (!monitor) return Error{kNoMonitor};
  const Result<platform::Point> position = main->outer_position();
  if (!position.ok()) return Error{position.error()};
  const Result<platform::Size> size = main->outer_size();
  if (!size.ok()) return Error{size.error()};
  // The panel's outer rectangle, taken from its position and size, is passed to toasts_bounds
  // together with the work area and the side flag.
  const Area panel{position.value().x, position.value().y, size.value().width, size.value().height};
  const Bounds bounds = toasts_bounds(work_area_of(*monitor), monitor->scale_factor, width, height,
                                      pad, side == "right", panel);
  if (Status s = toasts->set_drawn_areas(physical_areas(drawn, monitor->scale_factor)); !s.ok()) {
    return Error{s.error()};
  }
  if (Status s = place_window(ctx.platform, ctx.placements, *toasts, bounds); !s.ok()) {
    return Error{s.error()};
  }
  const Result<bool> visible = toasts->is_visible();
  // Only a hidden window, or one whose visibility cannot be read, is shown again; it is raised on
  // every call.
  if (!visible.ok() || !visible.value()) {
    if (Status s = set_native_visible(*toasts, true); !s.ok()) return Error{s.error()};
  }
  return from(toasts->raise());
}

Answer hide_toasts(const CommandContext& ctx) {
  if (platform::Window* toasts = find(ctx, "toasts")) (void)set_native_visible(*toasts, false);
  return null_answer();
}

Answer show_quick_window(const CommandContext& ctx) {
  platform::Window* quick = find(ctx, "quick");
  if (quick == nullptr) return Error{kNoQuick};
  platform::Window* main = find(ctx, "main");
  std::optional<platform::Monitor> monitor;
  if (main != nullptr) monitor = ctx.platform.desktop().current_monitor(*main);
  // With no panel or no current monitor, the quick window opens where it already is. A failed move
  // is ignored, but failing to read its size ends the command.
  if (monitor) {
    const Result<platform::Size> size = quick->outer_size();
    if (!size.ok()) return Error{size.error()};
    const Point at = quick_window_position(bounds_of(*monitor), size.value().width);
    (void)quick->set_position({at.x, at.y});
  }
  return from(show_and_focus(*quick));
}

Answer hide_quick_window(const CommandContext& ctx) {
  platform::Window* quick = find(ctx, "quick");
  if (quick == nullptr) return null_answer();
  return from(quick->hide());
}

Answer set_panel_visible(const CommandContext& ctx, bool visible, bool focus) {
  platform::Window* main = find(ctx, "main");
  if (main == nullptr) return Error{kNoPanel};
  if (Status s = set_native_visible(*main, visible); !s.ok()) return Error{s.error()};
  // Hiding answers at once and does not raise the floating windows. Showing raises them whether or
  // not focus was asked for, and the answer carries only the focus result; a failed unminimize is
  // ignored.
  if (!visible) return null_answer();
  Status focused = ok_status();
  if (focus) {
    (void)main->unminimize();
    focused = main->set_focus();
  }
  keep_floating_above(ctx);
  return from(focused);
}

void show_main_window(const CommandContext& ctx) {
  platform::Window* main = find(ctx, "main");
  if (main == nullptr) return;
  (void)set_native_visible(*main, true);
  (void)main->unminimize();
  (void)main->set_focus();
  keep_floating_above(ctx);
}

void keep_floating_above(const CommandContext& ctx) {
  for (const char* label : {"island", "toasts"}) {
    platform::Window* window = find(ctx, label);
    // Absent windows, and those whose visibility cannot be read or is false, are skipped; raise
    // failures are ignored.
    if (window == nullptr) continue;
    const Result<bool> visible = window->is_visible();
    if (visible.ok() && visible.value()) (void)window->raise();
  }
}

}  // namespace vindle
