// UI model: layout, hit testing, bindings, press-and-hold, sliders, fills.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

// Records what bound calls deliver.
class ui_probe : public eng::Behaviour {
 public:
  int calls = 0;
  int last_int = -1;
  float last_float = -1;
  std::string last_string;
  eng::Ref<eng::SceneObject> last_object;
  void hit() { ++calls; }
  void take_int(int v) { ++calls, last_int = v; }
  void take_float(float v) { ++calls, last_float = v; }
  void take_string(std::string v) { ++calls, last_string = std::move(v); }
  void take_object(eng::SceneObject* o) { ++calls, last_object = o; }
  static void reflect(eng::ClassBuilder<ui_probe>& c) {
    c.field("calls", &ui_probe::calls)
        .op("hit", &ui_probe::hit)
        .op("take_int", &ui_probe::take_int)
        .op("take_float", &ui_probe::take_float)
        .op("take_string", &ui_probe::take_string)
        .op("take_object", &ui_probe::take_object);
  }
};
ENG_REGISTER(ui_probe);

constexpr float kFrame = 1.f / 60.f;

struct UiFixture : ::testing::Test {
  eng::World w;
  eng::Input* in = nullptr;
  eng::UiSystem* ui = nullptr;
  void SetUp() override {
    eng::logging::set_stderr_enabled(false);
    eng::install_services(w, {});
    in = w.system<eng::Input>();
    ui = w.system<eng::UiSystem>();
    ASSERT_TRUE(in && ui);
  }
  void load(const std::string& objects_json) {
    ASSERT_TRUE(w.add_scene_from_text("{\"objects\": " + objects_json + "}", "ui_test"));
  }
  eng::SceneObject* obj(const char* path) { return w.find(path); }
  eng::Vec2 centre(const char* path) {
    eng::Vec2 c[4];
    EXPECT_TRUE(ui->screen_corners(obj(path), c)) << path;
    return (c[0] + c[2]) * 0.5f;
  }
  void tap(eng::Vec2 at) {
    in->feed_touch(0, eng::TouchPhase::began, at);
    w.step(kFrame);
    in->feed_touch(0, eng::TouchPhase::ended, at);
    w.step(kFrame);
  }
};

const char* kButtons = R"([
  {"name": "hud", "components": [{"type": "ui_probe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "panel", "active": true, "children": [
      {"name": "int_btn", "components": [
        {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0],
         "anchored_position": [100, 100], "size": [200, 100]},
        {"type": "Image"},
        {"type": "Button", "on_click": {"target": {"ref": "hud"}, "component": "ui_probe",
                                        "operation": "take_int", "arg": 7}}]},
      {"name": "float_btn", "components": [
        {"type": "RectTransform", "anchored_position": [0, 0], "size": [100, 100]},
        {"type": "Image"},
        {"type": "Button", "on_click": [
          {"target": {"ref": "hud"}, "component": "ui_probe", "operation": "take_float", "arg": 2.5},
          {"target": {"ref": "hud"}, "component": "ui_probe", "operation": "take_string", "arg": "yes"},
          {"target": {"ref": "hud"}, "component": "ui_probe", "operation": "take_object",
           "arg": {"ref": "Canvas/panel"}}]}]}]}]}
])";

TEST_F(UiFixture, ReferenceCanvasPlacesByAnchorsAndScalesToTheScreen) {
  load(kButtons);
  eng::Vec2 c[4];
  ASSERT_TRUE(ui->screen_corners(obj("Canvas/panel/int_btn"), c));
  EXPECT_FLOAT_EQ(c[0].x, 100);
  EXPECT_FLOAT_EQ(c[0].y, 100);
  EXPECT_FLOAT_EQ(c[2].x, 300);
  EXPECT_FLOAT_EQ(c[2].y, 200);
  // Twice the reference size: everything doubles, the centre stays centred.
  in->set_screen_size(2560, 1600);
  ASSERT_TRUE(ui->screen_corners(obj("Canvas/panel/int_btn"), c));
  EXPECT_FLOAT_EQ(c[0].x, 200);
  EXPECT_FLOAT_EQ(c[2].y, 400);
  eng::Vec2 m = centre("Canvas/panel/float_btn");
  EXPECT_FLOAT_EQ(m.x, 1280);
  EXPECT_FLOAT_EQ(m.y, 800);
}

TEST_F(UiFixture, ButtonBindingsDeliverTheirArguments) {
  load(kButtons);
  auto* probe = obj("hud")->get_component<ui_probe>();
  tap(centre("Canvas/panel/int_btn"));
  EXPECT_EQ(probe->calls, 1);
  EXPECT_EQ(probe->last_int, 7);
  tap(centre("Canvas/panel/float_btn"));
  EXPECT_EQ(probe->calls, 4);
  EXPECT_FLOAT_EQ(probe->last_float, 2.5f);
  EXPECT_EQ(probe->last_string, "yes");
  EXPECT_EQ(probe->last_object.get(), obj("Canvas/panel"));
}

TEST_F(UiFixture, HiddenParentBlocksClicksOnItsChildren) {
  load(kButtons);
  auto* probe = obj("hud")->get_component<ui_probe>();
  eng::Vec2 at = centre("Canvas/panel/int_btn");
  obj("Canvas/panel")->set_active(false);
  tap(at);
  EXPECT_EQ(probe->calls, 0);
  EXPECT_EQ(ui->hit_test(w, at), nullptr);
  obj("Canvas/panel")->set_active(true);
  tap(at);
  EXPECT_EQ(probe->calls, 1);
}

}  // namespace
