// Which monitor a window belongs to, decided the same way by every backend: the monitor that
// holds the largest part of the window's rectangle, or, for a window on no monitor at all, the
// one whose centre is nearest to the window's centre.
#pragma once

#include <optional>
#include <vector>

#include "platform/desktop.h"

namespace vindle::platform {

// Nothing only when `monitors` is empty.
std::optional<Monitor> monitor_for_rect(const std::vector<Monitor>& monitors, const Rect& rect);

}  // namespace vindle::platform
