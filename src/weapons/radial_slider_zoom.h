// radial_slider_zoom.h - the on-screen zoom dial.
//
// Pressing the dial starts watching touches (late in every frame). The first
// finger that goes down is tracked; dragging it down from where the very
// first drag of the dial began sets the zoom in percent:
//   _value = 100 x (start height - finger height) / start height
// which the dial shows as a fill over its 155 degree arc and sends to the
// equipped gun (fov_radial_slider_value). The start height is taken once, at
// the first drag, and kept: later drags measure from it too. While tracked the
// finger is reported to the player (do_not_move) so the look ignores it;
// lifting it releases the dial (now_move).
#pragma once

#include "platform/ui.h"

class radial_slider_zoom : public eng::Behaviour, public eng::PointerHandler {
 public:
  static constexpr float kArcDegrees = 155;

  eng::Ref<eng::Image> _bar;          // fill shows the dial's value
  eng::Ref<eng::SceneObject> button;  // the knob, turned with the value
  float _value = 0;                   // percent
  bool can_save_value = false;        // the dial was pressed; touches are watched
  int slider_finger_id = -1;          // -1: none
  float start_pos_val = 0;            // screen height where the first drag began
  float final_change = 0;
  bool touch_start = false;  // a drag has begun at least once
  eng::Ref<eng::SceneObject> player_obj;
  eng::Ref<eng::SceneObject> gun;

  void start() override;
  void late_update() override;
  void on_pointer_down(const eng::PointerEvent&) override { can_save_value = true; }

  // Shows a value (percent); values outside 0..100 (100 itself too) are ignored.
  void value_change(float _value);
  void not_move_at_this_id(int) {}

  static void reflect(eng::ClassBuilder<radial_slider_zoom>& c);

 private:
  void release();
  eng::SceneObject* equipped_gun();
};
