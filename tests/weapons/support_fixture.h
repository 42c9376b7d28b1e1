// A mission-like world for the support items: the game's data and services,
// the real HUD (InGameGUI and GameManager on "ingamegui") with the labels,
// buttons and timer the items drive, and stand-ins that record what the items
// tell soldiers, enemies, the voice player and the music.
#pragma once

#include <string>
#include <vector>

#include "../startup/game_test_world.h"
#include "mission/in_game_gui.h"
#include "platform/world.h"

namespace itemtest {

struct Heard {
  std::string object, message;
  float arg = 0;
};
extern std::vector<Heard> heard;
// How many times `object` (any object when empty) heard `message`.
int count_heard(const std::string& object, const std::string& message);

// Answers every message the support items send to others.
class item_probe : public eng::Behaviour {
 public:
  void note(const char* m, float arg = 0) { heard.push_back({object()->name(), m, arg}); }
  void damage_is(float v) { note("damage_is", v); }
  void die_with_barrel_explosion() { note("die_with_barrel_explosion"); }
  void die_with_building() { note("die_with_building"); }
  void die_with_air_strike() { note("die_with_air_strike"); }
  void start_shooting() { note("start_shooting"); }
  void barrel_shot_sound() { note("barrel_shot_sound"); }
  void building_blast_sound() { note("building_blast_sound"); }
  void play_request_air_support() { note("play_request_air_support"); }
  void change_music(int v) { note("change_music", float(v)); }
  void use_medic_kit() { note("use_medic_kit"); }
  static void reflect(eng::ClassBuilder<item_probe>& c);
};

// A recording stand-in at `at`, tagged `tag` ("enemy_soldier" by default).
std::string probe(const char* name, eng::Vec3 at, const char* tag = "enemy_soldier");

struct ItemWorld : gametest::GameWorld {
  ItemWorld();
  // Builds the HUD, the item objects (store_item_controller with auto_shoot,
  // tagged "store_item_controller") and `objects` (JSON objects, each with a
  // leading comma).
  void load(const std::string& objects = "", bool with_items = true);
  InGameGUI* gui() { return w->find_object_of_type<InGameGUI>(); }
  template <class T>
  T* items() {
    eng::SceneObject* o = obj("items");
    return o ? o->get_component<T>() : nullptr;
  }
  int stored(const char* key) { return w->settings().get_int(key, -999); }
};

}  // namespace itemtest
