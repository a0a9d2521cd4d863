/*
 * Checks that Result holds either a value or an error text, telling which through ok(), and that
 * calling value() on an rvalue Result moves out a value that cannot be copied.
 */
#include "base/result.h"

#include <gtest/gtest.h>

#include <memory>

namespace vindle {
namespace {

TEST(ResultTest, CarriesEitherAValueOrAnErrorText) {
  Result<int> good(42);
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(good.value(), 42);

  auto bad = Result<int>::failure("Falta la ventana del panel");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "Falta la ventana del panel");
}

TEST(ResultTest, MovesOutValuesThatCannotBeCopied) {
  Result<std::unique_ptr<int>> r(std::make_unique<int>(7));
  std::unique_ptr<int> p = std::move(r).value();
  EXPECT_EQ(*p, 7);
}

}  // namespace
}  // namespace vindle
