// component_call.cpp
#include "enemies/component_call.h"

// Finds a behaviour through the class registry at run time and forwards an operation to it; the
// result is also false when the call itself reports failure.
eng::Behaviour* component_named(const eng::SceneObject* o, std::string_view class_name) {
  if (!o) return nullptr;
  const eng::ClassInfo* ci = eng::registry::find(class_name);
  return ci ? o->get_component(*ci) : nullptr;
}

bool call_component(eng::SceneObject* o, std::string_view class_name, eng::Name op, const eng::Value& arg) {
  eng::Behaviour* b = component_named(o, class_name);
  return b && o->world().call(b, op, arg);
}
