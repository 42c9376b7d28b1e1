// The floating health bar and the close-range attack cut-in.
#include <gtest/gtest.h>

#include "enemies/auto_blocker_tag.h"
#include "enemies/enemy_effect_controller.h"
#include "enemies/health_bar_controller.h"
#include "platform/log.h"

namespace {

// One bar takes every health value in turn, so each result must follow from the health passed in
// and not from the scale left by the case before: 250 has to refill a bar that -40 just emptied.
TEST(HealthBar, ForegroundShrinksTowardTheLeftEnd) {
  eng::World w;
  auto* bar = w.create_object("bar")->add_component<health_bar_controller>();
  eng::SceneObject* fg = w.create_object("fg", bar->object());
  bar->fg_object = fg;
  struct Case {
    int health;
    float scale, x;
  };
  // Scale is health / 100 held to 0..1, and x is (scale - 1) * 1.5, which keeps the left end still
  // while the bar shrinks about its centre. Health 50 gives scale 0.5 and x = -0.5 * 1.5 = -0.75;
  // -40 ends up like 0, and 250 like 100.
  for (Case c : {Case{100, 1, 0}, Case{50, 0.5f, -0.75f}, Case{0, 0, -1.5f}, Case{-40, 0, -1.5f}, Case{250, 1, 0}}) {
    bar->change_health(c.health);
    EXPECT_FLOAT_EQ(fg->local_scale().x, c.scale) << c.health;
    EXPECT_FLOAT_EQ(fg->local_scale().y, 1) << c.health;
    EXPECT_FLOAT_EQ(fg->local_position().x, c.x) << c.health;
  }
  bar->fg_object = nullptr;
  bar->change_health(10);  // no foreground: nothing to draw, no crash
}

// Records the cut-in's messages to the attacker and the player.
class cut_in_probe : public eng::Behaviour {
 public:
  int killing = 0, hidden = 0;
  void start_killing_player() { ++killing; }
  void hide_gun() { ++hidden; }
  // Messages find their method by these names, so the counters move only if the strings match the
  // ones sent.
  static void reflect(eng::ClassBuilder<cut_in_probe>& c) {
    c.op("start_killing_player", &cut_in_probe::start_killing_player).op("hide_gun", &cut_in_probe::hide_gun);
  }
};
ENG_REGISTER(cut_in_probe);

TEST(CutIn, SlowsTheGameFacesTheAttackerAndOrdersTheKillWhenTheFadeIsDone) {
  eng::World w;
  // The attacker's model sits 5 units to the side of its root, so facing the model and facing the
  // root are different directions. The probe is on the root alone.
  const char* scene = R"({"objects": [
    {"name": "player", "tag": "Player", "components": [{"type": "cut_in_probe"}]},
    {"name": "enemy", "position": [0, 0, 10], "components": [{"type": "cut_in_probe"}],
     "children": [{"name": "model", "position": [5, 0, 0]}]},
    {"name": "effects", "components": [{"type": "enemy_effect_controller", "fade_in_object": {"ref": "fade"}}]},
    {"name": "fade", "active": false, "components": [{"type": "Image"}, {"type": "fade_in_image", "duration": 0.5}]}
  ]})";
  ASSERT_TRUE(w.add_scene_from_text(scene, "cut-in"));
  w.step(1.f / 60.f);
  auto* fx = w.find("effects")->get_component<enemy_effect_controller>();
  eng::SceneObject* model = w.find("enemy/model");
  fx->start_the_effect(model);
  EXPECT_FLOAT_EQ(w.time_scale(), 0.2f);
  EXPECT_TRUE(w.find("fade")->active_self());
  // The model stands at (5, 0, 10). Facing the root at (0, 0, 10) instead would give a dot product
  // of about 0.894 and fail.
  eng::Vec3 to_attacker = (model->position() - w.find("player")->position()).normalized();
  EXPECT_GT(eng::dot(w.find("player")->forward(), to_attacker), 0.999f);

  auto* enemy = w.find("enemy")->get_component<cut_in_probe>();
  auto* player = w.find("player")->get_component<cut_in_probe>();
  // 20 steps are 0.33 s of the 0.5 s fade, so no kill yet; 40 steps are 0.67 s, past its end. At a
  // time scale of 0.2 those 40 steps would count as only 0.13 s.
  for (int i = 0; i < 20; ++i) w.step(1.f / 60.f);  // the fade runs in real time
  EXPECT_EQ(enemy->killing, 0);
  for (int i = 0; i < 20; ++i) w.step(1.f / 60.f);
  EXPECT_EQ(enemy->killing, 1);  // sent to the attacker's root object
  EXPECT_EQ(player->hidden, 1);
  EXPECT_FLOAT_EQ(w.time_scale(), 0.2f);  // left slowed for the kill animation
}

}  // namespace

namespace {

TEST(AutoBlocker, TagsUntaggedBoxAndMeshGeometryOfTheLevelOnly) {
  eng::World w;
  // Each child of "env" differs from "wall" in one respect: its tag, collider type, active state
  // or depth. "outside" has the right collider but is not under "env".
  const char* scene = R"({"objects": [
    {"name": "env", "tag": "env", "components": [{"type": "BoxCollider"}], "children": [
      {"name": "wall", "components": [{"type": "BoxCollider"}]},
      {"name": "named", "tag": "Untagged", "components": [{"type": "BoxCollider"}]},
      {"name": "wood", "tag": "wood", "components": [{"type": "BoxCollider"}]},
      {"name": "ball", "components": [{"type": "SphereCollider"}]},
      {"name": "hidden", "active": false, "components": [{"type": "BoxCollider"}]},
      {"name": "group", "children": [{"name": "deep", "components": [{"type": "BoxCollider"}]}]}]},
    {"name": "outside", "components": [{"type": "BoxCollider"}]},
    {"name": "tagger", "components": [{"type": "AutoBlockerTag"}]}
  ]})";
  ASSERT_TRUE(w.add_scene_from_text(scene, "level"));
  w.step(1.f / 60.f);
  auto tag = [&](const char* path) { return std::string(w.find(path, true)->tag().str()); };
  EXPECT_EQ(tag("env"), "env");
  EXPECT_EQ(tag("env/wall"), "blocker");
  // The literal tag "Untagged" counts as having no tag.
  EXPECT_EQ(tag("env/named"), "blocker");
  EXPECT_EQ(tag("env/wood"), "wood");
  EXPECT_EQ(tag("env/ball"), "");
  EXPECT_EQ(tag("env/hidden"), "");
  // The search passes through "group", which has no collider itself, to reach its child.
  EXPECT_EQ(tag("env/group/deep"), "blocker");
  EXPECT_EQ(tag("outside"), "");
}

TEST(AutoBlocker, WithoutALevelItSaysSo) {
  eng::World w;
  w.create_object("tagger")->add_component<AutoBlockerTag>();
  // Emptying the capture just before the step means the message found below was logged during that
  // step.
  eng::logging::clear_capture();
  w.step(1.f / 60.f);
  EXPECT_TRUE(eng::logging::captured_contains("Level Not Found"));
}

}  // namespace
