#include "lib/setup.h"

namespace vindle {

Status setup_app(App& app, const SetupSteps& steps) {
  if (steps.build_tray) {
    if (Status tray = steps.build_tray(app); !tray.ok()) return tray;
  }
  if (platform::Window* main = app.window("main"); main && steps.apply_glass) {
    steps.apply_glass(app, *main);
  }
  return ok_status();
}

}  // namespace vindle
