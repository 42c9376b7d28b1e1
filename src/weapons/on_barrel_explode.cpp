// on_barrel_explode.cpp
#include "weapons/on_barrel_explode.h"

#include "weapons/blast_area.h"

namespace {
// Turns bullet and rocket messages into a single explosion that spawns its effects at once and
// deals its damage a frame later. Both message handlers lead to explode(), where `exploded_` lets
// only the first call through. It starts one strike() coroutine per template entry, and each
// strike messages the soldiers, asks for sound and music, and requests the object's removal.
const eng::Name k_interactive_sound{"interactive_sound"};
const eng::Name k_ingame_music{"ingame_music"};
const eng::Name k_damage_is{"damage_is"};
const eng::Name k_start_shooting{"start_shooting"};
const eng::Name k_die_with_building{"die_with_building"};
const eng::Name k_die_with_barrel_explosion{"die_with_barrel_explosion"};
const eng::Name k_building_blast_sound{"building_blast_sound"};
const eng::Name k_barrel_shot_sound{"barrel_shot_sound"};
const eng::Name k_change_music{"change_music"};
constexpr int kCombatMusic = 2;
}  // namespace

// Health decides only for buildings. One with 250 health goes to 150, 50 and then -50, exploding
// on the third bullet.
void on_barrel_explode::explode_barrel() {
  health -= kBulletDamage;
  if (!is_building || health <= 0) explode();
}

void on_barrel_explode::explode_barrel_rocket() { explode(); }

void on_barrel_explode::explode() {
  if (exploded_) return;
  // Set before anything is spawned, because the object outlives this call by at least a frame and
  // more hits can arrive in that time.
  exploded_ = true;
  eng::Vec3 at = object()->position();
  // Barrel effects are made lying down; a building's fall its own way.
  eng::Quat turn = is_building ? object()->rotation() : eng::Quat::euler(-90, 0, 0);
  for (const eng::PrefabRef& t : destroy_templates) {
    // An unset entry spawns nothing but still starts a strike, so the number of strikes follows
    // the length of the list, not the number of effects.
    if (t) world().instantiate(t, at, turn);
    start_coroutine(strike());
  }
}

eng::Task on_barrel_explode::strike() {
  co_await eng::next_frame();
  eng::World& w = world();
  // Copied to a local so that the callback captures a plain value and does not need the object
  // itself.
  const bool building = is_building;
  // A soldier outside both bands matches neither branch and receives only the alarm.
  for_each_soldier_in_blast(
      w, object()->position(), min_explode_distance, max_explode_distance,
      [&w, building](eng::SceneObject* s, BlastBand band) {
        if (band == BlastBand::inner)
          w.send_message(s, building ? k_die_with_building : k_die_with_barrel_explosion);
        else if (band == BlastBand::outer)
          w.send_message(s, k_damage_is, kOuterDamage);
        // As the gun's alarm: soldiers that cannot be alarmed (range dummies) are skipped.
        w.send_message(s, k_start_shooting, {}, false);
      });
  // A missing sound or music object is skipped, and the strike goes on to the removal. Each strike
  // sends these requests again.
  if (eng::SceneObject* voice = world().find_with_tag(k_interactive_sound))
    world().send_message(voice, is_building ? k_building_blast_sound : k_barrel_shot_sound);
  if (eng::SceneObject* music = world().find_with_tag(k_ingame_music))
    world().send_message(music, k_change_music, kCombatMusic);
  // Removal comes last because the steps above still read the object's position and is_building.
  world().destroy(object());
}

void on_barrel_explode::reflect(eng::ClassBuilder<on_barrel_explode>& c) {
  c.field("destroy_templates", &on_barrel_explode::destroy_templates)
      .field("max_explode_distance", &on_barrel_explode::max_explode_distance)
      .field("min_explode_distance", &on_barrel_explode::min_explode_distance)
      .field("is_building", &on_barrel_explode::is_building)
      .field("health", &on_barrel_explode::health)
      .op("explode_barrel", &on_barrel_explode::explode_barrel)
      .op("explode_barrel_rocket", &on_barrel_explode::explode_barrel_rocket);
}

ENG_REGISTER(on_barrel_explode);
