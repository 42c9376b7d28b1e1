// tutorial_heli_spawner.h - brings in the helicopter of the rocket lesson.
//
// Sits on the rocket lesson's hint (the tutorial's rpg_shoot_panel). Each time
// the hint is shown while the stored step "tut" is 5 and no helicopter of the
// lesson is about, it makes `heli_template` - the tutorial helicopter, whose
// loss sends complete_tut - at the first of the level's helicopter spawn
// points (the class_of_trans on the object tagged "heli_spawn_pos"); on a
// level without them, at `fallback_offset` from the player, turned with the
// player's facing (x right, y up, z ahead). Like the enemy spawner's own
// helicopters it is told its spawn point with my_spawn_id.
//
// Without a template nothing is made (one log line): the lesson then waits
// for the mission to be won, which completes it too.
#pragma once

#include "platform/math.h"
#include "platform/scene.h"
#include "platform/world.h"

class tutorial_heli_spawner : public eng::Behaviour {
 public:
  static constexpr int k_rocket_lesson = 5;

  eng::PrefabRef heli_template;
  eng::Vec3 fallback_offset{30, 28, 140};
  eng::Ref<eng::SceneObject> heli;  // the helicopter made, while it lasts

  void on_enable() override;

  static void reflect(eng::ClassBuilder<tutorial_heli_spawner>& c);

 private:
  bool spawn_point(eng::Vec3& at) const;
  bool warned_ = false;
};
