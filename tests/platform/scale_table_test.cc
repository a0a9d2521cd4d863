/*
 * Checks ScaleTable::parse and scale_for. A comma list gives scales by monitor index, and an empty
 * slot or a missing index gives 1.0. A NAME=scale entry matches by monitor name ahead of the index
 * entry. Zero, negative, too large, NaN or malformed scales make parse fail.
 */
#include "platform/scale_table.h"

#include <gtest/gtest.h>

namespace vindle::platform {
namespace {

TEST(ScaleTableTest, ReadsScalesByIndexAndByName) {
  const ScaleTable table = ScaleTable::parse("1.5,,1.25, DELL U2720Q=2").value();
  EXPECT_EQ(table.scale_for(0, "eDP-1"), 1.5);
  EXPECT_EQ(table.scale_for(1, ""), 1.0);
  EXPECT_EQ(table.scale_for(2, ""), 1.25);
  EXPECT_EQ(table.scale_for(2, "DELL U2720Q"), 2.0);
  EXPECT_EQ(table.scale_for(9, ""), 1.0);
  EXPECT_EQ(ScaleTable::parse("").value().scale_for(0, ""), 1.0);
}

TEST(ScaleTableTest, RefusesScalesOutOfRange) {
  for (const char* text : {"abc", "0", "-1", "1.5x", "9", "a=0.1", "nan"}) {
    EXPECT_FALSE(ScaleTable::parse(text).ok()) << text;
  }
}

}  // namespace
}  // namespace vindle::platform
