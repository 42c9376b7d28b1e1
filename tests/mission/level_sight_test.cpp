// Level design: every soldier of missions 1-3 can be seen (and so shot) from
// the player's post, and from mission 5 on, where soldiers run for the escape
// point, the end of that run can be seen too. A soldier that stands or runs
// where no line of sight reaches would make its mission impossible to win with
// a rifle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../startup/game_test_world.h"
#include "enemies/dest_positions.h"
#include "enemies/enemy_attacking_1.h"
#include "enemies/enemy_movement1.h"
#include "enemies/target_properties.h"
#include "enemies/this_position_points.h"
#include "mission/game_manager.h"
#include "mission/wave_manager.h"
#include "platform/layers.h"
#include "platform/physics.h"
#include "weapons/on_barrel_explode.h"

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

// The mission scene on `level`, two frames in: its environment and the eye of
// the player at the post (at the forward post on an assault level, where
// he stands once play is under way, when `forward_post`).
struct LevelView {
  gametest::GameWorld g;
  eng::SceneObject* env = nullptr;
  eng::Vec3 eye{};
  explicit LevelView(int level, bool forward_post = false) {
    GameManager::level_no = level;
    if (!g->load_scene_now("assult_scene")) return;
    g.frames(2);
    env = g->find_with_tag("env");
    eng::SceneObject* start = env ? env->find_child("player_start") : nullptr;
    if (!start) {
      env = nullptr;
      return;
    }
    eye = start->position();
    eng::SceneObject* post = env->find_child("assault_route/player_move_points/assault_point_1");
    if (forward_post && post) eye = post->position() + eng::Vec3{0, 1.6f, 0};
  }
  ~LevelView() { GameManager::level_no = 0; }
};

}  // namespace

TEST(LevelSight, EverySoldierPlaceCanBeSeenFromThePost) {
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    LevelView view(level);
    ASSERT_TRUE(view.env);
    auto& g = view.g;
    eng::SceneObject* env = view.env;
    eng::Vec3 eye = view.eye;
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
}

// The last stretch of an escape, as the runner comes in from the field, is in
// sight of the post (of the forward post on an assault level, where the
// player stands by then): the player gets a few seconds to stop him.
TEST(LevelSight, TheEndOfEveryEscapeRunCanBeSeen) {
  for (int level : {5, 6, 7, 8, 9}) {
    SCOPED_TRACE("level " + std::to_string(level));
    LevelView view(level, /*forward_post=*/true);
    ASSERT_TRUE(view.env);
    auto& g = view.g;
    eng::SceneObject* env = view.env;
    eng::Vec3 eye = view.eye;
    auto* waves = env->get_component<Wave_manager>();
    ASSERT_TRUE(waves && waves->escape_point);
    // The runners come from the spawn points, on average.
    eng::Vec3 field{};
    int n = 0;
    for (const auto& wave : waves->wave)
      for (const auto& p : wave->get_component<ThisPositionPoints>()->positionPoints) {
        field = field + p->position();
        ++n;
      }
    ASSERT_GT(n, 0);
    field = field / float(n);
    eng::Vec3 end = waves->escape_point->position();
    eng::Vec3 back = field - end;
    back.y = 0;
    back = back / back.length();
    for (float k = 0; k <= 12; k += 2) {
      eng::Vec3 at = end + back * k + eng::Vec3{0, kHeadHeight, 0};
      EXPECT_EQ(blocker(*g, eye, at), "") << k << " units before the escape point";
    }
  }
}

// A soldier fires from his firing points standing: from behind cover he
// stands up over it, from a pillar he steps out to its step-out point. Either
// way his head must then be in sight of the post, or he holds out there for
// his fifteen firing cycles where no shot can reach him.
TEST(LevelSight, SoldiersFiringFromTheirPointsCanBeSeen) {
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    LevelView view(level);
    ASSERT_TRUE(view.env);
    auto& g = view.g;
    eng::Vec3 eye = view.eye;
    eng::SceneObject* container = g->find_with_tag("dest_pos");
    ASSERT_TRUE(container);
    auto* points = container->get_component<dest_positions>();
    ASSERT_TRUE(points && !points->dest_pos.empty());
    for (const auto& p : points->dest_pos) {
      auto* props = p ? p->get_component<target_properties>() : nullptr;
      if (!props) continue;
      eng::SceneObject* stand = props->is_pillar ? props->pillar_new_destination.get() : p.get();
      ASSERT_TRUE(stand) << p->path();
      EXPECT_EQ(blocker(*g, eye, stand->position() + eng::Vec3{0, kHeadHeight, 0}), "")
          << stand->path();
    }
  }
}

// Each environment of the campaign has explosive barrels, each in sight of the
// post (a shot reaches the barrel itself first) and close enough to a firing
// point that the soldier taking cover there dies in its blast.
TEST(LevelSight, EveryBarrelCanBeShotAndGuardsAFiringPoint) {
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    LevelView view(level);
    ASSERT_TRUE(view.env);
    auto& g = view.g;
    std::vector<eng::SceneObject*> barrels;
    g->find_all_with_tag("explosion_barrel", barrels);
    EXPECT_FALSE(barrels.empty());
    auto* points = g->find_with_tag("dest_pos")->get_component<dest_positions>();
    ASSERT_TRUE(points);
    for (eng::SceneObject* b : barrels) {
      auto* blast = b->get_component<on_barrel_explode>();
      ASSERT_TRUE(blast) << b->path();
      eng::Vec3 middle = b->position() + eng::Vec3{0, 0.6f, 0};
      auto* physics = g->system<eng::Physics>();
      eng::Vec3 d = middle - view.eye;
      eng::RaycastHit hit;
      ASSERT_TRUE(
          physics->raycast(view.eye, d / d.length(), d.length() + 1, ~eng::layer_bit(8), hit))
          << b->path();
      EXPECT_EQ(hit.object, b) << b->path() << " is hidden by " << hit.object->path();
      float nearest = 1e9f;
      for (const auto& p : points->dest_pos)
        if (p) nearest = std::min(nearest, eng::distance(p->position(), b->position()));
      EXPECT_LT(nearest, blast->min_explode_distance) << b->path();
    }
  }
}
