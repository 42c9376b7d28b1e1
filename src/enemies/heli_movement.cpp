// heli_movement.cpp
#include "enemies/heli_movement.h"

#include "enemies/component_call.h"

namespace {
// Flies the object in a straight line to one waypoint, then hands over. start gathers the tagged
// container's active subtree and picks the target; update closes in at constant speed and, once
// near, enables the follow-up flyer and disables this behaviour.
const eng::Name k_heli_wandering_pos{"heli_wandering_pos"};

void add_subtree(eng::SceneObject* o, std::vector<eng::Ref<eng::SceneObject>>& out) {
  out.emplace_back(o);
  // An inactive child is left out together with everything below it.
  for (eng::SceneObject* c : o->children())
    if (c->active_self()) add_subtree(c, out);
}
}  // namespace

void heli_movement::start() {
  way_points.clear();
  if (eng::SceneObject* container = world().find_with_tag(k_heli_wandering_pos)) add_subtree(container, way_points);
  // Entry 0 is the container itself, so the first real waypoint is entry 1.
  if (way_points.size() < 2) return;
  target_transform = way_points[1];
  if (eng::SceneObject* t = target_transform.get())
    if ((t->position() - object()->position()).sqr_length() > 1e-12f) object()->look_at(t->position());
}

void heli_movement::update() {
  eng::SceneObject* t = target_transform.get();
  if (!t) return;
  eng::SceneObject* self = object();
  self->set_position(eng::move_towards(self->position(), t->position(), speed * world().delta_time()));
  // Arrival is tested every fifth frame; move_towards does not overshoot, so the object waits at
  // the point until then.
  if (++counter % 5 != 0) return;
  if (eng::distance(self->position(), t->position()) >= k_reached) return;
  reached = true;
  // The waypoint flyer is an ambient mover; found by name, so a helicopter
  // template without one simply stays at the first point.
  if (eng::Behaviour* flyer = component_named(self, "bird_movement_1")) flyer->set_enabled(true);
  set_enabled(false);
}

void heli_movement::reflect(eng::ClassBuilder<heli_movement>& c) {
  c.field("speed", &heli_movement::speed)
      .field("way_points", &heli_movement::way_points)
      .field("target_transform", &heli_movement::target_transform)
      .field("counter", &heli_movement::counter)
      .field("reached", &heli_movement::reached);
}

ENG_REGISTER(heli_movement);
