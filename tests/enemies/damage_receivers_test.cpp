// Damage reaches every soldier design: each prefab that the player's bullets,
// rockets, blasts or golden bullet can hit answers the messages they send it
// (a message sent to nobody is dropped, so a design that lacks one cannot be
// killed that way), and the golden bullet, a rocket's direct hit and a
// barrel's lethal ring kill both the animated and the clip-driven soldier.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../startup/game_test_world.h"
#include "weapons/golden_effect_controller.h"
#include "weapons/hit_targets.h"
#include "weapons/player_bullet_mover.h"

namespace {

const eng::Name k_dead_soldier{"dead_soldier"};

// What a hit object or its root must answer, by the tag that draws the shot.
struct Expectation {
  const char* tag;
  std::vector<const char*> messages;
};
const Expectation kExpected[] = {
    // Rocket blasts (damage_is), barrels, buildings and air strikes reach
    // every object with the soldiers' tag.
    {"enemy_soldier",
     {"damage_is", "die_with_barrel_explosion", "die_with_building", "die_with_air_strike"}},
    // Bullets, rockets and the jet's strike on vehicles.
    {"Enemy", {"damage_is"}},
    // A bullet or a rocket on a barrel or a building.
    {"explosion_barrel", {"explode_barrel", "explode_barrel_rocket"}},
};

// Whether a message sent to the object would reach a behaviour: some
// behaviour of it has the operation (without sending it: a first lethal
// message would remove the object before the next one).
bool answers(const eng::SceneObject* o, const char* message) {
  for (const eng::Behaviour* b : o->behaviours())
    if (b->class_info().method(eng::Name(message))) return true;
  return false;
}

void walk(eng::SceneObject* o, std::vector<eng::SceneObject*>& out) {
  out.push_back(o);
  for (eng::SceneObject* c : o->children()) walk(c, out);
}

TEST(DamageReceivers, EveryPrefabAShotCanHitAnswersEachMessageItCanBeSent) {
  gametest::GameWorld g;
  std::vector<std::string> names;
  for (const auto& e :
       std::filesystem::directory_iterator(std::string(SNIPER_SOURCE_DATA_DIR) + "/prefabs"))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  ASSERT_FALSE(names.empty());
  int soldiers = 0;
  for (const std::string& name : names) {
    eng::PrefabRef ref = g->prefab(name);
    if (!ref) continue;
    eng::SceneObject* root = g->instantiate(ref, {0, 0, 0}, eng::Quat::identity());
    if (!root) continue;
    std::vector<eng::SceneObject*> objects;
    walk(root, objects);
    for (eng::SceneObject* o : objects) {
      // Bullets, rockets and the golden bullet deliver to the soldier's health
      // on the part hit or above it.
      if (o->compare_tag(hit_tags::head) || o->compare_tag(hit_tags::body) ||
          self_or_root_tagged(o, hit_tags::enemy_soldier)) {
        EXPECT_NE(damage_receiver_of(o), nullptr) << name << ": " << o->name() << " has no health";
      }
      for (const Expectation& e : kExpected) {
        if (!o->compare_tag(eng::Name(e.tag))) continue;
        soldiers += o->compare_tag(hit_tags::enemy_soldier) && o == root;
        for (const char* m : e.messages)
          EXPECT_TRUE(answers(o, m)) << name << ": " << o->name() << " does not answer " << m;
      }
    }
    g->destroy(root);
  }
  // Both designs and their variants were among them.
  EXPECT_GE(soldiers, 8);
}

// ------------------------------------------------------------------ the kills

struct Kill : ::testing::Test, gametest::GameWorld {
  eng::SceneObject* soldier = nullptr;
  void SetUp() override {
    golden_effect_controller::is_golden_bullet = false;
    ASSERT_TRUE(w->add_scene_from_text(R"({"objects": [
      {"name": "ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [80, 1, 80]}]},
      {"name": "player", "tag": "Player", "position": [0, 1.6, -40]}]})",
                                       "kill_field"));
  }
  void place(const char* prefab) {
    soldier = w->instantiate(w->prefab(prefab), {0, 0, 0}, eng::Quat::identity());
    ASSERT_NE(soldier, nullptr) << prefab;
    frames(2);
  }
  eng::SceneObject* head() {
    std::vector<eng::SceneObject*> all;
    walk(soldier, all);
    for (eng::SceneObject* o : all)
      if (o->compare_tag(hit_tags::head)) return o;
    return soldier;
  }
  bool dead() { return soldier->compare_tag(k_dead_soldier); }
};

struct Weapon {
  const char* what;
  void (*use)(Kill&);
};
const Weapon kWeapons[] = {
    {"golden bullet",
     [](Kill& k) {
       eng::SceneObject* gb =
           k->instantiate(k->prefab("golden_bullet"), {0, 1.6f, -30}, eng::Quat::identity());
       ASSERT_NE(gb, nullptr);
       eng::SceneObject* part = k.head();
       k->send_message(gb, "set_final_target", eng::Value(part->position()));
       k->send_message(gb, "set_final_gb", eng::Value(part));
       for (int i = 0; i < 600 && golden_effect_controller::is_golden_bullet; ++i) k.frames(1);
     }},
    {"rocket's direct hit",
     [](Kill& k) {
       eng::SceneObject* r =
           k->instantiate(k->prefab("player_rocket"), {0, 1.6f, -30}, eng::Quat::identity());
       ASSERT_NE(r, nullptr);
       auto* mover = r->get_component<player_bullet_mover>();
       mover->target_object = k.soldier;
       mover->target = k.soldier->position() + eng::Vec3(0, 1, 0);
       k.seconds(0.5);
     }},
    {"barrel's lethal ring",
     [](Kill& k) {
       eng::SceneObject* b =
           k->instantiate(k->prefab("explosion_barrel"), {2, 0, 0}, eng::Quat::identity());
       ASSERT_NE(b, nullptr);
       k->send_message(b, "explode_barrel");
       k.frames(3);
     }},
};

TEST_F(Kill, EveryLethalWeaponKillsBothSoldierDesigns) {
  for (const char* design : {"soldier", "soldier_simple"}) {
    for (const Weapon& wpn : kWeapons) {
      place(design);
      wpn.use(*this);
      EXPECT_TRUE(dead()) << "the " << wpn.what << " left a " << design << " alive";
      w->destroy(soldier);
      frames(1);
    }
  }
}

}  // namespace
