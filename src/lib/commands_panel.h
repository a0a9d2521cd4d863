// The panel window's placement commands (set_panel_layout, set_centered_window), the monitor list
// for the pages (list_monitors), and the quit routine that releases the application bar before
// the program exits.
//
// Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "lib/commands.h"
#include "lib/records.h"

namespace vindle {

// Places `window` (the caller, in practice "main") as `layout` asks: along the top, left or right
// edge of the chosen monitor. A failure is also written to the diagnostic line
// "[vindle] set_panel_layout (MODE) falló: ERR".
Answer set_panel_layout(const CommandContext& ctx, platform::Window& window, AppBarState& app_bar,
                        const PanelLayout& layout);

// Centres `window` on its current monitor (else the primary one) at the given logical size.
Answer set_centered_window(const CommandContext& ctx, platform::Window& window,
                           AppBarState& app_bar, double width, double height);

// The available monitors as an array of `MonitorInfo` objects.
Answer list_monitors(const CommandContext& ctx, platform::Window& window);

// Drops an application-bar registration of `window`, if one exists.
void release_app_bar(const platform::Window& window, AppBarState& app_bar);

// The quit routine: releases the panel's application bar (when "main" exists) and quits with
// code 0 (the panel saves first). Stops the process when `AppBarState` was never registered.
void quit_app(const CommandContext& ctx);

// The diagnostic line of a failed set_panel_layout, without its line feed. Control characters of
// the mode and the error are escaped, so a page cannot forge further lines.
std::string layout_failure_line(std::string_view mode, std::string_view error);

}  // namespace vindle
