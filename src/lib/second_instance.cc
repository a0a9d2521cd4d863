// The single-instance callback and the panel's way forward.
#include "lib/second_instance.h"

namespace vindle {

void bring_panel_forward(App& app) {
  platform::Window* main = app.window("main");
  if (main == nullptr) return;
  (void)main->show_inactive();
  (void)main->unminimize();
  (void)main->set_focus();
}

void on_second_instance(App& app, const CommandLine& /*command_line*/) { bring_panel_forward(app); }

}  // namespace vindle
