// Level design for the missions with vehicles: each has one flyer circuit for
// its helicopters, and every humvee can drive from its start point to the
// destination of the same index and is in sight of the post there (a humvee
// firing from behind cover could not be shot back).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../startup/game_test_world.h"
#include "enemies/class_of_trans.h"
#include "mission/enemy_spawner.h"
#include "mission/game_manager.h"
#include "platform/layers.h"
#include "platform/navigation.h"
#include "platform/physics.h"

namespace {

constexpr float kBodyHeight = 1.2f;  // the middle of a humvee's body above the road

class_of_trans* points(eng::World& w, const char* tag) {
  eng::SceneObject* o = w.find_with_tag(tag);
  return o ? o->get_component<class_of_trans>() : nullptr;
}

// The first thing between the eye and the point, or "" when the ray gets there.
std::string blocker(eng::World& w, eng::Vec3 eye, eng::Vec3 point) {
  eng::Vec3 d = point - eye;
  float dist = d.length();
  eng::RaycastHit hit;
  if (!w.system<eng::Physics>()->raycast(eye, d / dist, dist, ~eng::layer_bit(8), hit)) return {};
  return hit.object ? hit.object->path() : "?";
}

}  // namespace

TEST(VehicleLevels, HelicoptersHaveOneCircuitAndHumveesReachTheirPlacesInSight) {
  int vehicle_levels = 0;
  int levels = 1;  // read from the spawner's tables on the first pass
  for (int level = 1; level <= levels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    gametest::GameWorld g;
    GameManager::level_no = level;
    ASSERT_TRUE(g->load_scene_now("assult_scene"));
    g.frames(2);
    auto* spawner = g->find_object_of_type<enemy_spawner>();
    ASSERT_TRUE(spawner);
    auto lvl = static_cast<size_t>(level);
    ASSERT_LT(lvl, spawner->number_of_helis.size());
    ASSERT_LT(lvl, spawner->number_of_humvees.size());
    levels = static_cast<int>(spawner->number_of_helis.size()) - 1;
    int helis = spawner->number_of_helis[lvl], humvees = spawner->number_of_humvees[lvl];
    if (helis == 0 && humvees == 0) continue;
    ++vehicle_levels;

    if (helis > 0) {
      class_of_trans* starts = points(*g, "heli_spawn_pos");
      ASSERT_TRUE(starts);
      EXPECT_GT(starts->count(), 0);
      // Two containers would leave it to the search order which circuit a
      // helicopter flies (and which one the birds fly).
      std::vector<eng::SceneObject*> circuits;
      g->find_all_with_tag("heli_wandering_pos", circuits);
      ASSERT_EQ(circuits.size(), 1u);
      EXPECT_GE(circuits[0]->children().size(), 2u) << circuits[0]->path();
    }

    if (humvees > 0) {
      class_of_trans* starts = points(*g, "humvee_spawn_pos");
      class_of_trans* ends = points(*g, "humvee_end_pos");
      ASSERT_TRUE(starts && ends);
      ASSERT_GT(starts->count(), 0);
      EXPECT_GE(ends->count(), starts->count()) << "every start point has its own destination";
      auto* nav = g->system<eng::Navigation>();
      ASSERT_TRUE(nav && nav->has_mesh());
      eng::Vec3 eye = g->find_with_tag("env")->find_child("player_start")->position();
      for (int i = 0; i < starts->count() && i < ends->count(); ++i) {
        eng::Vec3 from = starts->point(i)->position(), to = ends->point(i)->position();
        eng::Vec3 corners[256];
        int n = nav->calculate_path(from, to, corners, 256);
        ASSERT_GT(n, 0) << "start point " << i << " is off the navigation mesh";
        EXPECT_LT(eng::distance(corners[n - 1], to), 1.f) << "destination " << i << " cannot be reached";
        EXPECT_EQ(blocker(*g, eye, to + eng::Vec3{0, kBodyHeight, 0}), "") << "destination " << i;
      }
    }
  }
  EXPECT_GT(vehicle_levels, 0);
  GameManager::level_no = 0;
}
