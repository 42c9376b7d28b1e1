// Helicopter health and death: the damage threshold, the death counted once,
// carried soldiers, the break-up, the retag, the parent, the tutorial
// helicopter; and the game's own helicopter template under an air strike.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "enemies/enemy_weapon_controller.h"
#include "enemies/heli_controller_1.h"
#include "enemies/heli_movement.h"
#include "mission/game_manager.h"
#include "platform/destructible.h"
#include "platform/layers.h"
#include "platform/physics.h"
#include "soldier_fixture.h"

namespace {

const eng::Name k_damage_is{"damage_is"};
const eng::Name k_Enemy{"Enemy"};

// Stands in for carried soldiers, the voice player and the tutorial. What
// they hear is kept outside them: a message sent outside a frame removes the
// helicopter (and its riders) as soon as it has been delivered.
class heli_listener : public eng::Behaviour {
 public:
  static std::vector<std::string> heard;  // "object op [amount]"
  void damage_is(float d) { heard.push_back(object()->name() + " damage_is " + std::to_string(static_cast<int>(d))); }
  void building_blast_sound() { heard.push_back(object()->name() + " building_blast_sound"); }
  void complete_tut() { heard.push_back(object()->name() + " complete_tut"); }
  static void reflect(eng::ClassBuilder<heli_listener>& c) {
    c.op("damage_is", &heli_listener::damage_is)
        .op("building_blast_sound", &heli_listener::building_blast_sound)
        .op("complete_tut", &heli_listener::complete_tut);
  }
};
std::vector<std::string> heli_listener::heard;
ENG_REGISTER(heli_listener);

// Two killing blows inside one frame, then a look at the helicopter's tag.
class heli_double_tap : public eng::Behaviour {
 public:
  static std::string tag_after;
  void update() override {
    if (eng::SceneObject* h = world().find("heli")) {
      world().send_message(h, k_damage_is, 1200.f);
      world().send_message(h, k_damage_is, 1200.f);
      tag_after = std::string(h->tag().str());
    }
    set_enabled(false);
  }
  static void reflect(eng::ClassBuilder<heli_double_tap>&) {}
};
std::string heli_double_tap::tag_after;
ENG_REGISTER(heli_double_tap);

// A helicopter with two carried soldiers and a body that breaks at any blow.
const char* kHeli = R"(,
  {"name": "voice", "tag": "interactive_sound", "components": [{"type": "heli_listener"}]},
  {"name": "heli", "tag": "Enemy", "position": [0, 20, 0], "components": [
    {"type": "heli_controller", "enemy_in_tower": [{"ref": "heli/rider_a"}, {"ref": "heli/rider_b"}]},
    {"type": "Destructible", "hit_points": 1, "piece_life": 0}],
   "children": [
    {"name": "hull", "scale": [2, 2, 5], "components": [{"type": "MeshRenderer", "mesh": "box"}]},
    {"name": "rider_a", "components": [{"type": "heli_listener"}]},
    {"name": "rider_b", "components": [{"type": "heli_listener"}]}]})";

struct Heli : soldiertest::Field {
  using Heard = std::vector<std::string>;
  Heli() {
    heli_listener::heard.clear();
    GameManager::heli_destroyed = 0;
    GameManager::soldier_killed = 0;
  }
  heli_controller* heli() { return find<heli_controller>("heli"); }
  void air_strike() {
    std::vector<eng::SceneObject*> targets;
    w.find_all_with_tag(k_Enemy, targets);
    for (eng::SceneObject* t : targets) w.send_message(t, k_damage_is, 4000.f);
  }
  long heard(const std::string& what) {
    return std::count(heli_listener::heard.begin(), heli_listener::heard.end(), what);
  }
};

TEST(HeliController, DiesOnlyBelowZeroAndCountsWholeNumbers) {
  Heli f;
  f.load(kHeli);
  heli_controller* h = f.heli();
  ASSERT_NE(h, nullptr);
  for (int i = 0; i < 9; ++i) f.w.send_message(h->object(), k_damage_is, 100.f);
  EXPECT_EQ(h->total_health, 99);
  f.w.send_message(h->object(), k_damage_is, 99.9f);  // counts 99: exactly 0 still flies
  EXPECT_EQ(h->total_health, 0);
  EXPECT_FALSE(h->is_destroyed);
  EXPECT_EQ(GameManager::heli_destroyed, 0);
  f.w.send_message(h->object(), k_damage_is, 1.f);
  EXPECT_EQ(GameManager::heli_destroyed, 1);
}

TEST(HeliController, DeathPassesTheBlowOnAndBreaksItApart) {
  Heli f;
  f.load(kHeli);
  eng::SceneObject* heli_obj = f.heli()->object();
  f.w.destroy(f.w.find("heli/rider_b", true));  // already gone when the blow lands
  f.frames(1);
  eng::Ref<eng::SceneObject> heli_ref{heli_obj};
  f.w.send_message(heli_obj, k_damage_is, 1200.f);
  EXPECT_EQ(heli_listener::heard, (Heli::Heard{"rider_a damage_is 1200", "voice building_blast_sound"}));
  EXPECT_EQ(GameManager::heli_destroyed, 1);
  EXPECT_FALSE(heli_ref);  // the whole helicopter is removed...
  eng::SceneObject* debris = f.w.find("heli (broken)", true);
  ASSERT_NE(debris, nullptr);  // ...and its hull lies loose in its place
  ASSERT_EQ(debris->child_count(), 1u);
  EXPECT_EQ(debris->child(0)->name(), "hull");
  EXPECT_EQ(f.w.count_with_tag(k_Enemy), 0u);
}

// In a frame the helicopter lingers until the frame ends: untagged, and deaf
// to more damage.
TEST(HeliController, MoreDamageInTheSameFrameIsIgnored) {
  Heli f;
  f.load(kHeli + std::string(R"(, {"name": "gunner", "components": [{"type": "heli_double_tap"}]})"));
  f.frames(1);
  EXPECT_EQ(GameManager::heli_destroyed, 1);
  EXPECT_EQ(heli_double_tap::tag_after, "Untagged");
  EXPECT_EQ(f.heard("rider_a damage_is 1200"), 1);
  EXPECT_EQ(f.heard("voice building_blast_sound"), 1);
  EXPECT_EQ(f.w.find("heli", true), nullptr);
}

TEST(HeliController, AirStrikeDownsAFullHelicopterAndThenFindsNoTarget) {
  Heli f;
  f.load(kHeli);
  f.air_strike();
  EXPECT_EQ(GameManager::heli_destroyed, 1);
  EXPECT_EQ(f.w.count_with_tag(k_Enemy), 0u);
  f.air_strike();  // the second strike has nothing tagged "Enemy" to hit
  EXPECT_EQ(heli_listener::heard,
            (Heli::Heard{"rider_a damage_is 4000", "rider_b damage_is 4000", "voice building_blast_sound"}));
}

TEST(HeliController, AHelicopterUnderAParentTakesTheParentWithIt) {
  Heli f;
  f.load(R"(,
    {"name": "carrier", "children": [
      {"name": "heli", "tag": "Enemy", "components": [{"type": "heli_controller", "total_health": 10},
                                                      {"type": "Destructible", "hit_points": 1}]}]})");
  f.w.send_message(f.w.find("carrier/heli", true), k_damage_is, 11.f);
  f.frames(1);
  EXPECT_EQ(f.w.find("carrier", true), nullptr);
  EXPECT_EQ(GameManager::heli_destroyed, 1);
}

// Bad templates: no breakable body, or one that asks for more than the blow.
TEST(HeliController, TemplatesThatCannotBreakAreStillRemoved) {
  for (const char* body : {"", R"(, {"type": "Destructible", "hit_points": 100000})"}) {
    Heli f;
    f.load(std::string(R"(, {"name": "heli", "tag": "Enemy", "components": [{"type": "heli_controller"})") +
           body + "]}");
    f.w.send_message(f.w.find("heli", true), k_damage_is, 1000.f);
    f.frames(1);
    EXPECT_EQ(f.w.find("heli", true), nullptr) << body;
    EXPECT_EQ(GameManager::heli_destroyed, 1);
  }
}

// The tutorial helicopter: its gun fires from the start; shot down in the
// rocket lesson it ends the tutorial, and only then.
const char* kTutorialHeli = R"(,
  {"name": "lesson", "tag": "tutorial", "components": [{"type": "heli_listener"}]},
  {"name": "points", "tag": "heli_wandering_pos"},
  {"name": "heli", "tag": "Enemy", "position": [0, 20, 400], "components": [
    {"type": "heli_controller_1", "weapon": {"ref": "heli/gun"}, "wandering_points_to_destroy": {"ref": "points"}},
    {"type": "Destructible", "hit_points": 1}],
   "children": [{"name": "gun", "components": [{"type": "enemy_weapon_controller", "min_distance": 10}]}]})";

TEST(HeliController1, GunFiresAtOnceAndTheLessonEndsOnlyWhenShotDown) {
  struct Case {
    int tut;
    bool shot_down;
    int completions;
  };
  for (Case c : {Case{5, true, 1}, Case{4, true, 0}, Case{5, false, 0}}) {
    Heli f;
    f.w.settings().set_int("tut", c.tut);
    f.load(kTutorialHeli);
    f.frames(1);
    EXPECT_TRUE(f.find<enemy_weapon_controller>("heli/gun")->can_fire);  // 400 units away
    eng::Ref<eng::SceneObject> points = f.w.find("points", true);
    if (c.shot_down) {
      // Outside a frame the removal happens as the message returns.
      f.w.send_message(f.w.find("heli", true), k_damage_is, 5000.f);
      EXPECT_TRUE(!points || points->is_destroy_pending());
    } else {
      f.w.destroy(f.w.find("heli", true));  // taken away alive, as when the mission is left
    }
    f.frames(1);
    EXPECT_EQ(f.w.find("heli", true), nullptr);
    EXPECT_EQ(f.heard("lesson complete_tut"), c.completions) << c.tut << " " << c.shot_down;
  }
}

TEST(HeliController1, NoTutorialObjectIsFine) {
  Heli f;
  f.w.settings().set_int("tut", 5);
  std::string text = kTutorialHeli;
  text.replace(text.find("\"tutorial\""), 10, "\"Untagged\"");
  f.load(text);
  f.frames(1);
  f.w.send_message(f.w.find("heli", true), k_damage_is, 5000.f);
  f.frames(1);
  EXPECT_TRUE(heli_listener::heard.empty());
  EXPECT_EQ(GameManager::heli_destroyed, 1);
}

// The game's helicopter: an air strike downs it with both door gunners, and
// its pieces fall and are cleared away.
TEST(HelicopterTemplate, AirStrikeBringsItDownWithItsGunners) {
  Heli f;
  f.load(R"(, {"name": "ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]})");
  eng::SceneObject* h = f.w.instantiate(f.w.prefab("helicopter"), {0, 15, 30}, eng::Quat::identity());
  ASSERT_NE(h, nullptr);
  f.frames(10);
  EXPECT_EQ(f.w.count_with_tag(eng::Name("enemy_soldier")), 2u);
  f.air_strike();
  EXPECT_EQ(GameManager::heli_destroyed, 1);
  EXPECT_EQ(GameManager::soldier_killed, 2);
  f.frames(1);
  EXPECT_EQ(f.w.count_with_tag(k_Enemy), 0u);
  eng::SceneObject* wreck = f.w.find("helicopter (broken)", true);
  ASSERT_NE(wreck, nullptr);
  // It breaks into its parts: hull, tail boom, both rotors, skids and the nose gun.
  for (const char* part : {"tail_boom", "blade", "blade_a", "skid_left", "mount"})
    EXPECT_NE(wreck->find_child(part), nullptr) << part;
  eng::SceneObject* hull = wreck->find_child("fuselage");
  ASSERT_NE(hull, nullptr);
  f.seconds(4);
  EXPECT_LT(hull->position().y, 3.f);  // down on the ground
  f.seconds(5);
  EXPECT_EQ(f.w.find("helicopter (broken)", true), nullptr);
}

// A head shot on a door gunner is the quick way to bring the game's
// helicopter down (1000 reaches the helicopter, his root). Whichever way it
// is heading, a ray from the player's post meets a gunner's head before the
// hull or the gunner's own body.
TEST(HelicopterTemplate, ADoorGunnersHeadCanBeShotFromTheGround) {
  for (float heading : {0.f, 45.f, 90.f, 180.f, 270.f}) {
    SCOPED_TRACE("heading " + std::to_string(static_cast<int>(heading)));
    Heli f;
    f.load("");
    eng::SceneObject* h = f.w.instantiate(f.w.prefab("helicopter"), {10, 20, 60}, eng::Quat::euler(0, heading, 0));
    ASSERT_NE(h, nullptr);
    h->get_component<heli_movement>()->set_enabled(false);  // no flight points: it would only hover
    f.frames(2);
    const eng::Vec3 post{0, 1.6f, 0};
    int reachable = 0;
    for (const char* gunner : {"helicopter/gunner_left/head", "helicopter/gunner_right/head"}) {
      eng::SceneObject* head = f.w.find(gunner);
      ASSERT_NE(head, nullptr);
      eng::Vec3 d = head->position() - post;
      eng::RaycastHit hit;
      if (f.w.system<eng::Physics>()->raycast(post, d / d.length(), d.length() + 1, ~eng::layer_bit(8), hit) &&
          hit.object == head)
        ++reachable;
    }
    EXPECT_GE(reachable, 1);
  }
}

}  // namespace
