// object.cpp - scene object hierarchy, transforms and behaviour state.
#include "platform/object.h"

#include <algorithm>
#include <cassert>

#include "platform/log.h"
#include "platform/world.h"

namespace eng {

// ================================================================ SceneObject

SceneObject::SceneObject(World& w, std::string name) : world_(&w), name_(std::move(name)) {}

// Children are held as raw pointers but owned, so deleting an object deletes its whole subtree.
// Nothing here unlinks the object from its own parent, so whoever deletes just one must take it
// out of the parent's list first.
SceneObject::~SceneObject() {
  for (SceneObject* c : children_) delete c;
  children_.clear();
}

// The new tag is stored before the World is told, and the old one is passed along. Outside the
// world only the field changes.
void SceneObject::set_tag(Name t) {
  if (t == tag_) return;
  Name old = tag_;
  tag_ = t;
  if (in_world_) world_->tag_changed(this, old, t);
}

// Before the object is placed in the world only the flag is kept. Under an inactive parent the
// flag changes too, but the effective state stays false, so no hook runs until the parent is
// activated.
void SceneObject::set_active(bool on) {
  if (active_self_ == on) return;
  active_self_ = on;
  if (!in_world_) return;
  bool parent_active = parent_ ? parent_->active_in_hierarchy_ : true;
  bool now = parent_active && on;
  if (now != active_in_hierarchy_) propagate_activation(now);
}

void SceneObject::propagate_activation(bool now_active) {
  // Children with their own flag off stay inactive and keep their state.
  active_in_hierarchy_ = now_active;
  if (now_active) {
    // Looped by index because an awake hook may add behaviours, which would invalidate iterators.
    for (size_t i = 0; i < behaviour_ptrs_.size(); ++i) {
      Behaviour* b = behaviour_ptrs_[i];
      if (!b->awoken_) world_->awake_behaviour(b);
      // The conditions are read after awake has run, since that hook may have disabled the
      // behaviour, deactivated the object or already made the behaviour live.
      if (b->enabled_ && !b->live_ && active_in_hierarchy_ && !b->destroy_pending_)
        world_->on_behaviour_live(b);
    }
  } else {
    for (Behaviour* b : behaviour_ptrs_)
      if (b->live_) world_->on_behaviour_dead(b, true);
  }
  // Index loop: a hook above may have added children.
  for (size_t i = 0; i < children_.size(); ++i) {
    SceneObject* c = children_[i];
    // A child already in the wanted state is skipped, so its hooks do not run twice.
    if (c->active_self_ && c->active_in_hierarchy_ != now_active) c->propagate_activation(now_active);
  }
}

void SceneObject::set_parent(SceneObject* p, bool keep_world) {
  if (p == parent_) return;
  // Walking up from p finds this object if p lies in its subtree. Linking them would close a loop,
  // and each walk along parent_ would then run forever.
  if (p && (p == this || p->is_child_of(this))) {
    log_error("SCENE", "cannot make {} a child of its own descendant {}", name_, p->name_);
    return;
  }
  // Read before any relinking: these getters refresh the cache through parent_, which still has to
  // be the old parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossy_scale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
  } else if (in_world_) {
    world_->detach_root(this);
  }
  parent_ = p;
  if (p)
    p->children_.push_back(this);
  else if (in_world_)
    world_->attach_root(this);
  // Setting world values now converts them to local ones through the new parent. Without
  // keep_world the local values stay and the world placement changes instead.
  if (keep_world) {
    set_position_and_rotation(wp, wr);
    Vec3 ps = p ? p->lossy_scale() : Vec3::one();
    // Local scale is world scale over the parent's: world 6 under a parent of 2 gives 3. An axis
    // where the parent is about zero keeps the world value rather than dividing by it.
    auto safe = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
    set_local_scale({safe(ws.x, ps.x), safe(ws.y, ps.y), safe(ws.z, ps.z)});
  } else {
    mark_dirty();
  }
  if (in_world_) {
    // Activation comes last, so hooks already see the new parent and transform.
    bool now = (p ? p->active_in_hierarchy_ : true) && active_self_;
    if (now != active_in_hierarchy_) propagate_activation(now);
  }
}

// Consumes one name per round: "a/b" looks for "a" among the children, then for "b" below it. The
// first sibling with a matching name is taken with no backtracking, so a later twin that holds the
// rest of the path is not tried. An empty path gives this object itself.
SceneObject* SceneObject::find_child(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (SceneObject* c : cur->children_)
      if (c->name_ == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(cur);
}

std::string SceneObject::path() const {
  std::string p = name_;
  for (SceneObject* a = parent_; a; a = a->parent_) p = a->name_ + "/" + p;
  return p;
}

bool SceneObject::is_child_of(const SceneObject* ancestor) const {
  for (SceneObject* a = parent_; a; a = a->parent_)
    if (a == ancestor) return true;
  return false;
}

// The version grows even when the object is already dirty. A child that is still dirty is passed
// over with its version unchanged: nobody has read its world transform since it was marked, so no
// cache can hold a newer value.
void SceneObject::mark_dirty() {
  ++transform_version_;
  if (world_dirty_) {
    // Children may still be clean if they were read after our last change.
    for (SceneObject* c : children_)
      if (!c->world_dirty_) c->mark_dirty();
    return;
  }
  world_dirty_ = true;
  for (SceneObject* c : children_) c->mark_dirty();
}

void SceneObject::update_world_cache() const {
  if (!world_dirty_) return;
  if (parent_) {
    // The parent is refreshed first, up to the root, so its cached fields can be read directly
    // below.
    parent_->update_world_cache();
    world_rot_ = (parent_->world_rot_ * local_rot_).normalized();
    // A plain per-axis product, while the matrix below carries the full chain. With rotated
    // children under uneven scales the two can differ, hence "lossy".
    world_scale_ = scale(parent_->world_scale_, local_scale_);
    world_pos_ = parent_->local_to_world_.transform_point(local_pos_);
    local_to_world_ = parent_->local_to_world_ * Mat4::trs(local_pos_, local_rot_, local_scale_);
  } else {
    world_rot_ = local_rot_;
    world_scale_ = local_scale_;
    world_pos_ = local_pos_;
    local_to_world_ = Mat4::trs(local_pos_, local_rot_, local_scale_);
  }
  world_dirty_ = false;
}

void SceneObject::set_local_position(Vec3 p) {
  local_pos_ = p;
  mark_dirty();
}
void SceneObject::set_local_rotation(Quat q) {
  // Normalized on the way in, so that repeated small rotations do not let the length drift.
  local_rot_ = q.normalized();
  mark_dirty();
}
void SceneObject::set_local_scale(Vec3 s) {
  local_scale_ = s;
  mark_dirty();
}
Vec3 SceneObject::position() const {
  update_world_cache();
  return world_pos_;
}
Quat SceneObject::rotation() const {
  update_world_cache();
  return world_rot_;
}
Vec3 SceneObject::lossy_scale() const {
  update_world_cache();
  return world_scale_;
}
const Mat4& SceneObject::local_to_world() const {
  update_world_cache();
  return local_to_world_;
}
void SceneObject::set_position(Vec3 p) {
  if (parent_)
    local_pos_ = parent_->inverse_transform_point(p);
  else
    local_pos_ = p;
  mark_dirty();
}
void SceneObject::set_rotation(Quat q) {
  // Solves parent * local = q for the local part, so q must be multiplied by the parent's inverse
  // from the left.
  local_rot_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q.normalized();
  mark_dirty();
}
void SceneObject::set_position_and_rotation(Vec3 p, Quat q) {
  set_position(p);
  set_rotation(q);
}
void SceneObject::look_at(Vec3 target, Vec3 world_up) {
  Vec3 d = target - position();
  // Nearer than about 1e-6 units there is no usable direction, and the present rotation is kept.
  if (d.sqr_length() < 1e-12f) return;
  set_rotation(Quat::look_rotation(d, world_up));
}
void SceneObject::translate(Vec3 delta, bool world_space) {
  set_position(position() + (world_space ? delta : rotation() * delta));
}
void SceneObject::rotate(Vec3 e, bool world_space) {
  // The side of the product decides the axes: r on the left turns about world axes, on the right
  // about the object's own.
  Quat r = Quat::euler(e);
  if (world_space)
    set_rotation(r * rotation());
  else
    set_local_rotation(local_rot_ * r);
}
Vec3 SceneObject::transform_point(Vec3 local) const { return local_to_world().transform_point(local); }
Vec3 SceneObject::inverse_transform_point(Vec3 w) const {
  // Inverts the whole matrix at each call, as only the forward one is cached.
  return local_to_world().inverse().transform_point(w);
}
// Directions are only rotated, never scaled or moved, so they keep their length.
Vec3 SceneObject::transform_direction(Vec3 local) const { return rotation() * local; }
Vec3 SceneObject::inverse_transform_direction(Vec3 w) const { return rotation().inverse() * w; }

Behaviour* SceneObject::get_component(const ClassInfo& ci) const {
  for (Behaviour* b : behaviour_ptrs_)
    if (b->class_->is_a(&ci)) return b;
  return nullptr;
}

Behaviour* SceneObject::add_component(const ClassInfo& ci, Behaviour* b) {
  // Attached before awake runs, so the hook can already find its object and sibling behaviours. On
  // an inactive object awake waits for propagate_activation.
  attach_behaviour(b, ci);
  if (in_world_ && active_in_hierarchy_) {
    world_->awake_behaviour(b);
    if (b->enabled_ && active_in_hierarchy_ && !b->live_) world_->on_behaviour_live(b);
  }
  return b;
}

// The owning list and the three lookup lists grow together, so one index means the same behaviour
// in each. The dispatch cache stores such indices and is emptied.
void SceneObject::attach_behaviour(Behaviour* b, const ClassInfo& ci) {
  b->object_ = this;
  b->class_ = &ci;
  behaviours_.emplace_back(b);
  behaviour_ptrs_.push_back(b);
  classes_.push_back(&ci);
  blooms_.push_back(ci.msg_bloom);
  msg_bloom_ |= ci.msg_bloom;
  for (auto& d : dispatch_) d = {};
}

void SceneObject::detach_behaviour(Behaviour* b) {
  auto it = std::find(behaviour_ptrs_.begin(), behaviour_ptrs_.end(), b);
  if (it == behaviour_ptrs_.end()) return;
  // Unlisted before the deletion, so the lookup lists never hold a dangling pointer while the
  // destructor runs.
  unlist_behaviour(static_cast<size_t>(it - behaviour_ptrs_.begin()));
  for (auto o = behaviours_.begin(); o != behaviours_.end(); ++o)
    if (o->get() == b) {
      behaviours_.erase(o);  // deletes b
      break;
    }
}

void SceneObject::unlist_behaviour(size_t i) {
  behaviour_ptrs_.erase(behaviour_ptrs_.begin() + static_cast<long>(i));
  classes_.erase(classes_.begin() + static_cast<long>(i));
  blooms_.erase(blooms_.begin() + static_cast<long>(i));
  // The union has to be rebuilt from the remaining classes, since a bit may be shared: 0110 and
  // 0011 give 0111, and dropping the second must leave 0110, not 0100.
  msg_bloom_ = 0;
  for (const ClassInfo* c : classes_) msg_bloom_ |= c->msg_bloom;
  for (auto& d : dispatch_) d = {};
}

void SceneObject::park_behaviour(Behaviour* b) {
  auto it = std::find(behaviour_ptrs_.begin(), behaviour_ptrs_.end(), b);
  if (it == behaviour_ptrs_.end()) return;
  size_t i = static_cast<size_t>(it - behaviour_ptrs_.begin());
  // Ownership is moved out first, so erasing the emptied slot does not delete the behaviour.
  auto owned = std::move(behaviours_[i]);
  behaviours_.erase(behaviours_.begin() + static_cast<long>(i));
  unlist_behaviour(i);
  b->renew_handle();  // gone for every Ref, as if deleted
  parked_.emplace_back(i, std::move(owned));
}

void SceneObject::unpark_behaviours() {
  // Last out first in: each goes back where it was.
  for (auto p = parked_.rbegin(); p != parked_.rend(); ++p) {
    // Parking B and then C from A, B, C records index 1 both times. Going backwards puts C at 1,
    // then B at 1, which restores A, B, C. The clamp covers a list that has become shorter in the
    // meantime.
    size_t i = std::min(p->first, behaviours_.size());
    Behaviour* b = p->second.get();
    behaviour_ptrs_.insert(behaviour_ptrs_.begin() + static_cast<long>(i), b);
    classes_.insert(classes_.begin() + static_cast<long>(i), b->class_);
    blooms_.insert(blooms_.begin() + static_cast<long>(i), b->class_->msg_bloom);
    behaviours_.insert(behaviours_.begin() + static_cast<long>(i), std::move(p->second));
    msg_bloom_ |= b->class_->msg_bloom;
  }
  if (!parked_.empty())
    for (auto& d : dispatch_) d = {};
  parked_.clear();
}

// ================================================================ Behaviour

Behaviour::~Behaviour() = default;

void Behaviour::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // While the object is inactive or outside the world only the flag changes; propagate_activation
  // reads it later.
  if (!object_ || !object_->in_world_ || !object_->active_in_hierarchy_) return;
  if (on && !live_ && !destroy_pending_)
    world().on_behaviour_live(this);
  else if (!on && live_)
    world().on_behaviour_dead(this, false);
}

// The base hooks report that a class does not override them, so the World
// stops calling them for every instance of that class.
void Behaviour::update() { const_cast<ClassInfo*>(class_)->no_update = true; }
void Behaviour::late_update() { const_cast<ClassInfo*>(class_)->no_late_update = true; }
void Behaviour::fixed_update() { const_cast<ClassInfo*>(class_)->no_fixed_update = true; }

void Behaviour::invoke(Name op, float delay) { world().schedule_invoke(this, op, delay, -1.f); }
void Behaviour::invoke_repeating(Name op, float delay, float rate) {
  world().schedule_invoke(this, op, delay, rate);
}
// The final true selects every scheduled call of this behaviour, and the empty name is just a
// filler.
void Behaviour::cancel_invoke() { world().cancel_invokes(this, Name(), true); }
void Behaviour::cancel_invoke(Name op) { world().cancel_invokes(this, op, false); }
bool Behaviour::is_invoking(Name op) const { return world().has_invoke(this, op, false); }
bool Behaviour::is_invoking() const { return world().has_invoke(this, Name(), true); }

TaskId Behaviour::start_coroutine(Task t) { return world().start_task(this, std::move(t)); }
void Behaviour::stop_coroutine(TaskId id) { world().stop_task(id); }
void Behaviour::stop_all_coroutines() { world().stop_tasks_of(this); }

SceneObject* Behaviour::find_with_tag(Name tag) const { return world().find_with_tag(tag); }
// Goes to the whole object, so sibling behaviours and this one can all answer.
int Behaviour::send_message(Name op, const Value& arg, bool require_receiver) const {
  return world().send_message(object_, op, arg, require_receiver);
}

}  // namespace eng
