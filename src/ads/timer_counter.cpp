// timer_counter.cpp
#include "ads/timer_counter.h"

#include <cmath>

#include "platform/world.h"

// Fixes an end time on activation and measures each frame against it, so uneven frames add no
// drift. The label cuts fractions off: 75.4 s left reads 15. A total_time of zero or less starts
// no count.
void timer_counter::on_enable() {
  maximum_ = total_time;
  end_ = world().time().unscaled_time + total_time;
  running_ = maximum_ > 0;
  if (fill) fill->set_fill(1);
}

void timer_counter::update() {
  if (!running_) return;
  double remaining = end_ - world().time().unscaled_time;
  if (remaining > 0) {
    if (fill) fill->set_fill(float(remaining / maximum_));
    if (label) label->text = std::to_string(int(std::fmod(remaining, 60.0)));
    return;
  }
  running_ = false;
  // Puts back the duration this count began with, so a change made to total_time meanwhile is
  // dropped.
  total_time = maximum_;
  object()->set_active(false);
}

void timer_counter::reflect(eng::ClassBuilder<timer_counter>& c) {
  c.field("total_time", &timer_counter::total_time)
      .field("fill", &timer_counter::fill)
      .field("label", &timer_counter::label);
}

ENG_REGISTER(timer_counter);
