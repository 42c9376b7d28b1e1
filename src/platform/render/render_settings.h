// render_settings.h - the scene's look: ambient light, fog and sky.
//
// One RenderSettings component per scene (put it on any object of the scene
// file); a new scene brings its own. Without one the renderer uses these
// defaults. Scene data:
//   {"type": "RenderSettings", "ambient_light": [0.45, 0.47, 0.52],
//    "fog": true, "fog_color": "#b4bec8", "fog_density": 0.004,
//    "skybox": "sky_day", "shadow_distance": 80,
//    "ambient_sky_tint": [1.2, 1.2, 1.22], "ambient_ground_tint": [0.8, 0.78, 0.74]}
// Fog is exponential: a surface d units away keeps exp(-fog_density * d) of
// its own colour and takes the rest from fog_color. The sky is a material of
// shader "sky" (see material.h); with none, cameras clearing to the sky use
// their background colour. Game code changes these at run time, e.g. a level
// picking its sky or a behaviour turning it through "_Rotation".
#pragma once

#include "platform/object.h"
#include "platform/render/light.h"
#include "platform/render/material.h"

namespace eng {

class RenderSettings : public Behaviour {
 public:
  Color ambient_light{0.42f, 0.45f, 0.5f, 1};
  // Hemisphere ambient: the light above (the sky) and below (the ground's
  // bounce) as multiples of ambient_light, so a level changing that colour
  // keeps the balance. Faces in between take a blend by how they face.
  Color ambient_sky_tint{1.2f, 1.2f, 1.22f, 1};
  Color ambient_ground_tint{0.8f, 0.78f, 0.74f, 1};
  bool fog = false;
  Color fog_color{0.5f, 0.5f, 0.5f, 1};
  float fog_density = 0.01f;
  MaterialRef skybox;
  float shadow_distance = 80;  // world units in front of the camera
  Ref<Light> sun;              // null: the first enabled light

  // The first enabled RenderSettings of an active object, or null.
  static RenderSettings* find(World& w);
  // The scene's settings, made on an object "RenderSettings" when the scene
  // has none (so game code can always set the sky, ambient light and fog).
  static RenderSettings& of(World& w);
  // The sky material, or null.
  Material* skybox_material() const { return skybox.get(); }

  static void reflect(ClassBuilder<RenderSettings>& c);
};

}  // namespace eng
