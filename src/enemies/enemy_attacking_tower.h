// enemy_attacking_tower.h - post shooter of the towers: it starts firing where
// it stands, fires bursts of fast shots at an aim point scattered around the
// camera, and after each crouch runs on to the next post of its own
// `shoot_point` list (an empty entry keeps it where it is). See post_shooter.h.
//
// Burst fire: while a watched state is current and its beginning still
// awaited, each frame counts `temp`; the first `max_shooting_allowed` + 2
// such frames may each fire one bullet (a bullet needs `wait`, which
// `true_bool` sets 0.005 s later while the controller's "attack" is true).
// Every bullet shows the muzzle flash for 0.05 s. It stops for good while
// the game-end flag is set or its soldier is dead.
#pragma once

#include <vector>

#include "enemies/post_shooter.h"

class enemy_attacking_tower : public post_shooter {
 public:
  eng::Ref<eng::SceneObject> muzzle;                            // the muzzle flash
  std::vector<eng::Ref<eng::SceneObject>> shoot_point{{}, {}};  // posts toured in turn
  int shoot_pos_int = 0;                                        // index of the next post
  int temp = 0;                                                 // frame counter of the burst
  eng::Vec3 temp_pos{};                                         // current aim point
  bool pos_bool = true;  // the first aim point is still to be drawn
  bool wait = false;     // a bullet may be fired

  void start() override;
  void true_bool();

  static void reflect(eng::ClassBuilder<enemy_attacking_tower>& c);

 protected:
  eng::Name post_container_tag() const override { return {}; }
  int draw_burst_size() override;
  bool frame_stops() override;
  void on_watched_state_seen() override;
  void end_burst() override;
  void after_crouch() override;

 private:
  eng::Vec3 draw_aim_point() const;
  eng::SceneObject* next_post() const;
  eng::Task flash_muzzle();
};
