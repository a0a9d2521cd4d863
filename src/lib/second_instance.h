// What the running program does when a second copy is started: it shows its panel. The second
// copy's arguments and working directory are not looked at, and no event is sent. Also the one
// way the tray and a second start bring the panel forward. Main thread of the running copy.
#pragma once

#include "framework/app.h"
#include "framework/single_instance.h"

namespace vindle {

// Shows the panel window "main" without activating it, restores it when minimised and gives it
// the keyboard focus; every failure, a missing window included, is ignored (show_main_window of
// the floating-window commands, on the application's command context).
void bring_panel_forward(App& app);

// The single-instance callback.
void on_second_instance(App& app, const CommandLine& command_line);

}  // namespace vindle
