/*
 * Pins the numeric conversions in layout/bounds. to_physical scales and rounds half away from
 * zero, and truncate_i32 and round_u32 clamp into range, with NaN giving 0. The i32 arithmetic
 * helpers wrap in two's complement, while half_i32 rounds toward zero.
 */
#include "layout/bounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vindle {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(ToPhysicalTest, RoundsHalfAwayFromZeroAndSaturates) {
  struct Case {
    double v;
    double s;
    std::int32_t want;
  };
  // With scale 1.25, 290 becomes 362.5 and rounds to 363. NaN, and infinity times zero, give 0,
  // and out-of-range results saturate at the int32 limits.
  const Case cases[] = {
      {288, 1.5, 432},
      {2.5, 1, 3},
      {-2.5, 1, -3},
      {0.5, 1, 1},
      {-0.5, 1, -1},
      {1.4999999, 1, 1},
      // Scale 1.25 turns whole logical pixels into halves; rounding to even or truncating would
      // give 7, 12 and -2.
      {6, 1.25, 8},
      {10, 1.25, 13},
      {-2, 1.25, -3},
      {290, 1.25, 363},
      {1e10, 1, kMax},
      {-1e10, 1, kMin},
      {2147483647.4, 1, kMax},
      {std::nan(""), 1, 0},
      {std::numeric_limits<double>::infinity(), 0, 0},
      {std::numeric_limits<double>::infinity(), 1, kMax},
      {-std::numeric_limits<double>::infinity(), 1, kMin},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_physical(c.v, c.s), c.want) << c.v << " x " << c.s;
  }
}

TEST(ToPhysicalTest, TruncatingAndUnsignedConversions) {
  // 1040 * 0.14 is about 145.6, which truncates to 145.
  EXPECT_EQ(truncate_i32(1040 * 0.14), 145);
  EXPECT_EQ(truncate_i32(-145.6), -145);
  EXPECT_EQ(truncate_i32(std::nan("")), 0);
  EXPECT_EQ(truncate_i32(1e12), kMax);
  EXPECT_EQ(truncate_i32(-1e12), kMin);
  // 1366 / 1.25 is 1092.8, which rounds to 1093. Negative values clamp to 0.
  EXPECT_EQ(round_u32(1366 / 1.25), 1093u);
  EXPECT_EQ(round_u32(2.5), 3u);
  EXPECT_EQ(round_u32(-1), 0u);
  EXPECT_EQ(round_u32(5e9), 4294967295u);
  EXPECT_EQ(round_u32(std::nan("")), 0u);
}

TEST(ToPhysicalTest, ArithmeticWrapsAndHalvesTowardZero) {
  EXPECT_EQ(add_i32(kMax, 1), kMin);
  EXPECT_EQ(sub_i32(kMin, 1), kMax);
  EXPECT_EQ(half_i32(-5), -2);
  EXPECT_EQ(half_i32(5), 2);
  EXPECT_EQ(as_i32(as_u32(-7)), -7);
  EXPECT_EQ(as_u32(-1), 4294967295u);
}

}  // namespace
}  // namespace vindle
