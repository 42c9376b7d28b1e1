// go_back_to_player.h - the golden bullet's kill camera: the HUD out of the
// way, the slow-motion look at the kill, then the flight back to the player.
//
// On the kill camera, a child of the golden bullet. From its first frame it
// hides the mission HUD (the canvas of InGameGUI.hud_canvas and every canvas
// at the top of the scene: markers, a lesson's card), so the shot is seen
// whole; they come back when the camera is removed. At the hit the bullet detaches it and sends start_backing. With a
// hold_time above 0 the camera first stays with the kill for that many real
// seconds: the world runs at hold_time_scale (the soldier's fall and the
// blood in slow motion) while the camera draws back to hold_distance from the
// hit, up a little, watching the point and then the body. Then normal time
// returns (unless something else, a pause, changed the time scale meanwhile)
// and, every frame, it faces target_obj while that still exists and moves
// toward the player (the object tagged "Player") at `speed` units per game
// second. Within 5 units it clears the golden-bullet flag and removes itself.
// Without a player it removes itself at once.
#pragma once

#include <vector>

#include "platform/object.h"

namespace eng {
class Canvas;
}

class goBack_to_player : public eng::Behaviour {
 public:
  static constexpr float kArriveDistance = 5;
  // Kill cameras in the world now (screens that show themselves while
  // playing, such as a lesson's card, stay hidden while this is above 0).
  static int showing;

  bool start_going_back = false;
  float speed = 300;
  eng::Ref<eng::SceneObject> target_obj;
  eng::Ref<eng::SceneObject> player_trans;
  float hold_time = 0;           // real seconds watching the kill; 0: back at once
  float hold_time_scale = 0.2f;  // the world's pace meanwhile
  float hold_distance = 3.5f;    // from the hit, back along the flight

  void start() override;
  void update() override;
  void on_destroy() override;
  void start_backing(eng::SceneObject* target);

  bool holding() const { return holding_; }

  static void reflect(eng::ClassBuilder<goBack_to_player>& c);

 private:
  void hide_hud();
  void hold_step();
  void end_hold();
  std::vector<eng::Ref<eng::Canvas>> hidden_;
  bool holding_ = false;
  bool counted_ = false;
  float held_ = 0;
  eng::Vec3 hit_point_{}, hold_from_{}, hold_to_{};
  eng::Ref<eng::SceneObject> victim_;
};
