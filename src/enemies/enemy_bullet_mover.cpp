// enemy_bullet_mover.cpp
#include "enemies/enemy_bullet_mover.h"

#include <algorithm>
#include <iterator>

#include "mission/game_manager.h"
#include "mission/player_damage_controller.h"
#include "platform/physics.h"
#include "platform/random.h"

namespace {
const eng::Name k_Player{"Player"};
const eng::Name k_make_damage{"make_damage"};
const eng::Name k_show_explosion{"show_explosion"};
const eng::Name k_Active{"Active"};
}  // namespace

int enemy_bullet_mover::damage_for_level(int n, bool boat) {
  if (boat) return n <= 3 ? 2 : std::min(5, n / 2);
  // Levels 1-20 of the campaign, then the last for any level beyond. The
  // damage rises in small steps up to level 14, so each level hurts more than
  // the ones before whatever the luck of a single mission; from there the
  // levels themselves grow harder, and they are where a careless player dies.
  static constexpr int k_ground[] = {1, 1, 1, 2, 2, 2, 2, 3, 3, 4, 5, 5, 6, 7, 7, 7, 7, 7, 7, 7};
  constexpr int last = static_cast<int>(std::size(k_ground));
  return k_ground[std::clamp(n, 1, last) - 1];
}

void enemy_bullet_mover::face_target() {
  if ((target - object()->position()).sqr_length() > 1e-12f) object()->look_at(target);
}

void enemy_bullet_mover::awake() { face_target(); }

void enemy_bullet_mover::start() {
  player = world().find_with_tag(k_Player);
  int level = GameManager::level_no > 0 ? GameManager::level_no : 1;
  if (!is_rocket) damage = static_cast<float>(damage_for_level(level, on_boat));
  face_target();
  if (on_boat) {
    // A boat gunner shoots at the player's helicopter: one of its aim points.
    auto* health = player ? player->get_component<player_damage_controller>() : nullptr;
    if (health && !health->pos_to_shoot_heli.empty()) {
      int i = eng::rng().range(0, static_cast<int>(health->pos_to_shoot_heli.size()));
      if (eng::SceneObject* p = health->pos_to_shoot_heli[static_cast<size_t>(i)].get()) aim_at(p->position());
    }
  }
  world().destroy(object(), k_life_time);
}

void enemy_bullet_mover::update() {
  if (!aimed && target == eng::Vec3::zero()) return;  // never aimed: waits for its life time
  eng::Vec3 pos = object()->position();
  if ((target - pos).sqr_length() < 1e-10f) {
    if (is_rocket) {
      send_message(k_show_explosion);
      // Close misses still hurt now and then.
      if (eng::rng().range(1, 5) == 3 && player)
        world().send_message(player.get(), k_make_damage, k_rocket_arrival_damage);
    }
    world().destroy(object());
    return;
  }
  eng::Vec3 next = eng::move_towards(pos, target, k_speed * world().delta_time());
  // A bullet covers a few units per frame: the stretch it flies is swept, so it
  // cannot skip over the player's volume between two physics steps.
  if (eng::Physics* physics = eng::physics_of(*this)) {
    eng::Vec3 d = next - pos;
    float len = d.length();
    eng::RaycastHit hits[8];
    int n = len > 0 ? physics->raycast_all(pos, d, len, eng::kAllLayers, hits, 8, eng::QueryTriggers::collide) : 0;
    for (int i = 0; i < n; ++i)
      if (hits[i].object && hits[i].object->compare_tag(k_Player)) {
        hit_player(hits[i].object);
        break;
      }
  }
  if (object()->is_destroy_pending()) return;
  object()->set_position(next);
  face_target();
}

void enemy_bullet_mover::on_trigger_enter(const eng::Contact& c) {
  if (c.other && c.other->compare_tag(k_Player)) hit_player(c.other);
}

void enemy_bullet_mover::hit_player(eng::SceneObject* who) {
  if (hit_player_) return;  // once per pass, whether the step or the sweep saw it first
  hit_player_ = true;
  world().send_message(who, k_make_damage, on_boat ? k_boat_hit_damage : damage);
  if (is_rocket) {
    send_message(k_show_explosion);
    send_message(k_Active);
  }
}

void enemy_bullet_mover::reflect(eng::ClassBuilder<enemy_bullet_mover>& c) {
  c.field("target", &enemy_bullet_mover::target)
      .field("aimed", &enemy_bullet_mover::aimed)
      .field("damage", &enemy_bullet_mover::damage)
      .field("is_rocket", &enemy_bullet_mover::is_rocket)
      .field("on_boat", &enemy_bullet_mover::on_boat)
      .field("player", &enemy_bullet_mover::player);
}

ENG_REGISTER(enemy_bullet_mover);
