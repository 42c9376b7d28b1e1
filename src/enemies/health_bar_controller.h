// health_bar_controller.h - the bar floating over a soldier, redrawn on
// `change_health`. The foreground has a full width of 1 and is centred; it
// shrinks toward the bar's left end as health falls.
#pragma once

#include "platform/world.h"

class health_bar_controller : public eng::Behaviour {
 public:
  eng::Ref<eng::SceneObject> fg_object;

  void change_health(int health_value);

  static void reflect(eng::ClassBuilder<health_bar_controller>& c) {
    c.field("fg_object", &health_bar_controller::fg_object).op("change_health", &health_bar_controller::change_health);
  }
};
