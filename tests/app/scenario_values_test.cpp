// Scenario get / expect steps reading one element of a list value.
#include <gtest/gtest.h>

#include <sstream>

#include "app/scenario.h"
#include "platform/world.h"

namespace {

TEST(ScenarioValues, IndexPicksOneElementOfAListAndMinMaxBoundIt) {
  eng::World w;
  w.create_object("box")->set_position({1, 2.5f, 3});
  std::ostringstream out;
  EXPECT_EQ(app::run_scenario_text(w, R"([
    {"do": "get", "path": "box", "field": "position", "index": 1},
    {"do": "expect", "path": "box", "field": "position", "index": 1, "min": 2, "max": 3},
    {"do": "expect", "path": "box", "field": "position", "index": 2, "equals": 3}])", out),
            0);
  EXPECT_NE(out.str().find(R"({"get":"box.position","value":2.5})"), std::string::npos) << out.str();
  // Outside the bounds, or past the end of the list, the step fails.
  EXPECT_EQ(app::run_scenario_text(w, R"([
    {"do": "expect", "path": "box", "field": "position", "index": 1, "max": 2},
    {"do": "expect", "path": "box", "field": "position", "index": 3, "equals": 0},
    {"do": "expect", "path": "box", "field": "name", "index": 0, "equals": "b"}])", out),
            3);
}

}  // namespace
