// Where the panel window goes: the top placement, the side placements (docked, floating, strip)
// and the centred onboarding window, as physical bounds computed from a monitor's work area and
// scale factor. Sizes and offsets come in logical pixels.
//
// Pure functions; any thread. Arithmetic is 32-bit signed with wrap-around (layout/bounds.h).
#pragma once

#include <optional>

#include "layout/bounds.h"

namespace vindle {

// A panel below the top edge, centred horizontally: an 8-pixel margin, a 42-pixel offset, `height`
// 560 when none is given; each side at least 200 physical pixels.
Bounds top_panel_bounds(const Area& work, double scale, double width, std::optional<double> height);

// What the side placement fixes from the first monitor's scale factor: the margin (0 when docked or
// a strip, else 12 logical pixels) and the wanted width (6 logical pixels for the strip).
struct SideMetrics {
  std::int32_t margin = 0;
  std::int32_t width = 0;
};
SideMetrics side_panel_metrics(double scale, bool docked, bool strip, double width);

// A panel along the left or right edge of `work`, inset by the margin: at least 6 physical pixels
// wide and 200 high.
Bounds side_panel_bounds(const Area& work, const SideMetrics& metrics, bool right);

// A window of the given logical size centred on `work`, at most the work area less 32 logical
// pixels each way; no lower limit.
Bounds centered_bounds(const Area& work, double scale, double width, double height);

}  // namespace vindle
