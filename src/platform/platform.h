// Platform: the one object through which the program reaches the operating system.
//
// Backends export only a factory (make_gtk_platform(), make_sim_platform()). The platform owns
// every part it hands out; references stay valid for its lifetime.
//
// Thread rules: as stated by each part.
#pragma once

#include "platform/desktop.h"
#include "platform/hotkeys.h"
#include "platform/main_loop.h"
#include "platform/tray.h"

namespace vindle::platform {

class Platform {
 public:
  virtual ~Platform() = default;

  virtual MainLoop& loop() = 0;
  virtual Desktop& desktop() = 0;
  // The notification-area icon (one per platform) and the system-wide key combinations.
  virtual Tray& tray() = 0;
  virtual Hotkeys& hotkeys() = 0;
};

}  // namespace vindle::platform
