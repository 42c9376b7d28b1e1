// Scenario steps: get / expect reading one element of a list value, the
// sounds of a source, destroying all of a tag but one, and aiming a camera.
#include <gtest/gtest.h>

#include <sstream>

#include "app/scenario.h"
#include "platform/audio.h"
#include "platform/services.h"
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

TEST(ScenarioValues, SoundsListTheClipsASourceSoundsAndContainsTestsThem) {
  eng::World w;
  eng::install_services(w, {});
  eng::SceneObject* radio = w.create_object("radio");
  auto* src = radio->add_component<eng::AudioSource>();
  w.create_object("mute_box");
  src->play_one_shot(eng::make_clip("line_a", std::vector<float>(4410, 0.1f), 44100));
  src->play_one_shot(eng::make_clip("line_b", std::vector<float>(4410, 0.1f), 44100));
  std::ostringstream out;
  EXPECT_EQ(app::run_scenario_text(w, R"([
    {"do": "expect", "path": "radio", "field": "sounds", "equals": ["line_a", "line_b"]},
    {"do": "expect", "path": "radio", "field": "sounds", "contains": "line_b"},
    {"do": "expect", "path": "radio", "field": "sounds", "contains": ["other", "line_a"]},
    {"do": "expect", "path": "radio", "field": "sounds", "not_contains": ["other", "more"]},
    {"do": "expect", "path": "mute_box", "field": "sounds", "equals": []}])", out),
            0)
      << out.str();
  // A clip not sounding, one that is when it must not be, and a value that is no list.
  EXPECT_EQ(app::run_scenario_text(w, R"([
    {"do": "expect", "path": "radio", "field": "sounds", "contains": "other"},
    {"do": "expect", "path": "radio", "field": "sounds", "not_contains": "line_a"},
    {"do": "expect", "path": "radio", "field": "name", "contains": "radio"},
    {"do": "step", "seconds": 0.2},
    {"do": "expect", "path": "radio", "field": "sounds", "contains": "line_a"}])", out),
            4);
}

TEST(ScenarioSteps, DestroyAllButOneAndLookAtAimUprightAtTheTarget) {
  eng::World w;
  eng::SceneObject* keep = nullptr;
  for (const char* n : {"a", "b", "c"}) {
    eng::SceneObject* o = w.create_object(n);
    o->set_tag(eng::Name("enemy"));
    if (*n == 'b') keep = o;
  }
  keep->set_position({10, 0, 10});
  eng::SceneObject* cam = w.create_object("player");
  w.create_object("main_camera")->set_parent(cam);
  cam->set_position({0, 2, 0});
  std::ostringstream out;
  EXPECT_EQ(app::run_scenario_text(w, R"([
    {"do": "destroy", "tag": "enemy", "all": true, "keep": "b"},
    {"do": "step", "frames": 1},
    {"do": "expect", "what": "count_with_tag", "tag": "enemy", "equals": 1},
    {"do": "expect", "path": "b", "field": "exists", "equals": true},
    {"do": "look_at", "path": "b", "offset": [0, 2, 0]}])", out),
            0)
      << out.str();
  eng::Vec3 f = w.find("player/main_camera", true)->forward();
  EXPECT_NEAR(f.x, 0.7071f, 1e-3f);
  EXPECT_NEAR(f.y, 0.f, 1e-3f);
  EXPECT_NEAR(f.z, 0.7071f, 1e-3f);
  // A keep path that is not there, and a target where the camera stands.
  EXPECT_EQ(app::run_scenario_text(w, R"([
    {"do": "destroy", "tag": "enemy", "all": true, "keep": "nobody"},
    {"do": "look_at", "path": "player", "offset": [0, 0, 0]}])", out),
            2);
}

}  // namespace
