// setup_app: the setup hook, run once on the main thread after the windows exist. It puts up the
// tray (its menu, then its icon) and gives the panel window its dark glass backdrop. A tray
// failure is returned at once (the program stops) and the glass step does not run; the glass
// outcome is ignored, and without a window "main" the glass step does nothing.
#pragma once

#include <functional>

#include "framework/app.h"

namespace vindle {

struct SetupSteps {
  std::function<Status(App&)> build_tray;
  // Applies the glass with dark = true, reduce = false.
  std::function<void(App&, platform::Window&)> apply_glass;
};

Status setup_app(App& app, const SetupSteps& steps);

}  // namespace vindle
