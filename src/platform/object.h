// object.h - scene objects and the behaviours attached to them.
//
// A SceneObject has a name, a tag, a layer (0..31), an active-self flag, a
// parent and children, a transform and an ordered list of behaviours. Engine
// components (colliders, cameras, audio sources, UI elements) are behaviours
// too, so one look-up finds either kind.
//
// Lifecycle, in the order the World calls the hooks:
//   awake        once, when the object is first active in the hierarchy
//                (at instantiation of an active object, or at its later activation)
//   on_enable    every time the behaviour becomes enabled and active
//   start        once, just before the behaviour's first update (or fixed update)
//   fixed_update every physics step        update / late_update  every frame
//   on_disable   every time it stops being enabled and active
//   on_destroy   once, at the end of the frame in which it (or its object) was destroyed
// An inactive parent silences its whole subtree. Named messages reach every
// behaviour of an active object that has the operation, enabled or not.
// Scheduled calls keep running on a disabled behaviour; timed sequences stop
// when the behaviour's object is deactivated. Destruction is deferred to the
// end of the frame; until then the object is still found and still answers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/name.h"
#include "platform/reflect.h"
#include "platform/value.h"

namespace eng {

class World;
class Behaviour;
class Task;
struct PrefabPool;

// What a trigger or contact callback learns about the other party.
struct Contact {
  SceneObject* other = nullptr;      // the other object (the one carrying the collider)
  Behaviour* other_collider = nullptr;
  Vec3 point{}, normal{};
  Vec3 relative_velocity{};
};

class SceneObject final : public Object {
 public:
  ~SceneObject() override;

  World& world() const { return *world_; }
  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  Name tag() const { return tag_; }
  void set_tag(Name t);
  bool compare_tag(Name t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void set_layer(int l) { layer_ = l & 31; }

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  // Activating runs awake/on_enable of the subtree, deactivating on_disable.
  void set_active(bool on);
  // True from the destroy request until the object is gone at frame end.
  bool is_destroy_pending() const { return destroy_pending_; }

  // --- hierarchy
  SceneObject* parent() const { return parent_; }
  const std::vector<SceneObject*>& children() const { return children_; }
  size_t child_count() const { return children_.size(); }
  SceneObject* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  // Re-parents; with keep_world the world position/rotation/scale are kept.
  // A null parent makes it a root object of the world.
  void set_parent(SceneObject* p, bool keep_world = true);
  void detach() { set_parent(nullptr, true); }
  // Finds a descendant by "a/b/c" relative path (inactive ones too).
  SceneObject* find_child(std::string_view path) const;
  // "root/child/grandchild" from the scene's root.
  std::string path() const;
  bool is_child_of(const SceneObject* ancestor) const;

  // --- transform (local values are relative to the parent)
  Vec3 local_position() const { return local_pos_; }
  Quat local_rotation() const { return local_rot_; }
  Vec3 local_scale() const { return local_scale_; }
  void set_local_position(Vec3 p);
  void set_local_rotation(Quat q);
  void set_local_scale(Vec3 s);
  Vec3 local_euler_angles() const { return local_rot_.euler_angles(); }
  void set_local_euler_angles(Vec3 e) { set_local_rotation(Quat::euler(e)); }
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossy_scale() const;
  void set_position(Vec3 p);
  void set_rotation(Quat q);
  void set_position_and_rotation(Vec3 p, Quat q);
  Vec3 euler_angles() const { return rotation().euler_angles(); }
  void set_euler_angles(Vec3 e) { set_rotation(Quat::euler(e)); }
  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }
  void look_at(Vec3 target, Vec3 world_up = Vec3::up());
  void translate(Vec3 delta, bool world_space = false);
  // Rotates by Euler degrees, about local axes unless world_space.
  void rotate(Vec3 euler_deg, bool world_space = false);
  Vec3 transform_point(Vec3 local) const;
  Vec3 inverse_transform_point(Vec3 world) const;
  Vec3 transform_direction(Vec3 local) const;
  Vec3 inverse_transform_direction(Vec3 world) const;
  const Mat4& local_to_world() const;
  // Grows whenever this object's world transform may have changed (its own
  // move, an ancestor's move, re-parenting). A cache that reads position() /
  // rotation() and then this number can skip the object until it changes.
  uint32_t transform_version() const { return transform_version_; }

  // --- behaviours
  const std::vector<Behaviour*>& behaviours() const { return behaviour_ptrs_; }
  const std::vector<const ClassInfo*>& behaviour_classes() const { return classes_; }
  // False when no behaviour here can have an operation of this name.
  bool may_answer(Name op) const { return msg_bloom_ & (uint64_t(1) << (op.id() & 63)); }
  template <class T>
  T* get_component() const;
  template <class T>
  void get_components(std::vector<T*>& out) const;
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const;
  template <class T>
  void get_components_in_children(std::vector<T*>& out, bool include_inactive = false) const;
  template <class T>
  T* get_component_in_parent() const;
  Behaviour* get_component(const ClassInfo& ci) const;
  // Adds a behaviour; on an active object awake and on_enable run at once.
  template <class T>
  T* add_component() {
    return static_cast<T*>(add_component(class_of<T>(), new T()));
  }
  Behaviour* add_component(const ClassInfo& ci, Behaviour* b);

  // Marked objects are kept when a new scene loads (the root is what counts).
  bool survives_scene_load() const { return dont_destroy_on_load_; }

 private:
  friend class World;
  friend class Behaviour;
  friend class SceneBuilder;
  friend int deliver_message(SceneObject* o, Name op, const Value& arg);
  explicit SceneObject(World& w, std::string name);
  void mark_dirty();
  void update_world_cache() const;
  void propagate_activation(bool now_active);

  World* world_;
  std::string name_;
  Name tag_;
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;  // false until the object is placed in the world
  bool in_world_ = false;             // false while a scene is being built
  bool destroy_pending_ = false;
  bool dont_destroy_on_load_ = false;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;  // owned
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
  std::vector<Behaviour*> behaviour_ptrs_;
  // Parallel to behaviour_ptrs_, so message dispatch reads one compact array.
  std::vector<const ClassInfo*> classes_;
  std::vector<uint64_t> blooms_;  // each class's operation bloom, parallel too
  uint64_t msg_bloom_ = 0;        // union of the classes' operation blooms
  // Recent operations and which behaviours (by index) answer them; cleared
  // whenever the behaviour list changes.
  struct Dispatch {
    uint32_t op = 0;
    uint32_t mask = 0;
    const MethodInfo* first = nullptr;  // the lowest-index answerer's operation
  };
  Dispatch dispatch_[4];
  void attach_behaviour(Behaviour* b, const ClassInfo& ci);
  void detach_behaviour(Behaviour* b);
  // Takes the behaviour at index i out of the lookup lists (pointer, class,
  // message filters, dispatch cache); its ownership is the caller's business.
  void unlist_behaviour(size_t i);
  // Behaviours destroyed on an object of a pooled prefab instance, each with
  // the place it had: they go back in when the instance returns to its pool,
  // so that a death which removes a component allocates nothing.
  std::vector<std::pair<size_t, std::unique_ptr<Behaviour>>> parked_;
  void park_behaviour(Behaviour* b);
  void unpark_behaviours();
  Vec3 local_pos_{};
  Quat local_rot_{};
  Vec3 local_scale_ = Vec3::one();
  mutable bool world_dirty_ = true;
  uint32_t transform_version_ = 0;
  mutable Vec3 world_pos_{};
  mutable Quat world_rot_{};
  mutable Vec3 world_scale_ = Vec3::one();
  mutable Mat4 local_to_world_{};
  // Where this object was built from (for copies of scene templates).
  std::shared_ptr<const Json> source_doc_;
  const Json* source_node_ = nullptr;
  // The root of a prefab instance made from a template: at its destruction
  // it goes back to this pool, when its shape still matches the template.
  PrefabPool* pool_ = nullptr;
};

enum class TaskId : uint32_t { none = 0 };

class Behaviour : public Object {
 public:
  Behaviour() = default;
  ~Behaviour() override;

  SceneObject* object() const { return object_; }
  World& world() const { return object_->world(); }
  const ClassInfo& class_info() const { return *class_; }
  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  bool is_active_and_enabled() const { return live_; }

  // --- hooks
  virtual void awake() {}
  virtual void on_enable() {}
  virtual void start() {}
  virtual void update();
  virtual void late_update();
  virtual void fixed_update();
  virtual void on_disable() {}
  virtual void on_destroy() {}
  virtual void on_trigger_enter(const Contact&) {}
  virtual void on_trigger_stay(const Contact&) {}
  virtual void on_trigger_exit(const Contact&) {}
  virtual void on_collision_enter(const Contact&) {}
  virtual void on_collision_stay(const Contact&) {}
  virtual void on_collision_exit(const Contact&) {}

  // --- scheduled calls by name, in scaled time; the named operation takes no argument
  void invoke(Name op, float delay);
  void invoke_repeating(Name op, float delay, float rate);
  void cancel_invoke();
  void cancel_invoke(Name op);
  bool is_invoking(Name op) const;
  bool is_invoking() const;

  // --- timed sequences: runs the coroutine now until its first wait
  TaskId start_coroutine(Task t);
  void stop_coroutine(TaskId id);
  void stop_all_coroutines();

  // --- shortcuts on the own object
  template <class T>
  T* get_component() const {
    return object_->get_component<T>();
  }
  SceneObject* find_with_tag(Name tag) const;
  int send_message(Name op, const Value& arg = {}, bool require_receiver = true) const;

 protected:
  // Copies (prefab templates and their instances) take the fields and the
  // enabled flag; the copy belongs to no object and has never woken.
  Behaviour(const Behaviour& o) : Object(o), class_(o.class_), enabled_(o.enabled_) {}
  Behaviour& operator=(const Behaviour& o) {
    enabled_ = o.enabled_;
    return *this;
  }

 private:
  friend class World;
  friend class SceneObject;
  friend class SceneBuilder;
  SceneObject* object_ = nullptr;
  const ClassInfo* class_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // enabled and active in hierarchy, on_enable ran
  bool destroy_pending_ = false;
  bool start_queued_ = false;
  int32_t list_index_[3] = {-1, -1, -1};  // update, late update, fixed update
};

// --- templates

template <class T>
T* SceneObject::get_component() const {
  if constexpr (std::is_same_v<T, Behaviour>) {
    return behaviour_ptrs_.empty() ? nullptr : behaviour_ptrs_.front();
  } else {
    return static_cast<T*>(get_component(class_of<T>()));
  }
}

template <class T>
void SceneObject::get_components(std::vector<T*>& out) const {
  const ClassInfo& ci = class_of<T>();
  for (Behaviour* b : behaviour_ptrs_)
    if (std::is_same_v<T, Behaviour> || b->class_info().is_a(&ci)) out.push_back(static_cast<T*>(b));
}

template <class T>
T* SceneObject::get_component_in_children(bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy_) return nullptr;
  if (T* t = get_component<T>()) return t;
  for (SceneObject* c : children_)
    if (T* t = c->get_component_in_children<T>(include_inactive)) return t;
  return nullptr;
}

template <class T>
void SceneObject::get_components_in_children(std::vector<T*>& out, bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy_) return;
  get_components<T>(out);
  for (SceneObject* c : children_) c->get_components_in_children<T>(out, include_inactive);
}

template <class T>
T* SceneObject::get_component_in_parent() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (T* t = o->get_component<T>()) return t;
  return nullptr;
}

}  // namespace eng
