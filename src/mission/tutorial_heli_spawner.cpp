// tutorial_heli_spawner.cpp
#include "mission/tutorial_heli_spawner.h"

#include "enemies/class_of_trans.h"
#include "platform/log.h"
#include "startup/stored_keys.h"

namespace {
// Creates one helicopter when its object is enabled during the rocket lesson. on_enable() checks
// that none is held, that the stored step fits and that a template exists, then asks spawn_point()
// for a position and keeps the result in `heli` to prevent a second one.
const eng::Name k_heli_spawn_pos{"heli_spawn_pos"};
const eng::Name k_Player{"Player"};
const eng::Name k_my_spawn_id{"my_spawn_id"};
}  // namespace

void tutorial_heli_spawner::on_enable() {
  if (heli) return;  // still flying since the hint was last shown
  // The step is read at the moment of enabling, so it must be stored before the hint is shown.
  if (world().settings().get_int(keys::tut) != k_rocket_lesson) return;
  if (!heli_template) {
    if (!warned_)
      eng::log_warning("MISSION", "tutorial_heli_spawner: no helicopter template; the rocket lesson "
                       "ends only with the mission");
    warned_ = true;
    return;
  }
  eng::Vec3 at;
  if (!spawn_point(at)) {
    eng::log_warning("MISSION", "tutorial_heli_spawner: no helicopter spawn point and no player");
    return;
  }
  heli = world().instantiate(heli_template, at, eng::Quat::identity());
  // The id 0 matches point(0) in spawn_point() and is sent for the fallback position too.
  if (heli) world().send_message(heli.get(), k_my_spawn_id, 0, false);
}

// Writes `at` only when it returns true.
bool tutorial_heli_spawner::spawn_point(eng::Vec3& at) const {
  if (eng::SceneObject* list = world().find_with_tag(k_heli_spawn_pos))
    if (auto* points = list->get_component<class_of_trans>())
      if (eng::SceneObject* p = points->point(0)) {
        at = p->position();
        return true;
      }
  eng::SceneObject* player = world().find_with_tag(k_Player);
  if (!player) return false;
  // The offset turns with the player: unrotated at (10, 0, 5), the default gives (40, 28, 145).
  at = player->position() + player->rotation() * fallback_offset;
  return true;
}

void tutorial_heli_spawner::reflect(eng::ClassBuilder<tutorial_heli_spawner>& c) {
  c.field("heli_template", &tutorial_heli_spawner::heli_template)
      .field("fallback_offset", &tutorial_heli_spawner::fallback_offset)
      .field("heli", &tutorial_heli_spawner::heli);
}

ENG_REGISTER(tutorial_heli_spawner);
