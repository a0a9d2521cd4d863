// The single-instance callback and the panel's way forward.
#include "lib/second_instance.h"

#include "lib/commands_app.h"
#include "lib/floating.h"

namespace vindle {

void bring_panel_forward(App& app) { show_main_window(command_context(app)); }

void on_second_instance(App& app, const CommandLine& /*command_line*/) { bring_panel_forward(app); }

}  // namespace vindle
