// The quit path shared by the tray item "quit" and the command `quit_app`: release any
// application-bar registration of the panel window, then ask the loop to end with code 0. The
// caller's work finishes first; the process then exits with code 0.
//
// Thread rules: main thread.
#pragma once

#include "framework/app.h"

namespace vindle {

inline constexpr int kQuitExitCode = 0;

void quit(App& app);

}  // namespace vindle
