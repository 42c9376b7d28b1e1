// On-screen markers: over a target in view, on the screen's edge toward one
// out of view, following the camera handed over, and gone with their target.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/log.h"
#include "platform/nav_markers.h"
#include "platform/render/camera.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

using namespace eng;

// A camera at the origin looking down +z (60 degrees of view), a second
// narrow one beside it, the markers' canvas, and two targets with markers.
constexpr const char* kScene = R"({"objects": [
  {"name": "eye", "tag": "MainCamera", "components": [{"type": "Camera", "field_of_view": 60}]},
  {"name": "scope", "components": [{"type": "Camera", "field_of_view": 10, "enabled": false}]},
  {"name": "markers", "tag": "nav_markers", "components": [{"type": "Canvas"}, {"type": "RectTransform"}]},
  {"name": "ahead", "position": [0, 0, 20], "components": [{"type": "NavMarker", "marker": "test_marker", "offset": [0, 0, 0]}]},
  {"name": "aside", "position": [1, 0, 20], "components": [{"type": "NavMarker", "marker": "test_marker",
     "offset": [0, 0, 0], "clamp_to_edge": false}]}
]})";

constexpr const char* kMarker = R"({"objects": [
  {"name": "test_marker", "components": [{"type": "RectTransform", "size": [32, 32]}, {"type": "Panel"}],
   "children": [{"name": "arrow", "components": [{"type": "RectTransform"}, {"type": "Panel"}]}]}]})";

struct Markers : ::testing::Test {
  World w;
  NavigationMarkers* nav = nullptr;
  void SetUp() override {
    logging::set_stderr_enabled(false);
    screen::set_size(1280, 800);
    install_services(w, {});
    nav = w.system<NavigationMarkers>();
    ASSERT_TRUE(w.add_prefab_from_text("test_marker", kMarker));
    ASSERT_TRUE(w.add_scene_from_text(kScene, "markers"));
    w.step(1.f / 60);
  }
  NavMarker* marker(const char* target) { return w.find(target)->get_component<NavMarker>(); }
  Vec2 pos(const char* target) {
    return marker(target)->shown()->get_component<RectTransform>()->anchored_position;
  }
};

TEST_F(Markers, AMarkerStandsOverItsTargetOrOnTheEdgeTowardIt) {
  ASSERT_TRUE(nav);
  ASSERT_TRUE(marker("ahead")->shown());
  EXPECT_EQ(marker("ahead")->shown()->parent(), w.find("markers"));
  // Straight ahead: the middle of the 1280 x 800 canvas, no arrow.
  EXPECT_NEAR(pos("ahead").x, 640, 0.5f);
  EXPECT_NEAR(pos("ahead").y, 400, 0.5f);
  EXPECT_FALSE(marker("ahead")->on_edge());
  EXPECT_FALSE(marker("ahead")->shown()->find_child("arrow")->active_self());
  // To the right, as the camera projects it.
  Vec3 v = Camera::main(w)->world_to_viewport_point({1, 0, 20});
  EXPECT_NEAR(pos("aside").x, v.x * 1280, 0.5f);

  struct Case {
    Vec3 at;
    Vec2 expected;  // on the edge, 64 units in
  };
  const Case cases[] = {
      {{200, 0, 20}, {1216, 400}},  // far to the right
      {{-200, 0, 20}, {64, 400}},   // far to the left
      {{0, 0, -20}, {640, 64}},     // straight behind: the bottom edge
      {{-20, 0, -20}, {64, 400}},   // behind on the left: the left edge, not the right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << " " << c.at.z);
    w.find("ahead")->set_position(c.at);
    w.step(1.f / 60);
    EXPECT_TRUE(marker("ahead")->on_edge());
    EXPECT_NEAR(pos("ahead").x, c.expected.x, 0.5f);
    EXPECT_NEAR(pos("ahead").y, c.expected.y, 0.5f);
    SceneObject* arrow = marker("ahead")->shown()->find_child("arrow");
    EXPECT_TRUE(arrow->active_self());
  }
  // One that is not clamped hides out of view instead.
  w.find("aside")->set_position({200, 0, 20});
  w.step(1.f / 60);
  EXPECT_FALSE(marker("aside")->shown()->active_self());
}

TEST_F(Markers, TheHandedOverCameraPlacesThemAndTheyGoWithTheirTarget) {
  // Through the narrow scope the same target sits much further out.
  auto* scope = w.find("scope")->get_component<Camera>();
  scope->set_enabled(true);
  nav->set_player_camera(scope);
  w.step(1.f / 60);
  float through_scope = pos("aside").x;
  nav->set_player_camera(Camera::main(w));
  w.step(1.f / 60);
  EXPECT_GT(through_scope, pos("aside").x + 100);

  SceneObject* shown = marker("ahead")->shown();
  marker("ahead")->set_enabled(false);
  w.step(1.f / 60);
  EXPECT_EQ(marker("ahead")->shown(), nullptr);
  EXPECT_FALSE(w.find("markers/test_marker") && w.find("markers/test_marker") == shown);
  marker("ahead")->set_enabled(true);
  w.step(1.f / 60);
  EXPECT_TRUE(marker("ahead")->shown());

  w.destroy(w.find("aside"));
  w.step(1.f / 60);
  w.step(1.f / 60);
  EXPECT_EQ(nav->count(), 1u);
  EXPECT_EQ(w.find("markers")->child_count(), 1u);
}

TEST(MarkersWithoutCanvas, ALogLineAndNothingShown) {
  World w;
  logging::set_stderr_enabled(false);
  logging::clear_capture();
  install_services(w, {});
  ASSERT_TRUE(w.add_prefab_from_text("test_marker", kMarker));
  ASSERT_TRUE(w.add_scene_from_text(R"({"objects": [
    {"name": "eye", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "t", "position": [0, 0, 9], "components": [{"type": "NavMarker", "marker": "test_marker"}]}]})",
                                    "no canvas"));
  w.step(1.f / 60);
  w.step(1.f / 60);
  EXPECT_EQ(w.find("t")->get_component<NavMarker>()->shown(), nullptr);
  EXPECT_TRUE(logging::captured_contains("MARKERS: no canvas tagged \"nav_markers\""));
}

}  // namespace
