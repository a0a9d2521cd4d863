#include "layout/bounds.h"

#include <cmath>
#include <limits>

namespace vindle {
namespace {

template <typename T>
T saturate(double v) {
  if (std::isnan(v)) return 0;
  if (v <= static_cast<double>(std::numeric_limits<T>::min())) {
    return std::numeric_limits<T>::min();
  }
  if (v >= static_cast<double>(std::numeric_limits<T>::max())) {
    return std::numeric_limits<T>::max();
  }
  return static_cast<T>(v);
}

}  // namespace

// std::round rounds halves away from zero, unlike the default floating-point rounding mode.
std::int32_t to_physical(double v, double s) { return saturate<std::int32_t>(std::round(v * s)); }

std::int32_t truncate_i32(double v) { return saturate<std::int32_t>(std::trunc(v)); }

std::uint32_t round_u32(double v) { return saturate<std::uint32_t>(std::round(v)); }

}  // namespace vindle
