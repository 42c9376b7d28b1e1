// mini_map_follow.cpp
#include "ambient/mini_map_follow.h"

// Copies the player's ground position and yaw to its own object. The result of the tag search is
// not stored, so the search repeats every frame while `player` is empty, and the object stays put
// when nothing is found.
void Mini_map_follow::late_update() {
  static const eng::Name k_player{"Player"};
  eng::SceneObject* p = player.get();
  if (!p) p = find_with_tag(k_player);
  if (!p) return;
  eng::Vec3 at = p->position();
  object()->set_position({at.x, object()->position().y, at.z});
  object()->set_rotation(eng::Quat::euler(kDown, p->euler_angles().y, 0));
}

void Mini_map_follow::reflect(eng::ClassBuilder<Mini_map_follow>& c) {
  c.field("player", &Mini_map_follow::player);
}

ENG_REGISTER(Mini_map_follow);
