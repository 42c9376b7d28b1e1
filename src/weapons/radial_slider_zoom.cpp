// radial_slider_zoom.cpp - the zoom dial's touch tracking.
#include "weapons/radial_slider_zoom.h"

#include "platform/input.h"

namespace {
// Turns vertical finger travel into a zoom percentage once a pointer press has set can_save_value.
// Each late_update walks the current touches: the first to begin claims slider_finger_id, its
// moves drive the dial through value_change and reach the gun as a message, and its end calls
// release, which shuts the gate until the next press. start_pos_val and touch_start survive
// release, so the reference height carries over between drags.
const eng::Name k_Player{"Player"};
const eng::Name k_gun{"gun"};
const eng::Name k_do_not_move{"do_not_move"};
const eng::Name k_now_move{"now_move"};
const eng::Name k_fov_radial_slider_value{"fov_radial_slider_value"};
}  // namespace

void radial_slider_zoom::start() {
  player_obj = world().find_with_tag(k_Player);
  gun = world().find_with_tag(k_gun);
}

eng::SceneObject* radial_slider_zoom::equipped_gun() {
  // The gun found at start is hidden once the player switches weapons; the
  // dial then follows the gun now equipped.
  if (!gun || !gun->active_in_hierarchy()) gun = world().find_with_tag(k_gun);
  return gun.get();
}

void radial_slider_zoom::late_update() {
  if (!can_save_value) return;
  auto* in = world().system<eng::Input>();
  // With no touches left the drag is dropped even if no ended phase was seen, so slider_finger_id
  // cannot stay claimed.
  if (!in || in->touch_count() == 0) {
    release();
    return;
  }
  for (const eng::Touch& t : in->touches()) {
    // The id test keeps a second finger from taking over a running drag. A finger already resting
    // on the screen when the dial is pressed is passed over, since it is past its began phase.
    if (t.phase == eng::TouchPhase::began && slider_finger_id == -1) {
      slider_finger_id = t.finger_id;
      if (player_obj) world().broadcast_message(player_obj.get(), k_do_not_move, t.finger_id);
      if (!touch_start) {
        start_pos_val = t.position.y;
        touch_start = true;
      }
    }
    if (t.finger_id != slider_finger_id) continue;
    if (t.phase == eng::TouchPhase::moved) {
      final_change = start_pos_val - t.position.y;
      // A first drag from the very bottom has no height to measure from.
      _value = start_pos_val > 0 ? 100 * (start_pos_val - t.position.y) / start_pos_val : 0;
      // With a start height of 400, a finger at 300 gives 100 * 100 / 400 = 25.
      value_change(_value);
      if (eng::SceneObject* g = equipped_gun())
        world().send_message(g, k_fov_radial_slider_value, _value);
    } else if (t.phase == eng::TouchPhase::ended || t.phase == eng::TouchPhase::cancelled) {
      release();
    }
  }
}

// At v = 50 the fill is 0.5 * 155 / 360, about 0.215 of a circle, and the knob turns by the same
// share, -77.5 degrees, so both stay aligned. An ignored value leaves the last picture standing.
void radial_slider_zoom::value_change(float v) {
  if (v >= 100 || v < 0) return;
  float fill = v / 100 * kArcDegrees / 360;
  if (_bar) _bar->fill_amount = fill;
  if (button) button->set_local_euler_angles({0, 0, -360 * fill});
}

// Can run without a finger ever having been claimed, so the player may get now_move with no
// do_not_move before it.
void radial_slider_zoom::release() {
  slider_finger_id = -1;
  can_save_value = false;
  if (player_obj) world().broadcast_message(player_obj.get(), k_now_move);
}

void radial_slider_zoom::reflect(eng::ClassBuilder<radial_slider_zoom>& c) {
  c.field("_bar", &radial_slider_zoom::_bar)
      .field("button", &radial_slider_zoom::button)
      .field("_value", &radial_slider_zoom::_value)
      .field("can_save_value", &radial_slider_zoom::can_save_value)
      .field("slider_finger_id", &radial_slider_zoom::slider_finger_id)
      .field("start_pos_val", &radial_slider_zoom::start_pos_val)
      .field("final_change", &radial_slider_zoom::final_change)
      .field("touch_start", &radial_slider_zoom::touch_start)
      .field("player_obj", &radial_slider_zoom::player_obj)
      .field("gun", &radial_slider_zoom::gun)
      .op("value_change", &radial_slider_zoom::value_change)
      .op("not_move_at_this_id", &radial_slider_zoom::not_move_at_this_id);
}

ENG_REGISTER(radial_slider_zoom);
