#include "lib/setup.h"

#include "glass/glass.h"
#include "lib/tray.h"

namespace vindle {

SetupSteps default_setup_steps() {
  // The tray's menu is put up together with its icon, by build_tray.
  return SetupSteps{
      nullptr,
      [](App& app) { return build_tray(app); },
      [](App& app, platform::Window& window) {
        app.state<Glass>().apply_glass(app.platform().backdrop(), window.label(), true, false);
      },
  };
}

namespace {

Status put_up_tray(App& app, const SetupSteps& steps) {
  if (steps.build_tray_menu) {
    if (Status menu = steps.build_tray_menu(app); !menu.ok()) return menu;
  }
  if (steps.build_tray_icon) {
    if (Status icon = steps.build_tray_icon(app); !icon.ok()) return icon;
  }
  return ok_status();
}

}  // namespace

Status setup_app(App& app, const SetupSteps& steps) {
  if (platform::Window* main = app.window("main"); main && steps.apply_glass) {
    steps.apply_glass(app, *main);
  }
  // The panel's first paint needs no tray, and the tray's bus connection, menus and icon would
  // hold up the panel's window: it goes up once the panel has painted.
  app.after_first_paint([steps](App& app) {
    if (Status tray = put_up_tray(app, steps); !tray.ok()) app.fail(tray.error());
  });
  return ok_status();
}

}  // namespace vindle
