// Physical-pixel geometry shared by every placement: `Bounds`, the conversion `to_physical` from
// logical pixels, and the 32-bit signed arithmetic (wrapping, halving toward zero) that placement
// rules are written in.
//
// Pure values and functions; any thread.
#pragma once

#include <cstdint>

namespace vindle {

// The bounds requested for one window, in physical pixels of the virtual screen. The windows are
// frameless, so this is both the outer and the content rectangle. Sizes computed as signed values
// are stored with their bit pattern unchanged; applying treats anything below 2 as 1.
struct Bounds {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  friend bool operator==(const Bounds&, const Bounds&) = default;
};

// A rectangle of the virtual screen as placement rules read it (a work area, a monitor's full
// rectangle, a window's outer rectangle): all four values signed 32-bit.
struct Area {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// v × s rounded half away from zero (2.5 → 3, −2.5 → −3), saturated to the signed 32-bit range;
// a result that is not a number gives 0.
std::int32_t to_physical(double v, double s);

// The same saturating conversion of v without rounding (toward zero).
std::int32_t truncate_i32(double v);

// round(v) clamped to 0 … 4294967295; not a number gives 0.
std::uint32_t round_u32(double v);

// 32-bit signed arithmetic with wrap-around.
constexpr std::int32_t wrap_i32(std::int64_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}
constexpr std::int32_t add_i32(std::int32_t a, std::int32_t b) {
  return wrap_i32(std::int64_t{a} + b);
}
constexpr std::int32_t sub_i32(std::int32_t a, std::int32_t b) {
  return wrap_i32(std::int64_t{a} - b);
}
// Half of v, truncated toward zero (half of −5 is −2).
constexpr std::int32_t half_i32(std::int32_t v) { return v / 2; }
// A size as the signed value that placement rules compute with.
constexpr std::int32_t as_i32(std::uint32_t v) { return static_cast<std::int32_t>(v); }
constexpr std::uint32_t as_u32(std::int32_t v) { return static_cast<std::uint32_t>(v); }

}  // namespace vindle
