// go_back_to_player.cpp
#include "weapons/go_back_to_player.h"

#include "platform/world.h"
#include "weapons/golden_effect_controller.h"

namespace {
const eng::Name k_Player{"Player"};
}

void goBack_to_player::start_backing(eng::SceneObject* target) {
  target_obj = target;
  if (!player_trans) player_trans = world().find_with_tag(k_Player);
  start_going_back = true;
}

void goBack_to_player::update() {
  if (!start_going_back) return;
  eng::SceneObject* player = player_trans.get();
  if (!player) {
    start_going_back = false;
    golden_effect_controller::is_golden_bullet = false;
    world().destroy(object());
    return;
  }
  if (eng::SceneObject* t = target_obj.get()) object()->look_at(t->position());
  eng::Vec3 pos =
      eng::move_towards(object()->position(), player->position(), speed * world().delta_time());
  object()->set_position(pos);
  if (eng::distance(pos, player->position()) < kArriveDistance) {
    start_going_back = false;
    golden_effect_controller::is_golden_bullet = false;
    world().destroy(object());
  }
}

void goBack_to_player::reflect(eng::ClassBuilder<goBack_to_player>& c) {
  c.field("start_going_back", &goBack_to_player::start_going_back)
      .field("speed", &goBack_to_player::speed)
      .field("target_obj", &goBack_to_player::target_obj)
      .field("player_trans", &goBack_to_player::player_trans)
      .op("start_backing", &goBack_to_player::start_backing);
}

ENG_REGISTER(goBack_to_player);
