// Level design: on every level of the campaign every soldier can be seen (and
// so shot) from where the player holds out (the post, or on an assault level
// the forward post he runs to), and from mission 5 on, where soldiers run for
// the escape point, the end of that run can be seen too. A soldier that stands
// or runs where no line of sight reaches would make its mission impossible to
// win with a rifle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "enemies/dest_positions.h"
#include "enemies/enemy_attacking_1.h"
#include "enemies/enemy_movement1.h"
#include "enemies/target_properties.h"
#include "enemies/this_position_points.h"
#include "level_view.h"
#include "mission/wave_manager.h"
#include "platform/layers.h"
#include "platform/physics.h"
#include "weapons/on_barrel_explode.h"

using leveltest::kHeadHeight;
using leveltest::LevelView;

TEST(LevelSight, EverySoldierPlaceCanBeSeenFromThePost) {
  for (int level = 1; level <= leveltest::kLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    LevelView view(level);
    ASSERT_TRUE(view.env);
    auto& g = view.g;
    eng::SceneObject* env = view.env;
    // Soldiers standing at their posts now: the guards, and on level 1 the
    // first wave (wave soldiers walk from level 2 on, wanderers always do).
    std::vector<eng::SceneObject*> soldiers;
    g->find_all_with_tag("enemy_soldier", soldiers);
    for (eng::SceneObject* s : soldiers) {
      EXPECT_EQ(s->parent(), nullptr) << s->path() << " must stand at the scene root";
      bool walks = s->get_component<enemy_movement1>() ||
                   (level > 1 && s->get_component<enemy_attacking_1>());
      if (!walks) {
        EXPECT_EQ(view.hidden(s->position() + eng::Vec3{0, kHeadHeight, 0}), "") << s->path();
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
          why = view.hidden(at->position() + eng::Vec3{0, kHeadHeight, 0});
          seen = seen || why.empty();
        }
        EXPECT_TRUE(seen) << p->path() << " is hidden by " << why;
      }
    }
  }
}

// A soldier told to escape runs straight for the escape point from wherever
// he is on his loop, at 3 units a second. Of the last 15 units of every such
// run (five seconds) no more than 3 are out of sight of where the player
// stands by then (a pole may hide him for a moment): the player gets time to
// stop the runner.
TEST(LevelSight, TheEndOfEveryEscapeRunCanBeSeen) {
  constexpr int kSeenRun = 15, kMayHide = 3;
  for (int level = 5; level <= leveltest::kLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    LevelView view(level);
    ASSERT_TRUE(view.env);
    auto* waves = view.env->get_component<Wave_manager>();
    ASSERT_TRUE(waves && waves->escape_point);
    eng::Vec3 end = waves->escape_point->position();
    for (const auto& wave : waves->wave)
      for (const auto& p : wave->get_component<ThisPositionPoints>()->positionPoints) {
        std::vector<eng::SceneObject*> loop = {p.get()};
        for (eng::SceneObject* c : p->children()) loop.push_back(c);
        for (eng::SceneObject* from : loop) {
          eng::Vec3 back = from->position() - end;
          back.y = 0;
          float run = back.length();
          back = back / run;
          int hidden = 0;
          std::string why;
          for (int k = 0; k <= kSeenRun && k <= run; ++k) {
            std::string w = view.hidden(end + back * float(k) + eng::Vec3{0, kHeadHeight, 0});
            if (w.empty()) continue;
            ++hidden;
            why = w;
          }
          EXPECT_LE(hidden, kMayHide) << "the run from " << from->path() << " is hidden by " << why;
        }
      }
  }
}

// A soldier fires from his firing points standing: from behind cover he
// stands up over it, from a pillar he steps out to its step-out point. Either
// way his head must then be in sight of the post, or he holds out there for
// his fifteen firing cycles where no shot can reach him.
TEST(LevelSight, SoldiersFiringFromTheirPointsCanBeSeen) {
  for (int level = 1; level <= leveltest::kLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    LevelView view(level);
    ASSERT_TRUE(view.env);
    auto& g = view.g;
    eng::SceneObject* container = g->find_with_tag("dest_pos");
    ASSERT_TRUE(container);
    auto* points = container->get_component<dest_positions>();
    ASSERT_TRUE(points && !points->dest_pos.empty());
    for (const auto& p : points->dest_pos) {
      auto* props = p ? p->get_component<target_properties>() : nullptr;
      if (!props) continue;
      eng::SceneObject* stand = props->is_pillar ? props->pillar_new_destination.get() : p.get();
      ASSERT_TRUE(stand) << p->path();
      EXPECT_EQ(view.hidden(stand->position() + eng::Vec3{0, kHeadHeight, 0}), "") << stand->path();
    }
  }
}

// Each environment of the campaign has explosive barrels, each in sight of the
// post (a shot reaches the barrel itself first) and close enough to a firing
// point that the soldier taking cover there dies in its blast.
TEST(LevelSight, EveryBarrelCanBeShotAndGuardsAFiringPoint) {
  for (int level = 1; level <= leveltest::kLevels; ++level) {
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
      EXPECT_EQ(view.out_of_reach(middle), "") << b->path();
      float nearest = 1e9f;
      for (const auto& p : points->dest_pos)
        if (p) nearest = std::min(nearest, eng::distance(p->position(), b->position()));
      EXPECT_LT(nearest, blast->min_explode_distance) << b->path();
    }
  }
}
