/*
 * Turns each close request into a hide of that window; other event kinds are left untouched.
 */
#include "layout/window_events.h"

namespace vindle {

void handle_window_event(platform::Platform& platform, platform::Window& window,
                         platform::WindowEvent& event) {
  if (event.kind == platform::WindowEventKind::kCloseRequested) {
    event.prevent_close();
    (void)window.hide();
  }
}

}  // namespace vindle
