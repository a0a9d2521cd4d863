#include "lib/setup.h"

namespace vindle {

SetupSteps default_setup_steps() {
  // The tray and the glass backdrop are built by their own modules; until they are wired in here,
  // these steps succeed without doing anything.
  return SetupSteps{
      [](App&) { return ok_status(); },
      [](App&) { return ok_status(); },
      [](App&, platform::Window&) {},
  };
}

Status setup_app(App& app, const SetupSteps& steps) {
  if (steps.build_tray_menu) {
    if (Status menu = steps.build_tray_menu(app); !menu.ok()) return menu;
  }
  if (steps.build_tray_icon) {
    if (Status icon = steps.build_tray_icon(app); !icon.ok()) return icon;
  }
  if (platform::Window* main = app.window("main"); main && steps.apply_glass) {
    steps.apply_glass(app, *main);
  }
  return ok_status();
}

}  // namespace vindle
