// menu_fixture.h - the real menu scene on a private settings store, with the
// button sounds counted on the main camera.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../startup/game_test_world.h"
#include "menus/main_menu_1.h"
#include "platform/ui.h"

namespace menutest {

// Counts the sounds screens ask of the main camera.
class sound_counter : public eng::Behaviour {
 public:
  int clicks = 0, locked = 0, buys = 0;
  void Click() { ++clicks; }
  void LOCKED_Click() { ++locked; }
  void buy() { ++buys; }
  static void reflect(eng::ClassBuilder<sound_counter>& c);
};

struct MenuWorld : gametest::GameWorld {
  sound_counter* sounds = nullptr;

  MenuWorld() = default;
  // Loads the menu; `prepare` runs on the store first (stored progress).
  template <class F>
  void open(F prepare) {
    prepare(w->settings());
    open();
  }
  void open() {
    ASSERT_TRUE(w->load_scene_now("main_menu"));
    sounds = w->find_with_tag(eng::Name("MainCamera"))->add_component<sound_counter>();
    frames(2);
  }
  main_menu_1* menu() { return main_menu_1::instance.get(); }
  bool active(const char* path) {
    eng::SceneObject* o = obj(path);
    return o && o->active_in_hierarchy();
  }
  // Presses a button the way a finger would (nothing happens when hidden).
  void press(const char* path) {
    eng::SceneObject* o = obj(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->active_in_hierarchy()) << path << " is hidden";
    o->get_component<eng::Button>()->click();
  }
  std::string text(const char* path) {
    auto* t = find<eng::Text>(path);
    return t ? t->text : std::string("<no label>");
  }
  int setting(const char* key) { return w->settings().get_int(key); }
};

}  // namespace menutest
