/*
 * Registers a probe component whose operations can be called by name, and keeps the shared list of
 * heard lines that tests count.
 */
#include "ambient_probe.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/log.h"

namespace ambienttest {

std::vector<std::string> heard;

int count_heard(const std::string& line) {
  return static_cast<int>(std::count(heard.begin(), heard.end(), line));
}

void ambient_probe::reflect(eng::ClassBuilder<ambient_probe>& c) {
  c.op("start_action", &ambient_probe::start_action)
      .op("game_lost_called", &ambient_probe::game_lost_called)
      .op("show_enemy", &ambient_probe::show_enemy)
      .op("game_is_ended", &ambient_probe::game_is_ended)
      .op("change_tex", &ambient_probe::change_tex);
}
ENG_REGISTER(ambient_probe);

SceneWorld::SceneWorld(const char* scene, uint64_t seed) : w(eng::WorldConfig{.seed = seed}) {
  eng::logging::set_stderr_enabled(false);
  eng::logging::clear_capture();
  // Cleared before the scene is added, so lines from an earlier world are dropped while those
  // heard during loading are kept.
  heard.clear();
  EXPECT_TRUE(w.add_scene_from_text(scene, "ambient test"));
}

}  // namespace ambienttest
