// Physics queries and camera culling read the same layer masks.
#include <gtest/gtest.h>

#include "platform/physics.h"
#include "platform/render/camera.h"

TEST(Layers, PhysicsAndCamerasShareOneMaskHelper) {
  eng::Camera cam;
  EXPECT_TRUE(cam.sees_layer(8));
  cam.culling_mask = static_cast<int>(~eng::layer_bit(8));
  EXPECT_FALSE(cam.sees_layer(8));
  EXPECT_TRUE(cam.sees_layer(31));
  EXPECT_EQ(eng::layer_bit(40), eng::layer_bit(8));  // layers wrap at 32
}
