#include "lib/second_instance.h"

#include <gtest/gtest.h>

namespace vindle {
namespace {

TEST(SecondInstance, ShowsThePanelWhateverTheArguments) {
  int shown = 0;
  on_second_instance([&] { ++shown; }, {"/usr/bin/vindle", "--autostart", "--weird"}, "/tmp");
  on_second_instance([&] { ++shown; }, {}, "");
  EXPECT_EQ(shown, 2);
}

}  // namespace
}  // namespace vindle
