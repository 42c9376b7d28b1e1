// humvee_controller.cpp
#include "enemies/humvee_controller.h"

#include "enemies/class_of_trans.h"
#include "mission/game_manager.h"
#include "platform/log.h"
#include "platform/random.h"

namespace {
const eng::Name k_humvee_spawn_pos{"humvee_spawn_pos"};
const eng::Name k_humvee_end_pos{"humvee_end_pos"};
const eng::Name k_start_firing{"start_firing"};

// Null covers both a missing tagged object and one without class_of_trans; drive_to_destination
// treats null as an empty list.
class_of_trans* point_list(const eng::World& w, eng::Name tag) {
  eng::SceneObject* o = w.find_with_tag(tag);
  return o ? o->get_component<class_of_trans>() : nullptr;
}
}  // namespace

void humvee_controller::start() {
  is_destroyed = false;
  spawn_points = point_list(world(), k_humvee_spawn_pos);
  destination_points = point_list(world(), k_humvee_end_pos);
  agent = get_component<eng::NavMeshAgent>();
  // Needs destination_points and agent, so both are looked up first. A spawn index sent after this
  // call no longer affects the choice.
  drive_to_destination();
  // The upper end of an integer range is exclusive, so the + 1 keeps 14 among the possible
  // distances.
  stopping_distance = static_cast<float>(eng::rng().range(k_min_stop, k_max_stop + 1));
}

void humvee_controller::drive_to_destination() {
  class_of_trans* ends = destination_points.get();
  int n = ends ? ends->count() : 0;
  if (n == 0) {
    eng::log_warning("ENEMY", "{}: no destination points (humvee_end_pos); it stays put", object()->name());
    return;
  }
  // With three points, index 2 is used as given, while 3 or the default -1 falls back to a draw
  // from 0 to 2.
  int index = my_pos_id >= 0 && my_pos_id < n ? my_pos_id : eng::rng().range(0, n);
  eng::SceneObject* point = ends->point(index);
  eng::NavMeshAgent* a = agent.get();
  // A list entry can be empty even when the count is not 0. Returning here leaves is_moving false,
  // so update never stops the vehicle or sends the firing message.
  if (!point || !a) {
    eng::log_warning("ENEMY", "{}: {}; it stays put", object()->name(),
                     point ? "no navigation agent" : "its destination point is gone");
    return;
  }
  target_point = point->position();
  a->set_destination(target_point);
  a->speed = eng::rng().range(k_min_speed, k_max_speed);
  is_moving = true;
}

void humvee_controller::update() {
  // The counter advances only while the vehicle drives, because the first test short-circuits. The
  // distance is then measured on counts 5, 10, 15 and so on.
  if (!is_moving || ++counter % 5 != 0) return;
  if (eng::distance(object()->position(), target_point) > stopping_distance) return;
  if (eng::NavMeshAgent* a = agent.get()) a->stop();
  // Clearing this makes later frames return at the top, so the gun gets its message once per
  // drive.
  is_moving = false;
  if (eng::SceneObject* gun = weapon.get()) world().send_message(gun, k_start_firing);
}

void humvee_controller::damage(int amount) {
  if (is_destroyed) return;
  total_health -= amount;
  // From 100 health, a hit of 100 leaves 0 and the vehicle survives; a further hit of 1 gives -1
  // and destroys it.
  if (total_health >= 0) return;  // a vehicle left at exactly 0 drives on
  destroy_vehicle(true);
}

void humvee_controller::explode() {
  if (is_destroyed) return;
  destroy_vehicle(false);
}

void humvee_controller::destroy_vehicle(bool with_explosion) {
  // Set before anything is spawned or counted, so damage or explode arriving during the steps
  // below returns early and the vehicle counts once.
  is_destroyed = true;
  ++GameManager::humvee_destroyed;
  eng::SceneObject* self = object();
  // Position and angles are read from the vehicle, so the wreck and explosion come before its
  // removal.
  if (wreck)
    if (eng::SceneObject* w = world().instantiate(wreck, self->position(), eng::Quat::identity()))
      w->set_local_euler_angles(self->local_euler_angles());
  if (with_explosion && air_strike_explosion)
    world().instantiate(air_strike_explosion, self->position(), eng::Quat::identity());
  world().destroy(self);
}

void humvee_controller::reflect(eng::ClassBuilder<humvee_controller>& c) {
  c.field("my_pos_id", &humvee_controller::my_pos_id)
      .field("target_point", &humvee_controller::target_point)
      .field("stopping_distance", &humvee_controller::stopping_distance)
      .field("is_moving", &humvee_controller::is_moving)
      .field("counter", &humvee_controller::counter)
      .field("total_health", &humvee_controller::total_health)
      .field("is_destroyed", &humvee_controller::is_destroyed)
      .field("weapon", &humvee_controller::weapon)
      .field("wreck", &humvee_controller::wreck)
      .field("air_strike_explosion", &humvee_controller::air_strike_explosion)
      .op("set_spawn_id", &humvee_controller::set_spawn_id)
      .op("damage", &humvee_controller::damage)
      .op("damage_is", &humvee_controller::damage_is)
      .op("explode", &humvee_controller::explode);
}

ENG_REGISTER(humvee_controller);
