// singleton.h - find-or-create access to the one instance of a behaviour.
//
//   class game_data : public Singleton<game_data> { ... };
//   game_data* d = Singleton<game_data>::mInstance();
//
// The first look-up finds the instance among the active scene objects or
// makes one: exactly one found is kept (its object renamed after the class);
// more than one is an error, reported with "You have more than one <class> in
// the scene. You only need 1, it's a singleton!", after which all of them are
// destroyed and replaced; none found (or after that) creates an object named
// after the class, carrying a new instance, that survives scene loads. The
// instance is held by a weak reference, so a destroyed one is looked up again.
// Frame-loop thread only; needs a running World (World::current()).
#pragma once

#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/world.h"

namespace singleton_detail {
// The "You have more than one ..." error line.
void report_duplicates(const std::string& type_name);
}  // namespace singleton_detail

template <class T>
class Singleton : public eng::Behaviour {
 public:
  // The instance of T, found or created; null only without a World.
  static T* mInstance() {
    if (T* held = _mInstance.get()) return held;
    eng::World* w = eng::World::current();
    if (!w) return nullptr;
    const std::string& type_name = eng::class_of<T>().name;
    std::vector<T*> found;
    w->find_objects_of_type(found, false);
    std::erase_if(found, [](T* t) { return t->object()->is_destroy_pending(); });
    if (found.size() == 1) {
      _mInstance = found[0];
      found[0]->object()->set_name(type_name);
      return found[0];
    }
    if (found.size() > 1) {
      singleton_detail::report_duplicates(type_name);
      for (T* t : found) w->destroy(t->object());
    }
    eng::SceneObject* o = w->create_object(type_name);
    T* made = o->add_component<T>();
    _mInstance = made;
    w->dont_destroy_on_load(o);
    return made;
  }
  // Stores the given behaviour when it is a T; anything else leaves none stored.
  static void set_mInstance(eng::Behaviour* b) { _mInstance = dynamic_cast<T*>(b); }

 private:
  static inline eng::Ref<T> _mInstance;
};
