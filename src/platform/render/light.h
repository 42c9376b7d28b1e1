// light.h - the directional light (the sun) that lights and shadows the scene.
//
// Light falls along the object's forward (+Z) direction. The renderer uses one
// light: RenderSettings.sun when set, else the first enabled Light it finds.
// Shadows are cast by mesh renderers with cast_shadows onto those with
// receive_shadows, within RenderSettings.shadow_distance of the camera.
#pragma once

#include "platform/object.h"
#include "platform/ui.h"  // EnumNames: enum fields by name

namespace eng {

enum class LightShadows : uint8_t { none, hard, soft };
template <>
struct EnumNames<LightShadows> {
  static constexpr const char* names[] = {"none", "hard", "soft"};
  static constexpr int count = 3;
};

class Light : public Behaviour {
 public:
  Color color{1.f, 0.956f, 0.84f, 1};
  float intensity = 1;
  LightShadows shadows = LightShadows::soft;
  float shadow_strength = 0.8f;  // 0: no darkening, 1: only ambient in shadow

  Vec3 direction() const { return object()->forward(); }
  static void reflect(ClassBuilder<Light>& c);
};

}  // namespace eng
