// environment_light.h - the light of one environment: where the sun stands,
// its colour and strength, and the balance of the sky's and the ground's
// ambient light.
//
// Put on an object of an environment prefab; when it wakes (the environment
// placed in the mission) it turns and colours the scene's sun
// (RenderSettings.sun, else the first light) and sets the hemisphere tints
// of the scene's RenderSettings. The sky, the ambient colour and the fog stay
// with whatever picks them for the level (env_start_meta). Scene data:
//   {"type": "EnvironmentLight", "sun_rotation": [52, -30, 0],
//    "sun_color": [1, 0.9, 0.74], "sun_intensity": 1.35, "shadow_strength": 0.8,
//    "ambient_sky_tint": [1.1, 1.05, 1.0], "ambient_ground_tint": [0.85, 0.72, 0.55]}
// sun_rotation is the light's rotation (Euler degrees): light falls along its
// forward direction, so [52, -30, 0] comes from 52 degrees up, behind and to
// the right of a view along +Z.
#pragma once

#include "platform/object.h"

namespace eng {

class EnvironmentLight : public Behaviour {
 public:
  Vec3 sun_rotation{50, -35, 0};
  Color sun_color{1, 0.95f, 0.85f, 1};
  float sun_intensity = 1.2f;
  float shadow_strength = 0.75f;
  Color ambient_sky_tint{1.2f, 1.2f, 1.22f, 1};
  Color ambient_ground_tint{0.8f, 0.78f, 0.74f, 1};

  void awake() override { apply(); }
  // Applies the fields to the scene's sun and RenderSettings now.
  void apply();

  static void reflect(ClassBuilder<EnvironmentLight>& c);
};

}  // namespace eng
