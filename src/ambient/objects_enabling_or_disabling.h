// objects_enabling_or_disabling.h - shows and hides other objects along with its own.
//
// On activation it shows `EnableWithThis` and every entry of
// `EnableWithThisMultiple`, and hides `DisableWithThis` and every entry of
// `DisableWithThisMultiple`. On deactivation, only with `undo` on, it does the
// reverse. Empty references are skipped.
#pragma once

#include <vector>

#include "platform/world.h"

class ObjectsEnablingOrDisabling : public eng::Behaviour {
 public:
  eng::Ref<eng::SceneObject> EnableWithThis;
  eng::Ref<eng::SceneObject> DisableWithThis;
  std::vector<eng::Ref<eng::SceneObject>> EnableWithThisMultiple;
  std::vector<eng::Ref<eng::SceneObject>> DisableWithThisMultiple;
  bool undo = false;
  void on_enable() override;
  void on_disable() override;
  static void reflect(eng::ClassBuilder<ObjectsEnablingOrDisabling>& c);

 private:
  void apply(bool forward);
};
