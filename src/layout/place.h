// The one way the program moves and sizes its windows: place_window() records the requested
// physical bounds in `Placements`, applies them, and checks four times in the next 1.7 s (60, 180,
// 450 and 1000 ms apart) that the window still has them, putting it back when it moved or was
// resized. Also the lowest primitives: apply_bounds() and set_native_visible().
//
// Thread rules: main thread only. The follow-up checks are main-loop timers, so they never race
// a command; each one reads `Placements` under its lock for one lookup.
#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <string_view>

#include "base/result.h"
#include "layout/bounds.h"
#include "layout/placements.h"
#include "platform/platform.h"

namespace vindle {

// Delays between a placement and its checks, each counted from the previous check.
inline constexpr std::array<std::chrono::milliseconds, 4> kFollowUpDelays{
    std::chrono::milliseconds{60}, std::chrono::milliseconds{180}, std::chrono::milliseconds{450},
    std::chrono::milliseconds{1000}};

// Position, size, then position again (some window managers move a window when it is resized).
// A size below 2, read as signed, is applied as 1. Stops at the first failing call.
Status apply_bounds(platform::Window& window, const Bounds& bounds);

// Shows the window without activating it, or hides it.
Status set_native_visible(platform::Window& window, bool visible);

// Records `bounds` for the window's label (when `placements` is given; the entry stays even when
// applying fails), applies them and, on success, schedules the follow-up checks. A check stops the
// chain when the entry has been replaced by other bounds, the window is gone or hidden, or its
// geometry cannot be read; window errors during checks are ignored.
Status place_window(platform::Platform& platform, std::shared_ptr<Placements> placements,
                    platform::Window& window, const Bounds& bounds);

// Applies recorded bounds again, unchanged, to the window with this label (after its scale
// factor changed); errors are ignored and no checks follow.
void reapply_bounds(platform::Desktop& desktop, std::string_view label, const Bounds& bounds);

}  // namespace vindle
