/*
 * Computes panel bounds by converting logical margins and sizes to physical pixels, capping each
 * wanted side by what the work area leaves, and flooring it with at_least. The side placement is
 * split so that metrics fixed from one monitor can be applied to another monitor's work area.
 */
#include "layout/panel_geometry.h"

#include <algorithm>

namespace vindle {
namespace {

constexpr double kTopMargin = 8;
constexpr double kTopOffset = 42;
constexpr double kTopDefaultHeight = 560;
constexpr double kSideMargin = 12;
constexpr double kStripWidth = 6;
constexpr double kCenteredInset = 32;

// A computed side below `floor` + 1 becomes `floor`.
std::int32_t at_least(std::int32_t v, std::int32_t floor) { return v < floor + 1 ? floor : v; }

}  // namespace

Bounds top_panel_bounds(const Area& work, double scale, double width,
                        std::optional<double> height) {
  const std::int32_t margin = to_physical(kTopMargin, scale);
  const std::int32_t top = to_physical(kTopOffset, scale);
  const std::int32_t twice_margin = add_i32(margin, margin);
  // Example: a 1920×1040 work area at (0, 0), with margin 8, offset 42 and a wanted 800 by 560 in
  // physical pixels, gives w = min(1904, 800) = 800, h = min(982, 560) = 560, x = 0 + 1120 / 2 =
  // 560 and y = 0 + 8 + 42 = 50.
  const std::int32_t w =
      at_least(std::min(sub_i32(work.width, twice_margin), to_physical(width, scale)), 200);
  const std::int32_t h = at_least(std::min(sub_i32(work.height, add_i32(top, twice_margin)),
                                           to_physical(height.value_or(kTopDefaultHeight), scale)),
                                  200);
  return Bounds{add_i32(work.x, half_i32(sub_i32(work.width, w))),
                add_i32(add_i32(work.y, margin), top), as_u32(w), as_u32(h)};
}

SideMetrics side_panel_metrics(double scale, bool docked, bool strip, double width) {
  return SideMetrics{docked || strip ? 0 : to_physical(kSideMargin, scale),
                     to_physical(strip ? kStripWidth : width, scale)};
}

Bounds side_panel_bounds(const Area& work, const SideMetrics& metrics, bool right) {
  const std::int32_t margin = metrics.margin;
  const std::int32_t twice_margin = add_i32(margin, margin);
  const std::int32_t w = at_least(std::min(sub_i32(work.width, twice_margin), metrics.width), 6);
  const std::int32_t h = at_least(sub_i32(work.height, twice_margin), 200);
  // On the right, the panel's right edge sits `margin` inside the work area's right edge: a
  // 360-wide panel with margin 12 on a work area 1920 wide at x 0 gets x = 1920 − 12 − 360 = 1548.
  const std::int32_t x =
      right ? sub_i32(sub_i32(add_i32(work.x, work.width), margin), w) : add_i32(work.x, margin);
  return Bounds{x, add_i32(work.y, margin), as_u32(w), as_u32(h)};
}

Bounds centered_bounds(const Area& work, double scale, double width, double height) {
  // The inset is truncated rather than passed to to_physical, and it is subtracted once per
  // dimension, so centring leaves half of it on each side; no at_least floor applies here.
  const std::int32_t inset = truncate_i32(kCenteredInset * scale);
  const std::int32_t w = std::min(sub_i32(work.width, inset), to_physical(width, scale));
  const std::int32_t h = std::min(sub_i32(work.height, inset), to_physical(height, scale));
  return Bounds{add_i32(work.x, half_i32(sub_i32(work.width, w))),
                add_i32(work.y, half_i32(sub_i32(work.height, h))), as_u32(w), as_u32(h)};
}

}  // namespace vindle
