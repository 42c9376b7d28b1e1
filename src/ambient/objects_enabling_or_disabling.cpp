// objects_enabling_or_disabling.cpp
#include "ambient/objects_enabling_or_disabling.h"

// Switches two groups of objects in opposite directions as its own object is activated or
// deactivated. Both callbacks go through apply(), which hands its flag to the one group and the
// opposite to the other.
void ObjectsEnablingOrDisabling::reflect(eng::ClassBuilder<ObjectsEnablingOrDisabling>& c) {
  c.field("EnableWithThis", &ObjectsEnablingOrDisabling::EnableWithThis)
      .field("DisableWithThis", &ObjectsEnablingOrDisabling::DisableWithThis)
      .field("EnableWithThisMultiple", &ObjectsEnablingOrDisabling::EnableWithThisMultiple)
      .field("DisableWithThisMultiple", &ObjectsEnablingOrDisabling::DisableWithThisMultiple)
      .field("undo", &ObjectsEnablingOrDisabling::undo);
}

// Later steps win for an object named twice: on activation one in both lists ends up hidden, but
// one in DisableWithThis and EnableWithThisMultiple ends up shown.
void ObjectsEnablingOrDisabling::apply(bool forward) {
  if (auto* o = EnableWithThis.get()) o->set_active(forward);
  if (auto* o = DisableWithThis.get()) o->set_active(!forward);
  for (auto& r : EnableWithThisMultiple)
    if (auto* o = r.get()) o->set_active(forward);
  for (auto& r : DisableWithThisMultiple)
    if (auto* o = r.get()) o->set_active(!forward);
}

void ObjectsEnablingOrDisabling::on_enable() { apply(true); }

// The reverse sets fixed states and does not recall earlier ones, so an object already visible
// before activation is hidden too.
void ObjectsEnablingOrDisabling::on_disable() {
  if (undo) apply(false);
}

ENG_REGISTER(ObjectsEnablingOrDisabling);
