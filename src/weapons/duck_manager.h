// duck_manager.h - the player's crouch between a standing and a crouching point.
//
// On the player (tagged "Player"). The HUD's crouch button sends DuckBehavior,
// which starts one move: down to downPosition when standing, up to
// upPosition when crouched, at `speed` units per second. On arrival (within
// 0.1) isDucking flips and the move ends; a request during a move changes
// nothing. The two positions are captured from `up` and `down` by
// UpdateDuckPositions(), which the assault movement calls when the player
// reaches an assault point. Until they have been captured there is nowhere
// to crouch to, and a request is ignored (it would otherwise drag the
// player to the world's origin).
#pragma once

#include "platform/object.h"

class DuckManager : public eng::Behaviour {
 public:
  static constexpr float kArrive = 0.1f;

  eng::Ref<eng::SceneObject> up, down;  // standing and crouching reference points
  float speed = 5;                      // units per second
  eng::Vec3 upPosition{}, downPosition{};
  bool isDucking = false;    // crouched (or on the way up while a move runs)
  bool canUpdateRun = false;  // a move is running

  void update() override;

  void DuckBehavior();
  void UpdateDuckPositions();

  static void reflect(eng::ClassBuilder<DuckManager>& c);

 private:
  bool captured_ = false;
};
