// handle_window_event: the program's one window-event hook. A close request never closes a
// window: it is prevented and the window is hidden, so all five windows live until the process
// ends and closing the panel does not end the program. Losing focus hides quick capture, and the
// popup unless it shows an update offer. A scale-factor change re-applies the window's recorded
// placement on a later turn of the main loop.
//
// Thread rules: main thread (the framework calls it for every event of every window).
#pragma once

#include "framework/app.h"
#include "lib/commands.h"
#include "platform/platform.h"

namespace vindle {

// The hook as the framework installs it.
void handle_window_event(App& app, platform::Window& window, platform::WindowEvent& event);

// The same rules over an explicit context.
void handle_window_event(const CommandContext& ctx, platform::Window& window,
                         platform::WindowEvent& event);

}  // namespace vindle
