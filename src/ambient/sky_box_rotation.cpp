// sky_box_rotation.cpp
#include "ambient/sky_box_rotation.h"

#include "platform/random.h"
#include "platform/render/render_settings.h"
#include "platform/world.h"

// Turns the sky at a rate drawn once at start, which replaces a `speed` loaded from scene data.
// The sky material is looked up in every frame, so one swapped in later turns as well, at the
// angle the game time gives; without one the frame is skipped.
void sky_box_rotation::start() { speed = eng::rng().range(kMinSpeed, kMaxSpeed); }

void sky_box_rotation::update() {
  eng::RenderSettings* rs = eng::RenderSettings::find(world());
  eng::Material* sky = rs ? rs->skybox_material() : nullptr;
  if (sky) sky->set_float(eng::prop::rotation, static_cast<float>(world().time().time) * speed);
}

void sky_box_rotation::reflect(eng::ClassBuilder<sky_box_rotation>& c) {
  c.field("speed", &sky_box_rotation::speed);
}

ENG_REGISTER(sky_box_rotation);
