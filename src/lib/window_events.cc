/*
 * Routes each window event by kind: a close request is vetoed and the window hidden, losing focus
 * hides "quick" and, unless the context's sticky flag is set, "popup", a scale change re-applies
 * the window's recorded bounds, and focusing "main" keeps the floating windows above. Moves and
 * resizes need nothing here; the App overload only builds the command context and forwards.
 */
#include "lib/window_events.h"

#include <string>

#include "layout/place.h"
#include "lib/commands_app.h"
#include "lib/floating.h"

namespace vindle {
namespace {

void on_close_requested(const CommandContext& ctx, platform::Window& window,
                        platform::WindowEvent& event) {
  // Vetoing comes first so the window survives; the hide goes through the desktop's window of the
  // same label, and a failed hide is ignored.
  event.prevent_close();
  if (platform::Window* w = ctx.platform.desktop().window(window.label())) {
    (void)set_native_visible(*w, false);
  }
}

void on_focus_lost(const CommandContext& ctx, platform::Window& window) {
  if (window.label() == "quick") {
    (void)window.hide();
  } else if (window.label() == "popup" && !ctx.sticky().get()) {
    (void)hide_popup(ctx, PopupClose::kFocusLost);
  }
}

void on_scale_changed(const CommandContext& ctx, platform::Window& window) {
  if (ctx.placements == nullptr) return;
  const std::optional<Bounds> recorded = ctx.placements->find(window.label());
  // A context without placements, or a window with no recorded bounds, keeps what the scale change
  // gave it.
  if (!recorded) return;
  platform::Platform& platform = ctx.platform;
  (void)platform.loop().post([&platform, label = window.label(), bounds = *recorded] {
    reapply_bounds(platform.desktop(), label, bounds);
  });
}

}  // namespace

void handle_window_event(App& app, platform::Window& window, platform::WindowEvent& event) {
  handle_window_event(command_context(app), window, event);
}

void handle_window_event(const CommandContext& ctx, platform::Window& window,
                         platform::WindowEvent& event) {
  switch (event.kind) {
    case platform::WindowEventKind::kCloseRequested:
      on_close_requested(ctx, window, event);
      return;
    case platform::WindowEventKind::kBlurred:
      on_focus_lost(ctx, window);
      return;
    case platform::WindowEventKind::kScaleChanged:
      on_scale_changed(ctx, window);
      return;
    case platform::WindowEventKind::kFocused:
      // Activated, the panel is on top: a window manager raises it, a click on it among them.
      if (window.label() == "main") keep_floating_above(ctx);
      return;
    case platform::WindowEventKind::kMoved:
    case platform::WindowEventKind::kResized:
      return;
  }
}

}  // namespace vindle
