// Where the floating windows go: the popup (a menu beside its anchor, a centred dialog, the
// palette near the top), the island, the toasts beside the panel and the quick-capture window, as
// physical bounds computed from a monitor and its scale factor. Sizes come in logical pixels and
// include the page's transparent margin `pad`, which alone may leave the work area.
//
// Pure functions; any thread. Arithmetic is 32-bit signed with wrap-around (layout/bounds.h).
#pragma once

#include <array>

#include "layout/bounds.h"

namespace vindle {

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// A menu beside `anchor` (x, y, width, height in logical pixels relative to the panel's content
// origin `origin`), 12 logical pixels away: to the anchor's left when `open_left`, else its right;
// level with its top in the upper half of the work area, else with its bottom.
Bounds menu_popup_bounds(const Area& work, double scale, double width, double height, double pad,
                         const std::array<double, 4>& anchor, bool open_left, Point origin);

// A dialog centred on the work area.
Bounds centered_popup_bounds(const Area& work, double scale, double width, double height,
                             double pad);

// The palette: centred horizontally, its content's top at 14 % of the work area's height.
Bounds palette_popup_bounds(const Area& work, double scale, double width, double height,
                            double pad);

// The island: centred horizontally, touching the work area's top edge; never clamped.
Bounds island_bounds(const Area& work, double scale, double width, double height);

// The toasts beside the panel's outer rectangle `panel`, 10 logical pixels away (to its left when
// `left_of_panel`, else its right), their content's bottom 12 logical pixels above the panel's.
Bounds toasts_bounds(const Area& work, double scale, double width, double height, double pad,
                     bool left_of_panel, const Area& panel);

// The quick-capture window of outer width `window_width`: centred horizontally on the monitor's
// full rectangle, its top at 18 % of the monitor's height.
Point quick_window_position(const Area& monitor, std::int32_t window_width);

}  // namespace vindle
