// light.cpp - the light component.
#include "platform/render/light.h"

namespace eng {

ENG_REGISTER(Light);

void Light::reflect(ClassBuilder<Light>& c) {
  // These strings are the keys scene data uses for the fields, so renaming one orphans existing
  // values.
  c.field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("shadows", &Light::shadows)
      .field("shadow_strength", &Light::shadow_strength);
}

}  // namespace eng
