// Level design for the missions with vehicles: each has one flyer circuit for
// its helicopters, and every humvee drives from its start point toward the
// destination of the same index and stops where the player can hit it: a
// humvee firing from behind cover could not be shot back, and its mission
// could not be won.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "../mission/level_view.h"
#include "enemies/class_of_trans.h"
#include "enemies/humvee_controller.h"
#include "mission/enemy_spawner.h"
#include "platform/navigation.h"

namespace {

class_of_trans* points(eng::World& w, const char* tag) {
  eng::SceneObject* o = w.find_with_tag(tag);
  return o ? o->get_component<class_of_trans>() : nullptr;
}

// The middle of a humvee's hull, where the bot and a player aim.
eng::Vec3 hull_middle(eng::SceneObject* humvee) {
  auto* hull = humvee->get_component<eng::BoxCollider>();
  return humvee->transform_point(hull ? hull->center : eng::Vec3{});
}

}  // namespace

TEST(VehicleLevels, HelicoptersHaveOneCircuitAndEveryHumveeStopsInSightOfThePlayer) {
  int vehicle_levels = 0;
  // Levels on the same map, placed alike, with the player holding out at the
  // same spot play alike: drive each layout once.
  std::set<std::tuple<std::string, float, float, float>> driven;
  for (int level = 1; level <= leveltest::kLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    leveltest::LevelView view(level);
    ASSERT_TRUE(view.env);
    auto& g = view.g;
    auto* spawner = g->find_object_of_type<enemy_spawner>();
    ASSERT_TRUE(spawner);
    auto lvl = static_cast<size_t>(level);
    ASSERT_LT(lvl, spawner->number_of_helis.size());
    ASSERT_LT(lvl, spawner->number_of_humvees.size());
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
    if (humvees == 0) continue;

    eng::SceneObject* env = leveltest::root_of(view.env);
    if (!driven.insert({view.env->name(), view.eye.x, view.eye.z, env->local_euler_angles().y})
             .second)
      continue;
    class_of_trans* starts = points(*g, "humvee_spawn_pos");
    class_of_trans* ends = points(*g, "humvee_end_pos");
    ASSERT_TRUE(starts && ends);
    ASSERT_GT(starts->count(), 0);
    EXPECT_GE(ends->count(), starts->count()) << "every start point has its own destination";
    auto* nav = g->system<eng::Navigation>();
    ASSERT_TRUE(nav && nav->has_mesh());
    eng::PrefabRef tmpl = spawner->humvee_template;
    ASSERT_TRUE(tmpl);
    g->set_time_scale(1);
    for (int i = 0; i < starts->count() && i < ends->count(); ++i) {
      SCOPED_TRACE("start point " + std::to_string(i));
      eng::Vec3 to = ends->point(i)->position();
      eng::Vec3 corners[256];
      int n = nav->calculate_path(starts->point(i)->position(), to, corners, 256);
      ASSERT_GT(n, 0) << "the start point is off the navigation mesh";
      EXPECT_LT(eng::distance(corners[n - 1], to), 1.f) << "the destination cannot be reached";
      // Drive it in as the spawner does, told to stop as close as it ever
      // does; everywhere on the last stretch, where it may stop, the eye
      // must reach its hull.
      eng::SceneObject* car =
          g->instantiate(tmpl, starts->point(i)->position(), eng::Quat::identity());
      ASSERT_TRUE(car);
      g->send_message(car, eng::Name("set_spawn_id"), i);
      auto* drive = car->get_component<humvee_controller>();
      ASSERT_TRUE(drive);
      g.frames(1);
      drive->stopping_distance = humvee_controller::k_min_stop;
      std::string hidden;
      int seen = 0;
      for (int f = 0; f < 60 * 60 && drive->is_moving; ++f) {
        g.frames(1);
        if (eng::distance(car->position(), to) > humvee_controller::k_max_stop) continue;
        ++seen;
        std::string why = view.hidden(hull_middle(car), [&](eng::SceneObject* r) {
          return r == car || r->compare_tag("enemy_soldier") || r->compare_tag("Player");
        });
        if (!why.empty() && hidden.empty())
          hidden = why + " hides it " + std::to_string(eng::distance(car->position(), to)) +
                   " units short";
      }
      EXPECT_FALSE(drive->is_moving) << "it never arrived";
      EXPECT_GT(seen, 0);
      EXPECT_EQ(hidden, "");
      g->destroy(car);
      g.frames(1);
    }
  }
  EXPECT_GT(vehicle_levels, 0);
}
