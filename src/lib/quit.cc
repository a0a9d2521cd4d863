/*
 * Runs the shared quit routine with a command context built from the application.
 */
#include "lib/quit.h"

#include "lib/commands_app.h"
#include "lib/commands_panel.h"

namespace vindle {

void quit(App& app) { quit_app(command_context(app)); }

}  // namespace vindle
