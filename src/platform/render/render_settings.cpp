// render_settings.cpp - the scene look component.
#include "platform/render/render_settings.h"

#include "platform/world.h"

namespace eng {

// Exposes the scene look to the reflection system and finds the settings in force for a world,
// making them on demand when game code needs some to write to.
ENG_REGISTER(RenderSettings);

void RenderSettings::reflect(ClassBuilder<RenderSettings>& c) {
  c.field("ambient_light", &RenderSettings::ambient_light)
      .field("ambient_sky_tint", &RenderSettings::ambient_sky_tint)
      .field("ambient_ground_tint", &RenderSettings::ambient_ground_tint)
      .field("fog", &RenderSettings::fog)
      .field("fog_color", &RenderSettings::fog_color)
      .field("fog_density", &RenderSettings::fog_density)
      .field("skybox", &RenderSettings::skybox)
      .field("shadow_distance", &RenderSettings::shadow_distance)
      .field("sun", &RenderSettings::sun);
}

RenderSettings* RenderSettings::find(World& w) {
  // Behaviours ask every frame (a turning sky); the last answer usually holds.
  static Ref<RenderSettings> last;
  // The cache is shared by all worlds, so an answer from another world or one since disabled leads
  // to a new search.
  if (RenderSettings* r = last.get(); r && &r->world() == &w && r->is_active_and_enabled())
    return r;
  static std::vector<RenderSettings*> all;
  all.clear();
  w.find_objects_of_type(all);
  for (RenderSettings* r : all)
    if (r->is_active_and_enabled()) {
      last = r;
      return r;
    }
  // A miss is not cached: without enabled settings, each call searches the world again.
  return nullptr;
}

RenderSettings& RenderSettings::of(World& w) {
  // Disabled settings count as none here, so a second component is then made beside them.
  if (RenderSettings* r = find(w)) return *r;
  return *w.create_object("RenderSettings")->add_component<RenderSettings>();
}

}  // namespace eng
