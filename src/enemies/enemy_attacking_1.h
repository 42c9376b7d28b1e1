// enemy_attacking_1.h - the wave soldier: it walks the loop of waypoints that
// the wave manager gives it (its spawn point and the point's descendants),
// turns to face the player whenever it stands, and, once alerted, runs for
// the escape point. The first soldier to reach an escape point loses the
// mission, once for all soldiers of this kind.
//
// On level 1 the soldier never walks: it stands with the controller's "tut"
// set. Walking sets "run"; the escape order fires the trigger "start_shoot".
// Nothing moves once the soldier is tagged "dead_soldier" or the mission is
// over, and movement waits while an automatic shot or a golden-bullet kill
// camera runs.
#pragma once

#include <vector>

#include "enemies/soldier_behaviour.h"

class GameManager;

class enemy_attacking_1 : public soldier_behaviour {
 public:
  // An escape has already been reported (cleared whenever such a soldier is made).
  static bool escaped;

  float speed = 5;  // walking speed, units per second (6 while escaping, at half rate)
  eng::Ref<eng::SceneObject> head_obj;  // the head, target of the automatic shot
  std::vector<eng::Ref<eng::SceneObject>> waypoints;
  int waypoint_index = 0;
  eng::Vec3 target_temp{};                      // position of the current waypoint
  eng::Ref<eng::SceneObject> target_transform;  // the escape point
  bool iam_escaping = false;
  bool can_walk = false;
  bool can_run = false;
  float slowFactor = 10;
  eng::Ref<GameManager> hud;  // mission state on "ingamegui"
  eng::Ref<eng::SceneObject> player;
  eng::Ref<eng::SceneObject> voice;  // "interactive_sound"

  void awake() override;
  void start() override;
  void update() override;

  // From the wave manager, right after the soldier is made: the loop's points
  // (entry 0 is the spawn point itself). Starts the first step.
  void SaveNextPosition(const std::vector<eng::Ref<eng::SceneObject>>& points);
  // From the wave manager's alert.
  void StartEscaping(eng::SceneObject* escape_point) { next_pos_is(escape_point); }
  // The escape order.
  void next_pos_is(eng::SceneObject* escape_point);
  // Slow motion of the medic-pack item: controller speed and `speed` / or *
  // slowFactor. Only a slowed soldier is sped up again, once, and an escape
  // ordered meanwhile starts slowed, so afterwards every soldier moves at
  // the speed he would have had without it.
  void SlowMeDown();
  void BackMeUp();
  static constexpr float kEscapeSpeed = 6;

  static void reflect(eng::ClassBuilder<enemy_attacking_1>& c);

 private:
  bool slowed_ = false;
  eng::Task step_sequence();
  void escape_step(float dt);
  void walk_step(float dt);
  void report_escape();
};
