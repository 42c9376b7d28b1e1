// component_call.h - calling an operation on a behaviour of another subsystem
// found by its class name (the soldier's movement behaviours, its sound
// player, the wave manager), so that enemy health does not depend on their
// code. A missing class or behaviour is simply skipped.
#pragma once

#include "platform/world.h"

// The first behaviour of class `class_name` (or a subclass) on `o`, or null.
eng::Behaviour* component_named(const eng::SceneObject* o, std::string_view class_name);

// Calls `op` on that behaviour; false when there is none.
bool call_component(eng::SceneObject* o, std::string_view class_name, eng::Name op, const eng::Value& arg = {});
