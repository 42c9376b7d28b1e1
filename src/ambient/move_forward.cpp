// move_forward.cpp
#include "ambient/move_forward.h"

#include "platform/world.h"

// Steps its object along its forward direction, read afresh each frame, so turns made by other
// behaviours bend the path; at speed 4 a frame of 0.02 s covers 0.08 units.
void move_forward::update() {
  eng::SceneObject* o = object();
  o->set_position(o->position() + o->forward() * (speed * world().delta_time()));
}

void move_forward::reflect(eng::ClassBuilder<move_forward>& c) { c.field("speed", &move_forward::speed); }

ENG_REGISTER(move_forward);
