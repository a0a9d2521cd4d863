// setup_app: the setup hook, run once on the main thread after the windows exist. It gives the
// panel window its dark glass backdrop and, once the panel has painted (App::after_first_paint),
// puts up the tray (menu, then icon). A tray failure stops the program as a failing setup does;
// the glass outcome is ignored, and without a window "main" the glass step does nothing.
#pragma once

#include <functional>

#include "framework/app.h"

namespace vindle {

struct SetupSteps {
  std::function<Status(App&)> build_tray_menu;
  std::function<Status(App&)> build_tray_icon;
  // Applies the glass with dark = true, reduce = false.
  std::function<void(App&, platform::Window&)> apply_glass;
};

// The program's steps.
SetupSteps default_setup_steps();

Status setup_app(App& app, const SetupSteps& steps);
inline Status setup_app(App& app) { return setup_app(app, default_setup_steps()); }

}  // namespace vindle
