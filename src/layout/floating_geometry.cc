/*
 * Turns logical sizes and anchors into physical window bounds for the menu, centred and palette
 * popups, the island, the toasts and the quick window. Each size is scaled and rounded through
 * to_physical, and each position is derived in wrapping 32-bit arithmetic. Popups and toasts are
 * then clamped into the work area through clamped(), which lets their padding p reach past its
 * edges; the island and the quick-window position are not clamped.
 */
#include "layout/floating_geometry.h"

#include <algorithm>

namespace vindle {
namespace {

// Gaps are in logical pixels and are scaled like every size; at scale 1.5 the menu gap becomes 18
// physical pixels.
constexpr double kMenuGap = 12;
constexpr double kToastGapBeside = 10;
constexpr double kToastGapAbove = 12;
// These are fractions of the area's height below its top; the product is truncated, not rounded.
constexpr double kPaletteTop = 0.14;
constexpr double kQuickTop = 0.18;

// physical_size fills w and h with the scaled width and height and p with the scaled pad.
struct Size {
  std::int32_t w;
  std::int32_t h;
  std::int32_t p;
};

Size physical_size(double scale, double width, double height, double pad) {
  return Size{to_physical(width, scale), to_physical(height, scale), to_physical(pad, scale)};
}

// Keeps `v` within [start − p, start + extent − size + p]; when that range is empty its upper end
// is raised to its lower end, so content larger than the area starts at start − p.
std::int32_t clamp_axis(std::int32_t v, std::int32_t start, std::int32_t extent, std::int32_t size,
                        std::int32_t p) {
  // With start 0, extent 1000, size 200 and p 10, the range is −10 … 810; at size 1200 the upper
  // end would be −190 and is raised to −10.
  const std::int32_t low = sub_i32(start, p);
  const std::int32_t high = std::max(add_i32(sub_i32(add_i32(start, extent), size), p), low);
  return std::clamp(v, low, high);
}

Bounds clamped(const Area& work, std::int32_t x, std::int32_t y, const Size& size) {
  return Bounds{clamp_axis(x, work.x, work.width, size.w, size.p),
                clamp_axis(y, work.y, work.height, size.h, size.p), as_u32(size.w), as_u32(size.h)};
}

std::int32_t centred_x(const Area& work, std::int32_t w) {
  return add_i32(work.x, half_i32(sub_i32(work.width, w)));
}

}  // namespace

Bounds menu_popup_bounds(const Area& work, double scale, double width, double height, double pad,
                         const std::array<double, 4>& anchor, bool open_left, Point origin) {
  const Size size = physical_size(scale, width, height, pad);
  const std::int32_t left = add_i32(to_physical(anchor[0], scale), origin.x);
  const std::int32_t top = add_i32(to_physical(anchor[1], scale), origin.y);
  const std::int32_t anchor_w = to_physical(anchor[2], scale);
  const std::int32_t anchor_h = to_physical(anchor[3], scale);
  const std::int32_t gap = to_physical(kMenuGap, scale);
  // A left-opening menu ends gap pixels before the anchor's left edge, and a right-opening one
  // starts gap pixels after its right edge; p is added or taken off so that the edge inside the
  // padding keeps that gap.
  const std::int32_t x = open_left ? add_i32(sub_i32(sub_i32(left, gap), size.w), size.p)
                                   : sub_i32(add_i32(add_i32(left, anchor_w), gap), size.p);
  // When the anchor's middle lies above the work area's middle, the menu's top less p meets the
  // anchor's top; otherwise the menu's bottom plus p meets the anchor's bottom.
  const bool upper_half = add_i32(top, half_i32(anchor_h)) < add_i32(work.y, half_i32(work.height));
  const std::int32_t y =
      upper_half ? sub_i32(top, size.p) : add_i32(sub_i32(add_i32(top, anchor_h), size.h), size.p);
  return clamped(work, x, y, size);
}

Bounds centered_popup_bounds(const Area& work, double scale, double width, double height,
                             double pad) {
  const Size size = physical_size(scale, width, height, pad);
  return clamped(work, centred_x(work, size.w),
                 add_i32(work.y, half_i32(sub_i32(work.height, size.h))), size);
}

Bounds palette_popup_bounds(const Area& work, double scale, double width, double height,
                            double pad) {
  const Size size = physical_size(scale, width, height, pad);
  // For a work area 1000 high at y 0, the palette starts at 140 − p before clamping.
  const std::int32_t y = sub_i32(add_i32(work.y, truncate_i32(work.height * kPaletteTop)), size.p);
  return clamped(work, centred_x(work, size.w), y, size);
}

Bounds island_bounds(const Area& work, double scale, double width, double height) {
  const std::int32_t w = to_physical(width, scale);
  const std::int32_t h = to_physical(height, scale);
  return Bounds{centred_x(work, w), work.y, as_u32(w), as_u32(h)};
}

Bounds toasts_bounds(const Area& work, double scale, double width, double height, double pad,
                     bool left_of_panel, const Area& panel) {
  const Size size = physical_size(scale, width, height, pad);
  const std::int32_t gap_x = to_physical(kToastGapBeside, scale);
  const std::int32_t gap_y = to_physical(kToastGapAbove, scale);
  // Toasts are placed beside the panel the way a menu is placed beside its anchor, with their
  // bottom gap_y above the panel's bottom edge.
  const std::int32_t x = left_of_panel
                             ? add_i32(sub_i32(sub_i32(panel.x, gap_x), size.w), size.p)
                             : sub_i32(add_i32(add_i32(panel.x, panel.width), gap_x), size.p);
  const std::int32_t y =
      add_i32(sub_i32(sub_i32(add_i32(panel.y, panel.height), gap_y), size.h), size.p);
  return clamped(work, x, y, size);
}

Point quick_window_position(const Area& monitor, std::int32_t window_width) {
  // Centred on the whole monitor rather than a work area; at a monitor height of 1080 the top is
  // 18% down, 194.4 truncated to 194.
  return Point{add_i32(monitor.x, half_i32(sub_i32(monitor.width, window_width))),
               add_i32(monitor.y, truncate_i32(monitor.height * kQuickTop))};
}

}  // namespace vindle
