// services.h - how engine services join a World.
//
// Each service (physics, navigation, audio, input, web, UI...) registers an
// installer from its own .cpp:
//   static eng::ServiceInstaller physics_installer{"physics", 10,
//       [](eng::World& w, const eng::ServiceOptions& o) { ... w.add_system(...); }};
// The app (and test fixtures that want a full engine) call install_services();
// installers run in order of `order`, then name. Unit tests that want a bare
// World simply do not call it.
#pragma once

#include <functional>
#include <string>

namespace eng {

class World;

struct ServiceOptions {
  bool headless = true;    // no window, no sound device, fixed frame time
  bool with_window = false;
  int screen_width = 1280;
  int screen_height = 800;
};

struct ServiceInstaller {
  using Fn = std::function<void(World&, const ServiceOptions&)>;
  ServiceInstaller(std::string name, int order, Fn fn);
};

void install_services(World& w, const ServiceOptions& o);

}  // namespace eng
