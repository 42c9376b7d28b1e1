// Records the messages the ambient behaviours send, in the order they arrive.
#pragma once

#include <string>
#include <vector>

#include "platform/world.h"

namespace ambienttest {

constexpr float kFrame = 1.f / 60.f;

// "object:message" lines, oldest first.
extern std::vector<std::string> heard;
int count_heard(const std::string& line);

class ambient_probe : public eng::Behaviour {
 public:
  void note(const char* message) { heard.push_back(object()->name() + ":" + message); }
  void start_action() { note("start_action"); }
  void game_lost_called() { note("game_lost_called"); }
  void show_enemy() { note("show_enemy"); }
  void game_is_ended(bool won) { note(won ? "game_is_ended won" : "game_is_ended lost"); }
  void change_tex(int no) { heard.push_back(object()->name() + ":change_tex " + std::to_string(no)); }
  static void reflect(eng::ClassBuilder<ambient_probe>& c);
};

// A bare world (no services) with a scene built from JSON text.
struct SceneWorld {
  eng::World w;
  // A new World seeds the game's generator with `seed`.
  explicit SceneWorld(const char* scene, uint64_t seed = 1);
  void frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) w.step(dt);
  }
  eng::SceneObject* obj(const char* path) { return w.find(path, true); }
  template <class T>
  T* get(const char* path) {
    eng::SceneObject* o = obj(path);
    return o ? o->get_component<T>() : nullptr;
  }
};

}  // namespace ambienttest
