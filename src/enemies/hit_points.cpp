// hit_points.cpp
#include "enemies/hit_points.h"

// Subtracts each hit from the pool and, at 0 or below, sets gone_ before sending the message, so a
// hit made by a receiver in response is ignored.
void hit_points::apply_damage(int amount) {
  if (gone_) return;
  hp -= amount;
  if (hp > 0) return;
  gone_ = true;
  static const eng::Name k_hit_points_gone{"hit_points_gone"};
  send_message(k_hit_points_gone, {}, false);
  if (remove_when_gone) world().destroy(object());
}

void hit_points::reflect(eng::ClassBuilder<hit_points>& c) {
  c.field("hp", &hit_points::hp)
      .field("remove_when_gone", &hit_points::remove_when_gone)
      .op("apply_damage", &hit_points::apply_damage);
}

ENG_REGISTER(hit_points);
