// moving_car_script.cpp
#include "ambient/moving_car_script.h"

#include <algorithm>

#include "platform/world.h"

// Turns a vehicle towards one route point at a time and picks the next when it comes close.
// update() measures the distance now and then and hands over to a one-frame coroutine, which calls
// assign_pos() and lets update() go on. `stop_for_seconds` blocks update() meanwhile, so it cannot
// start a second wait, and `waiting_` tells on_disable() and on_destroy() whether a wait is
// pending.
void moving_car_script::start() {
  if (i >= 0 && i < static_cast<int>(position.size())) target_transform = position[i];
}

void moving_car_script::update() {
  if (stop_for_seconds) return;
  eng::SceneObject* target = target_transform.get();
  if (!target) return;
  object()->look_at(target->position());
  if (++counter < kCheckEvery) return;
  counter = 0;
  if (eng::distance(object()->position(), target->position()) < kReachDistance) wait_and_assign();
}

void moving_car_script::wait_and_assign() {
  stop_for_seconds = true;
  waiting_ = start_coroutine(wait_one_frame());
}

eng::Task moving_car_script::wait_one_frame() {
  co_await eng::next_frame();
  assign_pos();
  stop_for_seconds = false;
  waiting_ = eng::TaskId::none;
}

void moving_car_script::assign_pos() {
  const int n = static_cast<int>(position.size());
  if (n == 0) return;
  // An index outside the route, from scene data for instance, falls back to 0 before it is used.
  if (i < 0 || i >= n) i = 0;
  // The index moves on only if the target is still the entry it points at; a target set from
  // elsewhere is just replaced by position[i]. With A, B, C and i = 2, ++i gives 3, the list
  // becomes C, B, A and i is 0, so C is the target once more and the next arrival leads to B.
  if (target_transform.get() == position[i].get() && ++i >= n) {
    std::reverse(position.begin(), position.end());
    i = 0;
  }
  target_transform = position[i];
}

// Hiding the vehicle ends its timed sequences; it must not come back stuck
// waiting for a frame that will never come.
void moving_car_script::on_disable() {
  // With no wait pending the flag is left alone, so a stop set through scene data survives hiding.
  if (waiting_ == eng::TaskId::none) return;
  waiting_ = eng::TaskId::none;
  stop_for_seconds = false;
}

void moving_car_script::on_destroy() {
  if (waiting_ != eng::TaskId::none) stop_coroutine(waiting_);
}

void moving_car_script::reflect(eng::ClassBuilder<moving_car_script>& c) {
  c.field("position", &moving_car_script::position)
      .field("i", &moving_car_script::i)
      .field("target_transform", &moving_car_script::target_transform)
      .field("counter", &moving_car_script::counter)
      .field("stop_for_seconds", &moving_car_script::stop_for_seconds)
      .field("speed", &moving_car_script::speed)
      .op("assign_pos", &moving_car_script::assign_pos)
      .op("wait_and_assign", &moving_car_script::wait_and_assign);
}

ENG_REGISTER(moving_car_script);
