// speed_giver.cpp
#include "ambient/speed_giver.h"

// Binds the waypoint's settings to the names scene data uses; waypoint_mover reads them when it
// takes the waypoint as target.
void speed_giver::reflect(eng::ClassBuilder<speed_giver>& c) {
  c.field("speed", &speed_giver::speed)
      .field("can_alert", &speed_giver::can_alert)
      .field("can_fail_level", &speed_giver::can_fail_level)
      .field("interjection_point", &speed_giver::interjection_point)
      .field("xTemp", &speed_giver::xTemp);
}

ENG_REGISTER(speed_giver);
