// Level design: every soldier of missions 1-3 can be seen (and so shot) from
// the player's post. A soldier that stands where no line of sight reaches
// would make its mission impossible to win with a rifle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../startup/game_test_world.h"
#include "enemies/enemy_attacking_1.h"
#include "enemies/enemy_movement1.h"
#include "enemies/this_position_points.h"
#include "mission/game_manager.h"
#include "mission/wave_manager.h"
#include "platform/layers.h"
#include "platform/physics.h"

namespace {

constexpr float kHeadHeight = 1.72f;  // a standing soldier's head above his feet

// What stands between the eye and the point: empty when the ray gets there
// (soldiers themselves do not block: the point stands for a soldier's head).
std::string blocker(eng::World& w, eng::Vec3 eye, eng::Vec3 point) {
  auto* physics = w.system<eng::Physics>();
  eng::Vec3 d = point - eye;
  float dist = d.length();
  eng::RaycastHit hits[16];
  int n = physics->raycast_all(eye, d / dist, dist, ~eng::layer_bit(8), hits, 16);
  for (int i = 0; i < n; ++i) {
    eng::SceneObject* o = hits[i].object;
    while (o && o->parent()) o = o->parent();
    if (!o || !(o->compare_tag("enemy_soldier") || o->compare_tag("Player")))
      return hits[i].object->path();
  }
  return {};
}

}  // namespace

TEST(LevelSight, EverySoldierPlaceCanBeSeenFromThePost) {
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    gametest::GameWorld g;
    GameManager::level_no = level;
    ASSERT_TRUE(g->load_scene_now("assult_scene"));
    g.frames(2);
    eng::SceneObject* env = g->find_with_tag("env");
    ASSERT_TRUE(env);
    eng::SceneObject* start = env->find_child("player_start");
    ASSERT_TRUE(start);
    eng::Vec3 eye = start->position();
    // Soldiers standing at their posts now: the guards, and on level 1 the
    // first wave (wave soldiers walk from level 2 on, wanderers always do).
    std::vector<eng::SceneObject*> soldiers;
    g->find_all_with_tag("enemy_soldier", soldiers);
    for (eng::SceneObject* s : soldiers) {
      EXPECT_EQ(s->parent(), nullptr) << s->path() << " must stand at the scene root";
      bool walks = s->get_component<enemy_movement1>() ||
                   (level > 1 && s->get_component<enemy_attacking_1>());
      if (!walks) {
        EXPECT_EQ(blocker(*g, eye, s->position() + eng::Vec3{0, kHeadHeight, 0}), "") << s->path();
      }
    }
    // Every wave soldier: on level 1 he stands where he is spawned; later he
    // walks the loop of his spawn point and its children, and must come into
    // sight somewhere on it.
    auto* waves = env->get_component<Wave_manager>();
    ASSERT_TRUE(waves);
    for (const auto& wave : waves->wave) {
      auto* points = wave ? wave->get_component<ThisPositionPoints>() : nullptr;
      ASSERT_TRUE(points);
      for (const auto& p : points->positionPoints) {
        std::vector<eng::SceneObject*> loop = {p.get()};
        if (level > 1)
          for (eng::SceneObject* c : p->children()) loop.push_back(c);
        bool seen = false;
        std::string why;
        for (eng::SceneObject* at : loop) {
          why = blocker(*g, eye, at->position() + eng::Vec3{0, kHeadHeight, 0});
          seen = seen || why.empty();
        }
        EXPECT_TRUE(seen) << p->path() << " is hidden by " << why;
      }
    }
  }
  GameManager::level_no = 0;
}
