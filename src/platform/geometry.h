// Geometry of the desktop in physical pixels: points, sizes and rectangles of the virtual screen.
//
// The primary monitor's top-left corner is (0, 0); other monitors may lie at negative coordinates.
// Values are signed 32-bit; arithmetic on them is the caller's business.
#pragma once

#include <cstdint>

namespace vindle::platform {

struct Point {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;

  Point position() const { return {x, y}; }
  Size size() const { return {width, height}; }
  // Half-open: the right and bottom edges belong to the neighbour.
  bool contains(Point p) const {
    return int64_t{p.x} >= x && int64_t{p.x} < int64_t{x} + width && int64_t{p.y} >= y &&
           int64_t{p.y} < int64_t{y} + height;
  }
};

}  // namespace vindle::platform
