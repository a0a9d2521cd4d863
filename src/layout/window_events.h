// handle_window_event: the program's one window-event hook. A close request never closes a
// window: it is prevented and the window is hidden, so all five windows live until the process
// ends and closing the panel does not end the program.
//
// Thread rules: main thread (the framework calls it for every event of every window).
#pragma once

#include "platform/platform.h"

namespace vindle {

void handle_window_event(platform::Platform& platform, platform::Window& window,
                         platform::WindowEvent& event);

}  // namespace vindle
