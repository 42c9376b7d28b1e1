// wave_manager.h - releases a level's soldiers one wave at a time.
//
// Sits on the environment root (tagged "env"). Each entry of `wave` is an
// object carrying a ThisPositionPoints holder: one soldier is made at each of
// its spawn points, and the point with its descendants (in hierarchy order)
// becomes that soldier's waypoint loop. When the last living soldier dies
// (CheckForEnemies, called by the soldier's health behaviour) the next wave
// comes; when none is left the mission is won. From level 5 on, every death
// sends some of the survivors running for `escape_point` (1 on level 5 and
// 1 + level / 6 from level 6, unless the level's environment sets
// `escapers_per_death`), and the first to reach it loses the mission; the
// HUD's escaping warning stands while one of them is running.
#pragma once

#include <vector>

#include "platform/world.h"

class InGameGUI;
class game_starter;

class Wave_manager : public eng::Behaviour {
 public:
  // --- scene data
  std::vector<eng::Ref<eng::SceneObject>> wave;  // in order; every entry must be set
  eng::Ref<eng::SceneObject> escape_point;
  int wave_count = 0;  // index of the next wave to release
  // Survivors sent running at each death; -1: by the level number, as above.
  int escapers_per_death = -1;

  // --- run time
  eng::Ref<game_starter> starter;  // holds the soldier templates
  eng::Ref<eng::SceneObject> player;
  eng::Ref<InGameGUI> gui;

  void start() override;

  // Releases the next wave, or reports the win when none is left.
  void enable_next_wave();
  // After each soldier death (the dead soldier no longer carries "enemy_soldier").
  void CheckForEnemies();
  // How many survivors each death sends running on `level` (0: none).
  int escapers_at(int level) const;
  // Message target of the ambient movers; nothing to do here.
  void show_enemy() {}

  static void reflect(eng::ClassBuilder<Wave_manager>& c);

 private:
  void spawn_wave(eng::SceneObject& wave_obj);
  void spawn_soldier(eng::SceneObject& point);
  void alert_survivors(const std::vector<eng::SceneObject*>& soldiers);
  void show_escaping_text(bool on);
};
