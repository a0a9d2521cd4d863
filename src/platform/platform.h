// Platform: the one object through which the program reaches the operating system.
//
// Backends export only a factory (make_gtk_platform(), make_sim_platform()). The platform owns
// every part it hands out; references stay valid for its lifetime. The credential store is
// shared, so that a job still running on a worker thread keeps it alive.
//
// Thread rules: as stated by each part.
#pragma once

#include <memory>

#include "platform/backdrop.h"
#include "platform/credential_store.h"
#include "platform/desktop.h"
#include "platform/hotkeys.h"
#include "platform/launcher.h"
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
  // The window manager's backdrop attributes of the desktop's windows.
  virtual Backdrop& backdrop() = 0;
  // The system's secret store (the desktop keyring).
  virtual std::shared_ptr<CredentialStore> credential_store() = 0;
  // The desktop's default handlers for web, mail and telephone addresses.
  virtual Launcher& launcher() = 0;
};

}  // namespace vindle::platform
