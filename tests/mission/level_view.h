// The mission scene on one level as the player sees it from his post, for
// the level-design tests (sight lines to soldiers, escapes and vehicles).
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "../startup/game_test_world.h"
#include "mission/array_start_pos.h"
#include "mission/game_manager.h"
#include "platform/layers.h"
#include "platform/physics.h"
#include "platform/render/camera.h"
#include "weapons/player_move_assult.h"

namespace leveltest {

constexpr float kHeadHeight = 1.72f;  // a standing soldier's head above his feet
constexpr float kEyeHeight = 1.6f;    // the player's eye above the ground where he stands
constexpr int kLevels = 20;           // the campaign
constexpr float kMargin = 0.3f;       // how far a soldier's head must clear cover

inline eng::SceneObject* root_of(eng::SceneObject* o) {
  while (o && o->parent()) o = o->parent();
  return o;
}

// What stands between the eye and the point: empty when the ray gets there.
// Objects for which `passes(root)` holds do not block (soldiers standing for
// the point, the player himself, the vehicle aimed at).
template <class Passes>
std::string blocker(eng::World& w, eng::Vec3 eye, eng::Vec3 point, Passes passes) {
  auto* physics = w.system<eng::Physics>();
  eng::Vec3 d = point - eye;
  float dist = d.length();
  eng::RaycastHit hits[16];
  int n = physics->raycast_all(eye, d / dist, dist, ~eng::layer_bit(8), hits, 16);
  for (int i = 0; i < n; ++i) {
    eng::SceneObject* r = root_of(hits[i].object);
    if (!r || !passes(r)) return hits[i].object->path();
  }
  return {};
}

// Where the player holds out on `level` and which way his body faces there:
// the post, or on an assault level the forward post, where the run (played
// out here in a world of its own) leaves him. The look turns between the
// environment's yaw limits about that facing.
struct Post {
  eng::Vec3 eye{};
  float facing = 0;                     // yaw of the body, degrees
  float min_yaw = -360, max_yaw = 360;  // the look's limits about it
  bool assault = false;
};

inline Post post_of(int level) {
  Post p;
  gametest::GameWorld g;
  GameManager::level_no = level;
  if (!g->load_scene_now("assult_scene")) return p;
  g.frames(2);
  eng::SceneObject* player = g->find_with_tag("Player");
  auto* run = player ? player->get_component<Player_move_assult>() : nullptr;
  p.assault = run && run->start_moving;
  if (p.assault) {
    g->set_time_scale(1);
    for (int f = 0; f < 60 * 30 && run->start_moving; ++f) g.frames(1);
  }
  if (eng::Camera* cam = eng::Camera::main(*g)) p.eye = cam->object()->position();
  if (player) {
    eng::Vec3 f = player->forward();
    p.facing = std::atan2(f.x, f.z) * eng::kRad2Deg;
  }
  eng::SceneObject* env = g->find_with_tag("env");
  if (auto* limits = env ? env->get_component<array_start_pos>() : nullptr) {
    p.min_yaw = std::min(limits->rot_x_limits.x, limits->rot_x_limits.y);
    p.max_yaw = std::max(limits->rot_x_limits.x, limits->rot_x_limits.y);
  }
  return p;
}

// The mission scene on `level`, two frames in, with its environment and the
// player's post.
struct LevelView {
  gametest::GameWorld g;
  eng::SceneObject* env = nullptr;
  Post post;
  eng::Vec3 eye{};
  explicit LevelView(int level) : post(post_of(level)) {
    eye = post.eye;
    GameManager::level_no = level;
    if (!g->load_scene_now("assult_scene")) return;
    g.frames(2);
    env = g->find_with_tag("env");
  }
  ~LevelView() { GameManager::level_no = 0; }

  // Empty when the player can turn to face `point` (a few degrees inside
  // the look's limits), else why not.
  std::string out_of_reach(eng::Vec3 point) const {
    eng::Vec3 d = point - eye;
    float yaw = std::atan2(d.x, d.z) * eng::kRad2Deg - post.facing;
    while (yaw > 180) yaw -= 360;
    while (yaw < -180) yaw += 360;
    constexpr float kMargin = 3;
    if (yaw >= post.min_yaw + kMargin && yaw <= post.max_yaw - kMargin) return {};
    return "the look's limit (" + std::to_string(int(yaw)) + " degrees from the body's facing)";
  }
  // Empty when the player can turn to `point` and a ray from his eye gets
  // there; else what stops him.
  template <class Passes>
  std::string hidden(eng::Vec3 point, Passes passes) {
    std::string why = out_of_reach(point);
    return why.empty() ? blocker(*g, eye, point, passes) : why;
  }
  std::string hidden(eng::Vec3 point) {
    auto passes = [](eng::SceneObject* r) {
      return r->compare_tag("enemy_soldier") || r->compare_tag("Player");
    };
    // Not only the middle of the head: a shoulder's width either side too,
    // so a soldier who stands right at the edge of cover does not count as
    // in sight.
    eng::Vec3 d = point - eye;
    eng::Vec3 side = eng::Vec3{d.z, 0, -d.x};
    float n = side.length();
    if (n < 1e-4f) return hidden(point, passes);
    side = side * (kMargin / n);
    for (eng::Vec3 p : {point, point + side, point - side}) {
      std::string why = hidden(p, passes);
      if (!why.empty()) return why;
    }
    return {};
  }
};

}  // namespace leveltest
