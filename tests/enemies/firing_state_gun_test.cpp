// The gun a soldier's firing clip fires: one bullet on the frame the clip's
// "fire" event comes round, and none where the soldier may not shoot.
#include <gtest/gtest.h>

#include "enemies/firing_state_gun.h"
#include "platform/animation.h"
#include "soldier_fixture.h"

using soldiertest::Field;

namespace {

// "aim" fires at 0.4 s of every 1 s loop; "walk" sends the same event but is
// no firing state.
const char* kController = R"({
  "parameters": [{"name": "walking", "type": "bool"}],
  "states": [
    {"name": "aim", "tag": "firing_stand_tag", "length": 1, "loop": true,
     "events": [{"time": 0.4, "op": "fire"}]},
    {"name": "walk", "tag": "walk_tag", "length": 1, "loop": true,
     "events": [{"time": 0.4, "op": "fire"}]}],
  "transitions": [
    {"from": "aim", "to": "walk", "conditions": [{"parameter": "walking", "mode": "if"}]}]})";

struct GunField : Field {
  firing_state_gun* gun = nullptr;
  eng::Animator* anim = nullptr;
  GunField() {
    load(R"(, {"name": "s", "tag": "enemy_soldier", "components": [
      {"type": "Animator"}, {"type": "firing_state_gun", "bullet": "test_bullet"}]})");
    anim = find<eng::Animator>("s");
    gun = find<firing_state_gun>("s");
    anim->controller = eng::parse_animator_controller(kController, "aim_and_walk");
  }
};

TEST(FiringStateGun, FiresOnTheFrameOfTheClipsEventOncePerLoop) {
  GunField f;
  ASSERT_TRUE(f.gun && f.anim);
  std::vector<float> fired_at;  // the state's normalised time on each shot's frame
  for (int i = 0; i < 150; ++i) {
    int before = f.gun->bullet_count;
    f.frames(1);
    if (f.gun->bullet_count != before) fired_at.push_back(f.anim->current_state_info().normalized_time);
  }
  ASSERT_EQ(fired_at.size(), 3u) << "2.5 s: loops at 0.4, 1.4 and 2.4";
  for (size_t k = 0; k < fired_at.size(); ++k)
    EXPECT_NEAR(fired_at[k], 0.4f + float(k), 1.f / 60.f) << "shot " << k;
}

TEST(FiringStateGun, HoldsFireOutsideFiringStatesAndWhenTheSoldierMayNotAct) {
  struct Case {
    const char* what;
    void (*set)(GunField&);
    void (*undo)(GunField&);
  } cases[] = {
      {"a state without the firing tag", [](GunField& f) { f.anim->set_bool("walking", true); },
       [](GunField&) {}},
      {"a golden bullet", [](GunField&) { golden_effect_controller::is_golden_bullet = true; },
       [](GunField&) { golden_effect_controller::is_golden_bullet = false; }},
      {"the game over", [](GunField&) { GameManager::game_over = true; },
       [](GunField&) { GameManager::game_over = false; }},
  };
  for (const Case& c : cases) {
    GunField f;
    c.set(f);
    f.seconds(2.5f);
    EXPECT_EQ(f.gun->bullet_count, 0) << c.what;
    c.undo(f);
  }
}

}  // namespace
