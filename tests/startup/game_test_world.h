// A World over the game's own data folder, with every service, stepping at
// the headless frame time. Shared by the start-up, mission and weapon tests.
#pragma once

#include <memory>
#include <string>

#include "platform/log.h"
#include "platform/services.h"
#include "platform/world.h"

namespace gametest {

constexpr float kFrame = 1.f / 60.f;

struct GameWorld {
  std::unique_ptr<eng::World> w;

  explicit GameWorld(std::string settings_path = ":memory:", bool dev_build = false) {
    eng::logging::set_stderr_enabled(false);
    eng::WorldConfig cfg;
    cfg.data_dir = SNIPER_SOURCE_DATA_DIR;
    cfg.settings_path = std::move(settings_path);
    cfg.dev_build = dev_build;
    cfg.deterministic = true;
    w = std::make_unique<eng::World>(cfg);
    eng::install_services(*w, {});
  }
  eng::World& operator*() { return *w; }
  eng::World* operator->() { return w.get(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w->step(kFrame);
  }
  // Whole frames covering `s` seconds of real time.
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
  // An object by name or path, active or not.
  eng::SceneObject* obj(const char* path) { return w->find(path, true); }
  template <class T>
  T* find(const char* path) {
    eng::SceneObject* o = obj(path);
    return o ? o->get_component<T>() : nullptr;
  }
};

}  // namespace gametest
