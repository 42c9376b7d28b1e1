// Point-list holders read from level data: routes by spawn id and spawn points.
#include <gtest/gtest.h>

#include "enemies/array_class_of_trans.h"
#include "enemies/this_position_points.h"
#include "platform/log.h"

namespace {

// One level text feeds the single test: three marker objects, two routes that list them, a tagged
// container that lists the routes, and a wave object with a list of its own. The lookup has two
// steps, spawn id to route and then index to point, and each marker's x value or name tells which
// one came back. Both steps are also tried with an index outside the list.
const char* k_level = R"({"objects": [
  {"name": "a", "position": [1, 0, 0]},
  {"name": "b", "position": [2, 0, 0]},
  {"name": "c", "position": [3, 0, 0]},
  {"name": "route0", "components": [{"type": "class_of_trans", "trasn": [{"ref": "a"}, {"ref": "b"}]}]},
  {"name": "route1", "components": [{"type": "class_of_trans", "trasn": [{"ref": "c"}]}]},
  {"name": "dest_wand", "tag": "dest_wand", "components": [
    {"type": "array_class_of_trans", "class_of_trans_array": [{"ref": "route0"}, {"ref": "route1"}]}]},
  {"name": "wave", "components": [{"type": "ThisPositionPoints", "positionPoints": [{"ref": "c"}, {"ref": "a"}]}]}
]})";

TEST(PointLists, RoutesAreLookedUpBySpawnIdAndKeepTheirOrder) {
  eng::World w;
  ASSERT_TRUE(w.add_scene_from_text(k_level, "level"));
  auto* routes = w.find_with_tag(eng::Name("dest_wand"))->get_component<array_class_of_trans>();
  ASSERT_NE(routes, nullptr);
  class_of_trans* r0 = routes->route(0);
  ASSERT_NE(r0, nullptr);
  ASSERT_EQ(r0->count(), 2);
  EXPECT_FLOAT_EQ(r0->point(0)->position().x, 1);
  EXPECT_FLOAT_EQ(r0->point(1)->position().x, 2);
  // The route has two points, so index 2 is the first one past the end; it gives null.
  EXPECT_EQ(r0->point(2), nullptr);
  EXPECT_EQ(routes->route(1)->point(0)->name(), "c");

  // No route for a missing spawn id (or none, -1): null and a debug line, no crash.
  eng::logging::clear_capture();
  EXPECT_EQ(routes->route(2), nullptr);
  EXPECT_EQ(routes->route(-1), nullptr);
  EXPECT_TRUE(eng::logging::captured_contains("no route for spawn id 2"));

  // The wave lists c before a, against the order of the objects in the level, so finding c first
  // shows that the written order is kept.
  auto* wave = w.find("wave")->get_component<ThisPositionPoints>();
  ASSERT_EQ(wave->positionPoints.size(), 2u);
  EXPECT_EQ(wave->positionPoints[0]->name(), "c");
}

}  // namespace
