// The quit path shared by the tray item "quit" and the command `quit_app`: release any
// application-bar registration of the panel window, then quit the application in order with code
// 0: the panel is asked to write its pending save ("flush-save") and has up to 2 s to answer
// ("save-flushed"); then the loop ends, the settings store finishes its writes and the process
// exits with code 0. The caller's work finishes first.
//
// Thread rules: main thread.
#pragma once

#include <chrono>

#include "framework/app.h"

namespace vindle {

inline constexpr int kQuitExitCode = 0;

// How the quit path lets the panel save first; registered on the application builder.
inline const PageFlush kPanelSaveFlush{"main", "flush-save", "save-flushed",
                                       std::chrono::seconds(2)};

void quit(App& app);

}  // namespace vindle
