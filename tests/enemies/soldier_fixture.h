// A small mission for soldier tests: the HUD (for its Mode), a player, a
// camera, the containers of points, and soldiers built from JSON text.
#pragma once

#include <string>

#include "mission/game_manager.h"
#include "mission/in_game_gui.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/services.h"
#include "platform/world.h"
#include "weapons/auto_shoot.h"
#include "weapons/game_data.h"
#include "weapons/golden_effect_controller.h"

namespace soldiertest {

// A bullet that only flies: tests read where the soldiers send it.
inline const char* kBullet =
    R"({"objects": [{"name": "test_bullet", "components": [{"type": "enemy_bullet_mover"}]}]})";

struct Field {
  eng::World w{[] {
    eng::WorldConfig c;
    c.data_dir = SNIPER_SOURCE_DATA_DIR;
    return c;
  }()};

  Field() {
    eng::logging::set_stderr_enabled(false);
    eng::install_services(w, {});
    eng::rng().seed(7);
    golden_effect_controller::is_golden_bullet = false;
    auto_shoot::is_auto_shot = false;
    GameManager::game_over = false;
    game_data::is_game_end = false;
    GameManager::level_no = 2;
    w.add_prefab_from_text("test_bullet", kBullet);
  }
  // `objects` are extra scene objects (JSON, each with a leading comma).
  void load(const std::string& objects) {
    std::string text = R"({"objects": [
      {"name": "ingamegui", "tag": "ingamegui", "components": [{"type": "GameManager"}, {"type": "InGameGUI"}]},
      {"name": "player", "tag": "Player", "position": [0, 0, -40]},
      {"name": "camera", "tag": "MainCamera", "position": [0, 1.5, -40]})" +
                       objects + "]}";
    ASSERT_TRUE(w.add_scene_from_text(text, "soldier_field"));
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w.step(1.f / 60.f);
  }
  void seconds(float s) { frames(static_cast<int>(s * 60.f + 0.5f)); }
  template <class T>
  T* find(const std::string& path) {
    eng::SceneObject* o = w.find(path, true);
    return o ? o->get_component<T>() : nullptr;
  }
  InGameGUI* gui() { return w.find_object_of_type<InGameGUI>(); }
};

}  // namespace soldiertest
