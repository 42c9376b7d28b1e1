// Small behaviours and helpers shared by the engine core tests.
#pragma once

#include <string>
#include <vector>

#include "platform/world.h"

namespace coretest {

// Every hook appends "<object>.<hook>" to the journal.
extern std::vector<std::string> journal;

// All recorders write to the same journal, so it shows the order of hooks between objects as well
// as within one. Two objects with the same name cannot be told apart in it.
class Recorder : public eng::Behaviour {
 public:
  std::string label() const { return object()->name(); }
  void awake() override { journal.push_back(label() + ".awake"); }
  void on_enable() override { journal.push_back(label() + ".on_enable"); }
  void start() override { journal.push_back(label() + ".start"); }
  void update() override { journal.push_back(label() + ".update"); }
  void late_update() override { journal.push_back(label() + ".late_update"); }
  void fixed_update() override { journal.push_back(label() + ".fixed_update"); }
  void on_disable() override { journal.push_back(label() + ".on_disable"); }
  void on_destroy() override { journal.push_back(label() + ".on_destroy"); }
};

// Message receivers of every declared argument type.
class Receiver : public eng::Behaviour {
 public:
  // The starting values are ones a test is unlikely to send, so an untouched member shows. For the
  // bool, where false may also be sent, calls tells whether anything arrived.
  int got_int = -1;
  float got_float = -1;
  bool got_bool = false;
  std::string got_string;
  // A plain pointer that is not cleared when the object is destroyed, so it should be used only
  // while the object lives.
  eng::SceneObject* got_object = nullptr;
  eng::Vec3 got_vector{-1, -1, -1};
  int calls = 0;
  int ticks = 0;
  void take_int(int v) { got_int = v; ++calls; }
  void take_float(float v) { got_float = v; ++calls; }
  void take_bool(bool v) { got_bool = v; ++calls; }
  void take_string(std::string_view v) { got_string = v; ++calls; }
  void take_object(eng::SceneObject* o) { got_object = o; ++calls; }
  void take_vector(eng::Vec3 v) { got_vector = v; ++calls; }
  void ping() { ++calls; }
  // Counts in ticks and leaves calls alone. The frame number in the entry, as in "tick@3", lets a
  // test check when a delayed or repeated message arrived.
  void tick() { ++ticks; journal.push_back("tick@" + std::to_string(world().time().frame_count)); }
  static void reflect(eng::ClassBuilder<Receiver>& c);
};

// Fields of every supported kind, for data-file tests.
struct Point {
  int x = 0;
  std::string label;
  static void reflect(eng::ClassBuilder<Point>& c) {
    c.field("x", &Point::x).field("label", &Point::label);
  }
};

class Fields : public eng::Behaviour {
 public:
  int count = 0;
  // Not zero, so a field left out of the data can be told from one set to 0.
  float speed = 1.5f;
  bool flag = false;
  std::string text;
  eng::Vec3 offset{};
  eng::Color tint{};
  eng::Ref<eng::SceneObject> target;
  eng::Ref<Receiver> receiver;
  std::vector<eng::Ref<eng::SceneObject>> points;
  std::vector<Point> table;
  eng::PrefabRef spawn;
  static void reflect(eng::ClassBuilder<Fields>& c);
};

// A world over a content folder of the test tree.
inline eng::WorldConfig test_config() {
  eng::WorldConfig cfg;
  cfg.data_dir = std::string(SNIPER_TEST_DIR) + "/platform/data";
  return cfg;
}

// Steps by a fixed 1/60 s whatever the real time, so 60 frames are one second of unscaled time;
// zero or less does nothing.
inline void run_frames(eng::World& w, int n) {
  for (int i = 0; i < n; ++i) w.step(1.f / 60.f);
}

}  // namespace coretest
