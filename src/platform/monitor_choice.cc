/*
 * Picks a monitor for a window rectangle in two passes: first by the largest area it shares with
 * each monitor's bounds, then, when it shares none, by the nearest centre. In both passes a tie
 * keeps the monitor that comes first in the list.
 */
#include "platform/monitor_choice.h"

#include <algorithm>
#include <cstdint>

namespace vindle::platform {
namespace {

// The sums are done in 64 bits; spans 0..100 and 50..200 give 50, while touching edges give 0 and
// so no overlap.
int64_t overlap(const Rect& a, const Rect& b) {
  const int64_t w = std::min<int64_t>(int64_t{a.x} + a.width, int64_t{b.x} + b.width) -
                    std::max<int64_t>(a.x, b.x);
  const int64_t h = std::min<int64_t>(int64_t{a.y} + a.height, int64_t{b.y} + b.height) -
                    std::max<int64_t>(a.y, b.y);
  return (w > 0 && h > 0) ? w * h : 0;
}

// Squared distance is enough to compare and needs no root; the halves stay in double, so odd sizes
// keep their half pixel.
double centre_distance(const Rect& a, const Rect& b) {
  const double dx = (a.x + a.width / 2.0) - (b.x + b.width / 2.0);
  const double dy = (a.y + a.height / 2.0) - (b.y + b.height / 2.0);
  return dx * dx + dy * dy;
}

}  // namespace

std::optional<Monitor> monitor_for_rect(const std::vector<Monitor>& monitors, const Rect& rect) {
  if (monitors.empty()) return std::nullopt;
  const Monitor* best = nullptr;
  int64_t best_area = 0;
  for (const Monitor& m : monitors) {
    const int64_t area = overlap(m.bounds, rect);
    // Strictly larger only, so an area of zero never picks a monitor.
    if (area > best_area) best = &m, best_area = area;
  }
  if (best) return *best;
  return *std::min_element(monitors.begin(), monitors.end(), [&](const Monitor& a, const Monitor& b) {
    return centre_distance(a.bounds, rect) < centre_distance(b.bounds, rect);
  });
}

}  // namespace vindle::platform
