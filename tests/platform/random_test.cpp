// The seeded generator gives the same numbers on every platform and standard
// library (the values below are the desktop's and the arm64 build's alike).
#include "platform/random.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(Random, ASeedGivesTheSameNumbersEverywhere) {
  eng::Random r;
  r.seed(42);
  for (int want : {75, 63, 75, 13}) EXPECT_EQ(r.range(0, 100), want);
  EXPECT_EQ(r.range(INT_MIN, INT_MAX), 1732027021);
  EXPECT_EQ(r.range(INT_MIN, INT_MAX), -1743463326);
  for (float want : {0.149140716f, -0.254224598f, -0.452251852f}) EXPECT_EQ(r.range(-1.f, 1.f), want);
  EXPECT_EQ(r.range(5, 5), 5) << "an empty range gives its start";
  EXPECT_EQ(r.range(5, 2), 5);
  for (int i = 0; i < 1000; ++i) {
    int v = r.range(-3, 4);
    ASSERT_TRUE(v >= -3 && v < 4) << v;
  }
}

}  // namespace
