// rocket_damage_controller.cpp
#include "weapons/rocket_damage_controller.h"

#include "weapons/blast_area.h"

#include <vector>

#include "platform/log.h"

namespace {
// Applies splash damage in two stages. rocket_hit parks this object on the blast point and starts
// the blast coroutine, which resumes a frame later, measures from the object's own position and
// sends damage_is to the soldiers by band. That position is what links the two stages.
const eng::Name k_damage_is{"damage_is"};
}  // namespace

void rocket_damage_controller::rocket_hit(eng::SceneObject* pos) {
  if (!pos) {
    eng::log_debug("WEAPONS", "rocket_hit without the rocket; no blast");
    return;
  }
  // Read the position now: the coroutine does not use pos, so the rocket may be destroyed once
  // this call returns.
  eng::Vec3 at = pos->position();
  object()->set_position(at);
  if (explosion) world().instantiate(explosion, at, eng::Quat::identity());
  start_coroutine(blast());
}

eng::Task rocket_damage_controller::blast() {
  co_await eng::next_frame();
  for_each_soldier_in_blast(world(), object()->position(), min_explode_distance,
                            max_explode_distance, [this](eng::SceneObject* s, BlastBand band) {
                              // With radii 5 and 15, a soldier at 4 units takes 1500 and one at 12
                              // takes 50. The branches exclude each other, so one visit sends at
                              // most one message.
                              if (band == BlastBand::inner) {
                                damage_is = kInnerDamage;
                                world().send_message(s, k_damage_is, kInnerDamage);
                              } else if (band == BlastBand::outer) {
                                world().send_message(s, k_damage_is, kOuterDamage);
                              }
                            });
}

void rocket_damage_controller::reflect(eng::ClassBuilder<rocket_damage_controller>& c) {
  c.field("explosion", &rocket_damage_controller::explosion)
      .field("min_explode_distance", &rocket_damage_controller::min_explode_distance)
      .field("damage_is", &rocket_damage_controller::damage_is)
      .field("max_explode_distance", &rocket_damage_controller::max_explode_distance)
      .op("rocket_hit", &rocket_damage_controller::rocket_hit);
}

ENG_REGISTER(rocket_damage_controller);
