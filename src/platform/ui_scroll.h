// ui_scroll.h - a scrolled list: ScrollView moves its content by a finger.
//
// On a UI object that shows part of a longer `content` (a RectTransform
// child). Dragging anywhere on it (also from a button inside: the drag is
// handed to the view once the finger has moved past the drag threshold, and
// that button then does not click) moves the content along the scroll axis
// with the finger. Let go, it flings on with the finger's speed, slowing by
// `deceleration_rate` a second; past its bounds it springs back; with
// `page_size` set it comes to rest on the nearest page (one the fling
// carries it to). Positions are the content's anchored position on the axis,
// in canvas units; the bounds are [min_position, max_position]. Motion runs
// in unscaled time, so a frozen game scrolls too.
//
// Scene data: {"type": "ScrollView", "content": {"ref": "list/content"},
//   "horizontal": true, "min_position": -1800, "max_position": 0,
//   "page_size": 0, "on_begin_drag": [...], "on_end_drag": [...]}
#pragma once

#include "platform/ui.h"

namespace eng {

class ScrollView : public Behaviour, public PointerHandler {
 public:
  Ref<RectTransform> content;
  bool horizontal = true;             // false: the content moves up and down
  float min_position = 0;             // canvas units on the scroll axis
  float max_position = 0;
  float deceleration_rate = 0.135f;   // the share of a fling's speed kept after 1 s
  float elasticity = 0.1f;            // seconds a spring back takes, about
  float page_size = 0;                // > 0: rests on multiples of it (from max_position)
  UiEvent on_begin_drag_event;        // "on_begin_drag" in scene data
  UiEvent on_end_drag_event;          // "on_end_drag"
  // Read-only state (reflected for scenario `get`):
  bool dragging = false;
  float velocity = 0;  // canvas units per second along the axis

  // The content's position on the axis, and placing it (stops any motion).
  float position() const;
  void set_position(float p);
  // Glides there (about `elasticity` x 3 s) unless a finger takes it.
  void scroll_to(float p);
  bool moving() const { return dragging || velocity != 0 || gliding_; }

  void on_begin_drag(const PointerEvent& e) override;
  void on_drag(const PointerEvent& e) override;
  void on_end_drag(const PointerEvent& e) override;
  bool takes_child_drags() const override { return true; }
  void update() override;

  static void reflect(ClassBuilder<ScrollView>& c);

 private:
  void move_to(float p);
  float pixels_per_unit() const;
  float page_of(float p) const;
  bool gliding_ = false;
  float target_ = 0;
};

}  // namespace eng
