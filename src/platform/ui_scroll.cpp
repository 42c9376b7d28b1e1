// ui_scroll.cpp - dragging, flinging, springing back and resting on pages.
#include "platform/ui_scroll.h"

#include <algorithm>
#include <cmath>

#include "platform/ui_internal.h"

namespace eng {

namespace {
// A fling slower than this (canvas units a second) has stopped.
constexpr float kRestSpeed = 10.f;
// Within this many canvas units a glide has arrived.
constexpr float kArrived = 0.5f;
}  // namespace

float ScrollView::position() const {
  if (!content) return 0;
  return horizontal ? content->anchored_position.x : content->anchored_position.y;
}

void ScrollView::move_to(float p) {
  if (!content) return;
  (horizontal ? content->anchored_position.x : content->anchored_position.y) = p;
}

void ScrollView::set_position(float p) {
  velocity = 0;
  gliding_ = false;
  move_to(p);
}

void ScrollView::scroll_to(float p) {
  velocity = 0;
  gliding_ = true;
  target_ = p;
}

float ScrollView::pixels_per_unit() const {
  const UiSystem* ui = world().system<UiSystem>();
  ui_detail::Placement pl;
  if (!ui || !ui_detail::find_placement(object(), ui->screen_width(), ui->screen_height(), pl) ||
      pl.scale <= 0)
    return 1;
  return pl.scale;
}

// The page resting place nearest `p`, inside the bounds.
float ScrollView::page_of(float p) const {
  float lo = std::min(min_position, max_position), hi = std::max(min_position, max_position);
  float page = max_position - std::round((max_position - p) / page_size) * page_size;
  return std::clamp(page, lo, hi);
}

void ScrollView::on_begin_drag(const PointerEvent&) {
  dragging = true;
  gliding_ = false;
  velocity = 0;
  on_begin_drag_event.invoke(world());
}

void ScrollView::on_drag(const PointerEvent& e) {
  if (!content) return;
  float d = (horizontal ? e.delta.x : e.delta.y) / pixels_per_unit();
  float p = position();
  float lo = std::min(min_position, max_position), hi = std::max(min_position, max_position);
  // Past a bound the content follows the finger at half pace (it resists).
  if ((p > hi && d > 0) || (p < lo && d < 0)) d *= 0.5f;
  move_to(p + d);
  // The finger's speed, smoothed over a few frames, carries on as the fling.
  float dt = world().time().unscaled_delta_time;
  if (dt > 0) velocity = velocity * 0.5f + (d / dt) * 0.5f;
}

void ScrollView::on_end_drag(const PointerEvent&) {
  dragging = false;
  if (page_size > 0) {
    // Where the fling would come to rest decides the page.
    float keep = std::clamp(deceleration_rate, 0.001f, 0.999f);
    float travel = velocity / -std::log(keep);
    scroll_to(page_of(position() + travel));
  }
  on_end_drag_event.invoke(world());
}

void ScrollView::update() {
  if (!content || dragging) return;
  const float dt = world().time().unscaled_delta_time;
  if (dt <= 0) return;
  const float lo = std::min(min_position, max_position), hi = std::max(min_position, max_position);
  float p = position();
  if (gliding_) {
    // An eased approach that arrives in about 3 x elasticity seconds.
    float k = 1.f - std::exp(-dt / std::max(elasticity, 0.01f));
    p += (target_ - p) * k;
    if (std::fabs(target_ - p) < kArrived) {
      p = target_;
      gliding_ = false;
    }
    move_to(p);
    return;
  }
  if (p < lo || p > hi) {
    // Out of bounds: the fling ends and the content springs back.
    velocity = 0;
    scroll_to(std::clamp(p, lo, hi));
    return;
  }
  if (velocity == 0) return;
  p += velocity * dt;
  velocity *= std::pow(std::clamp(deceleration_rate, 0.f, 1.f), dt);
  if (std::fabs(velocity) < kRestSpeed) velocity = 0;
  move_to(p);
}

void ScrollView::reflect(ClassBuilder<ScrollView>& c) {
  c.field("content", &ScrollView::content)
      .field("horizontal", &ScrollView::horizontal)
      .field("min_position", &ScrollView::min_position)
      .field("max_position", &ScrollView::max_position)
      .field("deceleration_rate", &ScrollView::deceleration_rate)
      .field("elasticity", &ScrollView::elasticity)
      .field("page_size", &ScrollView::page_size)
      .field("on_begin_drag", &ScrollView::on_begin_drag_event)
      .field("on_end_drag", &ScrollView::on_end_drag_event)
      .field("dragging", &ScrollView::dragging)
      .field("velocity", &ScrollView::velocity)
      .op("set_position", &ScrollView::set_position)
      .op("scroll_to", &ScrollView::scroll_to);
}

ENG_REGISTER(ScrollView);

}  // namespace eng
