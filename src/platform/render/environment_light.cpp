// environment_light.cpp
#include "platform/render/environment_light.h"

#include <vector>

#include "platform/log.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "platform/world.h"

namespace eng {

// Writes one environment's light values into the scene's RenderSettings and onto its sun, when the
// component wakes or when the "apply" op is called. The ambient tints are set before the sun is
// looked up, so a scene without a light still gets them. Values are overwritten, not blended, so
// the last component applied wins.
ENG_REGISTER(EnvironmentLight);

void EnvironmentLight::apply() {
  RenderSettings& rs = RenderSettings::of(world());
  rs.ambient_sky_tint = ambient_sky_tint;
  rs.ambient_ground_tint = ambient_ground_tint;
  Light* sun = rs.sun.get();
  // The search runs only when no sun is set; its result is not stored in RenderSettings, so a
  // later apply searches again.
  if (!sun) {
    std::vector<Light*> lights;
    world().find_objects_of_type(lights);
    for (Light* l : lights)
      if (l->is_active_and_enabled()) {
        sun = l;
        break;
      }
  }
  if (!sun) {
    log_warning("RENDER", "{}: the scene has no light to place as its sun", object()->name());
    return;
  }
  sun->object()->set_rotation(Quat::euler(sun_rotation.x, sun_rotation.y, sun_rotation.z));
  sun->color = sun_color;
  sun->intensity = sun_intensity;
  sun->shadow_strength = shadow_strength;
}

void EnvironmentLight::reflect(ClassBuilder<EnvironmentLight>& c) {
  c.field("sun_rotation", &EnvironmentLight::sun_rotation)
      .field("sun_color", &EnvironmentLight::sun_color)
      .field("sun_intensity", &EnvironmentLight::sun_intensity)
      .field("shadow_strength", &EnvironmentLight::shadow_strength)
      .field("ambient_sky_tint", &EnvironmentLight::ambient_sky_tint)
      .field("ambient_ground_tint", &EnvironmentLight::ambient_ground_tint)
      .op("apply", &EnvironmentLight::apply);
}

}  // namespace eng
