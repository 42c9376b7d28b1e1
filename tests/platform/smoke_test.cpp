/*
 * Steps an empty world once and checks that one frame was counted.
 */
#include <gtest/gtest.h>

#include "platform/world.h"

TEST(World, StepsAnEmptyWorld) {
  eng::World w;
  w.step(1.f / 60.f);
  EXPECT_EQ(w.time().frame_count, 1u);
}
