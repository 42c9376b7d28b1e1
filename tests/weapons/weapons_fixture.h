// A world with the game's data and services, the player prefab and a few
// targets in front of it; a probe that records what the weapons tell others.
#pragma once

#include <string>
#include <vector>

#include "../startup/game_test_world.h"
#include "platform/input.h"
#include "weapons/gun.h"
#include "weapons/gun_handdle.h"

namespace weapontest {

// One message heard by a probe.
struct Heard {
  std::string object, message;
  float arg = 0;
  eng::Vec3 point{};
  // The object the message named, by name (it may be gone by the time a
  // test reads this).
  std::string other;
};
extern std::vector<Heard> heard;
int count_heard(const std::string& message);
const Heard* last_heard(const std::string& message);

// Stands in for the HUD, the soldiers, the voice player, the tutorial, the
// rocket blast controller, barrels and the golden bullet.
class weapon_probe : public eng::Behaviour {
 public:
  void note(const char* m, float arg = 0) { heard.push_back({object()->name(), m, arg}); }
  void damage_is(float v) { note("damage_is", v); }
  void make_damage(float v) { note("make_damage", v); }
  void start_shooting() { note("start_shooting"); }
  void switch_gun() { note("switch_gun"); }
  void fade_in() { note("fade_in"); }
  void update_rocket_value(int v) { note("update_rocket_value", float(v)); }
  void rocket_used() { note("rocket_used"); }
  void rocket_finished() { note("rocket_finished"); }
  void disbale_out_of_rocket() { note("disbale_out_of_rocket"); }
  void play_head_shot() { note("play_head_shot"); }
  void explode_barrel() { note("explode_barrel"); }
  void explode_barrel_rocket() { note("explode_barrel_rocket"); }
  void rocket_hit(eng::SceneObject* o) { heard.push_back({object()->name(), "rocket_hit", 0, {}, name_of(o)}); }
  void set_final_target(eng::Vec3 p) { heard.push_back({object()->name(), "set_final_target", 0, p}); }
  void set_final_gb(eng::SceneObject* o) { heard.push_back({object()->name(), "set_final_gb", 0, {}, name_of(o)}); }
  static std::string name_of(const eng::SceneObject* o) { return o ? o->name() : std::string(); }
  static void reflect(eng::ClassBuilder<weapon_probe>& c);
};

// The player (data/prefabs/player.json) at the origin looking down +z, with
// the HUD stand-in tagged "ingamegui" and whatever objects the test adds.
struct PlayerWorld : gametest::GameWorld {
  eng::SceneObject* player = nullptr;
  GunHanddle* handdle = nullptr;

  // Builds the player, the HUD probe and `extra` (a JSON list of objects).
  void build(const std::string& extra = "[]", bool with_hud = true);
  Gun* gun(const char* name);
  Gun* current() { return handdle ? handdle->CurrentGun.get() : nullptr; }
  eng::Camera* main_camera();
  eng::Camera* scope_camera();
  eng::Input& input() { return *w->system<eng::Input>(); }
  // Points the main camera (and so the aim) at a world point, now.
  void aim_at(eng::Vec3 p);
};

// A dummy target: root tagged "enemy_soldier" with an enemy_damage_manager of
// `health`, "body" and "head" parts with colliders.
std::string dummy(const char* name, eng::Vec3 at, float health = 100000);
// A plain block with a collider and a tag.
std::string block(const char* name, const char* tag, eng::Vec3 at, eng::Vec3 size = {2, 2, 0.5f});

}  // namespace weapontest
