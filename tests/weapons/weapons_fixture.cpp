// The weapons test world and its probe.
#include "weapons_fixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/physics.h"

namespace weapontest {

// Builds the scene text for weapon tests and answers questions about the messages its probes
// received. PlayerWorld::build empties the shared log and loads the scenes; after that, probe
// calls append to the log in arrival order, and count_heard and last_heard scan it. The world's
// accessors depend on the player pointer that build sets, so build has to come first.
std::vector<Heard> heard;

int count_heard(const std::string& message) {
  int n = 0;
  for (const Heard& h : heard) n += h.message == message;
  return n;
}

// Searches backwards so the newest match wins, whichever object heard it; null means no match. The
// pointer aims into the vector, so a later message or build can invalidate it.
const Heard* last_heard(const std::string& message) {
  for (auto it = heard.rbegin(); it != heard.rend(); ++it)
    if (it->message == message) return &*it;
  return nullptr;
}

void weapon_probe::reflect(eng::ClassBuilder<weapon_probe>& c) {
  c.op("damage_is", &weapon_probe::damage_is)
      .op("make_damage", &weapon_probe::make_damage)
      .op("start_shooting", &weapon_probe::start_shooting)
      .op("switch_gun", &weapon_probe::switch_gun)
      .op("fade_in", &weapon_probe::fade_in)
      .op("update_rocket_value", &weapon_probe::update_rocket_value)
      .op("rocket_used", &weapon_probe::rocket_used)
      .op("rocket_finished", &weapon_probe::rocket_finished)
      .op("disbale_out_of_rocket", &weapon_probe::disbale_out_of_rocket)
      .op("play_head_shot", &weapon_probe::play_head_shot)
      .op("explode_barrel", &weapon_probe::explode_barrel)
      .op("explode_barrel_rocket", &weapon_probe::explode_barrel_rocket)
      .op("rocket_hit", &weapon_probe::rocket_hit)
      .op("set_final_target", &weapon_probe::set_final_target)
      .op("set_final_gb", &weapon_probe::set_final_gb);
}
ENG_REGISTER(weapon_probe);

// Doubled braces are fmt escapes for literal JSON braces. The name goes in unescaped, so it must
// not contain quotes or backslashes.
std::string dummy(const char* name, eng::Vec3 at, float health) {
  return fmt::format(R"({{"name": "{}", "tag": "enemy_soldier", "position": [{}, {}, {}],
    "components": [{{"type": "enemy_damage_manager", "total_health": {}}}],
    "children": [
      {{"name": "body", "tag": "body", "position": [0, 1.0, 0], "scale": [0.6, 1.6, 0.3],
        "components": [{{"type": "BoxCollider"}}]}},
      {{"name": "head", "tag": "head", "position": [0, 2.0, 0], "scale": [0.3, 0.3, 0.3],
        "components": [{{"type": "SphereCollider", "radius": 0.5}}]}}]}})",
                     name, at.x, at.y, at.z, health);
}

// The block carries its own weapon_probe, so messages it receives are logged under its name; a
// dummy has none.
std::string block(const char* name, const char* tag, eng::Vec3 at, eng::Vec3 size) {
  return fmt::format(R"({{"name": "{}", "tag": "{}", "position": [{}, {}, {}], "scale": [{}, {}, {}],
    "components": [{{"type": "BoxCollider"}}, {{"type": "weapon_probe"}}]}})",
                     name, tag, at.x, at.y, at.z, size.x, size.y, size.z);
}

void PlayerWorld::build(const std::string& extra, bool with_hud) {
  heard.clear();
  // The trailing comma belongs to the HUD entry, so leaving the HUD out still gives a valid list.
  std::string hud = with_hud
      ? R"({"name": "hud", "tag": "ingamegui", "components": [{"type": "weapon_probe"}]},)"
      : "";
  std::string text = R"({"objects": [)" + hud +
                     R"({"prefab": "player", "name": "player"}] })";
  // A failed ASSERT returns from build only; the calling test goes on, with player still null if
  // this is the first build.
  ASSERT_TRUE(w->add_scene_from_text(text, "weapons_test")) << "player scene";
  std::string more = R"({"objects": )" + extra + "}";
  ASSERT_TRUE(w->add_scene_from_text(more, "weapons_test_extra")) << extra;
  player = w->find("player");
  ASSERT_TRUE(player);
  handdle = player->get_component<GunHanddle>();
  frames(2);
}

Gun* PlayerWorld::gun(const char* name) {
  eng::SceneObject* o = player->find_child(std::string("main_camera/weapon_holder/") + name);
  return o ? o->get_component<Gun>() : nullptr;
}

eng::Camera* PlayerWorld::main_camera() {
  return player->find_child("main_camera")->get_component<eng::Camera>();
}

eng::Camera* PlayerWorld::scope_camera() {
  return player->find_child("main_camera/scope_camera")->get_component<eng::Camera>();
}

void PlayerWorld::aim_at(eng::Vec3 p) {
  eng::SceneObject* cam = player->find_child("main_camera");
  cam->look_at(p);
  // Runs after the turn, so that physics works from the camera's new pose without waiting for a
  // frame.
  if (auto* physics = w->system<eng::Physics>()) physics->sync_transforms();
}

}  // namespace weapontest
