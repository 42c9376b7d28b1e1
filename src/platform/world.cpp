// world.cpp - the frame loop, lifecycle bookkeeping, messages and scheduling.
//
// Sections:
//   [frame]      step() and the phases it runs
//   [lifecycle]  awake / enable / disable / destroy bookkeeping
//   [find]       tag index and searches
//   [messages]   named messages and direct calls
//   [invokes]    scheduled calls by name
//   [tasks]      timed sequences (coroutines)
#include "platform/world.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <new>

#include "platform/log.h"
#include "platform/prefab_pool.h"
#include "platform/random.h"

namespace eng {

namespace {
// Advances a game world one frame at a time and decides when each behaviour's code may run.
// Behaviours that go live are enrolled in per-phase lists and a start queue, while delayed calls
// and coroutines wait in their own lists; step() works through these in a fixed order. Code run
// from a walk may add, stop or destroy things, because a removal only blanks a slot, marks an
// entry dead or queues a request. Blanks are squeezed out after the walk, and queued destruction
// runs in end_of_frame(), or outside a frame once the outermost message dispatch has returned.
// Coroutine awaiters reach their world through t_current, so step() and start_task() set it before
// resuming any of them.
thread_local const World* t_current = nullptr;
}

World* World::current() { return const_cast<World*>(t_current); }
void World::make_current() const { t_current = this; }

// cfg has been moved from by the time the body runs, so the body reads cfg_. The reserved sizes
// are starting capacities, not limits.
World::World(WorldConfig cfg) : cfg_(std::move(cfg)) {
  registry::finalize_all();
  settings_ = std::make_unique<Settings>(cfg_.settings_path);
  rng().seed(cfg_.seed);
  invokes_.reserve(256);
  for (auto& l : lists_) l.reserve(1024);
  start_queue_.reserve(256);
  start_queue_swap_.reserve(256);
  live_tasks_.reserve(256);
  make_current();
}

World::~World() {
  make_current();
  in_frame_ = true;  // destruction hooks may request more destruction; ignore it
  // Walks a copy, because destroy_now() takes each root out of roots_.
  for (SceneObject* r : std::vector<SceneObject*>(roots_)) destroy_now(r);
  drop_async_loads();
  pools_.clear();
  // Stopping a sequence only marks its slot dead, so coroutine frames can still be held here.
  // run_tasks() empties `top` when it frees one, which keeps this loop from destroying a frame
  // twice.
  for (auto& t : tasks_)
    if (t && t->top) t->top.destroy();
  // Another world may have become current since; its pointer must stay.
  if (t_current == this) t_current = nullptr;
}

// ================================================================ [frame]

void World::step(float unscaled_dt) {
  make_current();
  in_frame_ = true;
  Time& t = time_;
  t.unscaled_delta_time = unscaled_dt;
  // The cap applies to scaled time only. With a maximum of 1/3 and a time scale of 1, a frame of
  // 0.5 s moves the game by 0.333 s, while unscaled_time gains the full 0.5.
  float scaled = std::min(unscaled_dt, t.maximum_delta_time) * t.time_scale;
  t.unscaled_time += unscaled_dt;
  ++t.frame_count;

  for (auto& s : systems_) s->pre_frame(*this);
  // run_list() skips behaviours that have not started, so this round lets new ones take part in
  // this frame's first fixed step.
  run_starts();

  // Fixed steps owed by the scaled time of this frame.
  fixed_accumulator_ += scaled;
  // Upper bound on fixed steps in one frame. With the default values, (1/3) / 0.02 is 16.67, cut
  // to 16, plus one for the remainder carried over from earlier frames: 17.
  int max_steps = std::max(1, static_cast<int>(t.maximum_delta_time / t.fixed_delta_time) + 1);
  int steps = 0;
  // The small tolerance keeps a step from slipping to the next frame when rounding leaves the
  // accumulator a hair below a full step.
  while (fixed_accumulator_ >= t.fixed_delta_time - 1e-9 && steps < max_steps) {
    fixed_accumulator_ -= t.fixed_delta_time;
    ++steps;
    t.in_fixed_step = true;
    t.delta_time = t.fixed_delta_time;
    t.fixed_time += t.fixed_delta_time;
    run_list(kFixed);
    for (auto& s : systems_) s->fixed_step(*this, t.fixed_delta_time);
    t.in_fixed_step = false;
    // Behaviours enabled by this step, for example from a contact callback, start before the next
    // fixed step.
    run_starts();
  }
  // Time still owed at the cap is dropped, so a slow frame does not load the following ones. At
  // time scale 2, a frame of 1/3 s owes 33 steps, runs 17 and forgets the rest; fixed_time then
  // falls behind time.
  if (steps == max_steps) fixed_accumulator_ = 0;

  // Puts back the frame's delta after the fixed steps overwrote it. `time` moves on only here, so
  // fixed_update() still sees the time of the previous frame.
  t.delta_time = scaled;
  t.time += scaled;
  run_starts();
  run_list(kUpdate);
  run_invokes();
  run_tasks();
  for (auto& s : systems_) s->post_update(*this);
  run_list(kLate);
  for (auto& s : systems_) s->late_frame(*this);
  settings_->retry();  // writes held back by a full disk or a lock go in when they can
  end_of_frame();
  in_frame_ = false;
}

void World::run_starts() {
  // start() may enable more behaviours; those join the next round.
  while (!start_queue_.empty()) {
    // The round being walked sits in the swap list, so start() can push to start_queue_ without
    // disturbing the loop. Swapping also keeps the storage of both lists.
    start_queue_swap_.clear();
    std::swap(start_queue_, start_queue_swap_);
    for (Ref<Behaviour>& r : start_queue_swap_) {
      Behaviour* b = r.get();
      if (!b) continue;
      // Cleared before the checks below: a behaviour disabled before its start leaves the queue
      // here and must be able to queue again when it is next enabled.
      b->start_queued_ = false;
      if (b->started_ || !b->live_) continue;
      // Set before the call, so that a start() which disables and re-enables its own behaviour
      // does not queue a second start.
      b->started_ = true;
      b->start();
    }
  }
}

// Calls one hook on the behaviours of a phase list, by index because a hook may append to the list
// and move its storage. A behaviour disabled during the walk leaves a null slot, so the entries
// after it keep their places.
void World::run_list(ListKind k) {
  auto& list = lists_[k];
  size_t n = list.size();  // behaviours enabled during the walk wait for the next frame
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = list[i];
    if (!b) continue;
    if (!b->started_) continue;  // its start() runs first, in the next start round
    // Read after the hook has returned. b still exists then, even if it asked for its own
    // destruction, because in_frame_ puts that off to the end of the frame.
    bool skip_from_now;
    switch (k) {
      case kUpdate:
        b->update();
        skip_from_now = b->class_->no_update;
        break;
      case kLate:
        b->late_update();
        skip_from_now = b->class_->no_late_update;
        break;
      default:
        b->fixed_update();
        skip_from_now = b->class_->no_fixed_update;
        break;
    }
    // The class turned out not to override this hook: stop calling it.
    if (skip_from_now && list[i] == b) {
      // The slot no longer holds b if the hook disabled it: on_behaviour_dead() blanked the slot,
      // and enabling b again would have given it a new one further on.
      list[i] = nullptr;
      b->list_index_[k] = -1;
      list_dirty_[k] = true;
    }
  }
  if (list_dirty_[k]) compact_list(k);
}

// Closes the gaps and keeps the call order. list_index_ has to follow each move, since
// on_behaviour_dead() blanks slots by that index: [A, null, B] becomes [A, B], and B's index goes
// from 2 to 1.
void World::compact_list(ListKind k) {
  auto& list = lists_[k];
  size_t w = 0;
  for (size_t r = 0; r < list.size(); ++r) {
    if (!list[r]) continue;
    list[w] = list[r];
    list[w]->list_index_[k] = static_cast<int32_t>(w);
    ++w;
  }
  list.resize(w);
  list_dirty_[k] = false;
}

void World::end_of_frame() {
  // Delayed destructions that are due join the queue.
  for (size_t i = 0; i < delayed_destroys_.size();) {
    if (delayed_destroys_[i].due <= time_.time) {
      // in_frame_ is still set, so this only queues the object; flush_destroys() below takes it in
      // the same frame. An object that is already gone just loses its entry.
      if (SceneObject* o = delayed_destroys_[i].obj.get()) destroy(o);
      delayed_destroys_.erase(delayed_destroys_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  flush_destroys();

  // Background loads whose activation is allowed switch now.
  for (size_t i = 0; i < async_loads_.size(); ++i) {
    auto& a = async_loads_[i];
    if (finish_async(*a)) {
      async_loads_.erase(async_loads_.begin() + static_cast<long>(i));
      break;  // one scene switch per frame
    }
  }
  if (!pending_scene_.empty()) {
    // Taken out and cleared before the load, so the clearing cannot wipe a name stored while the
    // scene is loading.
    std::string name = std::move(pending_scene_);
    pending_scene_.clear();
    load_scene_now(name);
  }
}

void World::flush_destroys() {
  // A destruction asked for while the queue is being worked through (by an
  // on_destroy) joins the queue this loop drains.
  if (flushing_destroys_) return;
  flushing_destroys_ = true;
  // on_destroy may ask for more destruction: keep going until the queue is dry.
  // The queues trade places with kept lists, so their storage is reused.
  while (!destroy_queue_.empty() || !destroy_behaviour_queue_.empty()) {
    destroying_.swap(destroy_queue_);
    // A handle gives null when an earlier entry has already taken its object away, as when a
    // parent and its child are both queued.
    for (auto& r : destroying_)
      if (SceneObject* o = r.get()) destroy_now(o);
    destroying_.clear();
    destroying_behaviours_.swap(destroy_behaviour_queue_);
    for (auto& r : destroying_behaviours_)
      if (Behaviour* b = r.get()) destroy_behaviour_now(b);
    destroying_behaviours_.clear();
  }
  flushing_destroys_ = false;
  // Compaction moves slots and must not happen under a running run_list(). end_of_frame() comes
  // after the walks, and destroy() and DispatchGuard flush only outside a frame.
  for (int k = 0; k < 3; ++k)
    if (list_dirty_[k]) compact_list(static_cast<ListKind>(k));
}

// ================================================================ [lifecycle]

SceneObject* World::create_object(std::string name, SceneObject* parent) {
  auto* o = new SceneObject(*this, std::move(name));
  o->in_world_ = true;
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
    // Under an inactive parent the new object is inactive in the hierarchy from the start.
    o->active_in_hierarchy_ = parent->active_in_hierarchy_;
  } else {
    roots_.push_back(o);
    o->active_in_hierarchy_ = true;
  }
  return o;
}

void World::attach_root(SceneObject* o) { roots_.push_back(o); }
// Erases in place and keeps the order of the other roots, which decides what find() returns first.
// Does nothing if the object is not a root.
void World::detach_root(SceneObject* o) {
  auto it = std::find(roots_.begin(), roots_.end(), o);
  if (it != roots_.end()) roots_.erase(it);
}

// Runs awake() once in a behaviour's life. The flag is set first, so a call that comes back here
// from inside awake() does nothing.
void World::awake_behaviour(Behaviour* b) {
  if (b->awoken_) return;
  b->awoken_ = true;
  b->awake();
}

// Enrols a behaviour in the phases its class is not known to skip. A list index of -1 means "not
// in that list" and guards against double entries. on_enable() comes last, so if it disables the
// behaviour again, on_behaviour_dead() finds the slots to blank.
void World::on_behaviour_live(Behaviour* b) {
  b->live_ = true;
  const ClassInfo* c = b->class_;
  if (!c->no_update && b->list_index_[kUpdate] < 0) {
    b->list_index_[kUpdate] = static_cast<int32_t>(lists_[kUpdate].size());
    lists_[kUpdate].push_back(b);
  }
  if (!c->no_late_update && b->list_index_[kLate] < 0) {
    b->list_index_[kLate] = static_cast<int32_t>(lists_[kLate].size());
    lists_[kLate].push_back(b);
  }
  if (!c->no_fixed_update && b->list_index_[kFixed] < 0) {
    b->list_index_[kFixed] = static_cast<int32_t>(lists_[kFixed].size());
    lists_[kFixed].push_back(b);
  }
  if (!b->started_ && !b->start_queued_) {
    b->start_queued_ = true;
    start_queue_.push_back(b);
  }
  b->on_enable();
}

// Undoes the enrolment without shifting the lists, as one of them may be being walked. started_
// stays set, so enabling again does not repeat start(). Disabling just the behaviour leaves its
// timed sequences running; they stop when its object is deactivated. Scheduled calls survive both
// and are cancelled on destruction.
void World::on_behaviour_dead(Behaviour* b, bool object_deactivated) {
  b->live_ = false;
  for (int k = 0; k < 3; ++k) {
    int32_t i = b->list_index_[k];
    if (i >= 0) {
      lists_[k][static_cast<size_t>(i)] = nullptr;
      b->list_index_[k] = -1;
      list_dirty_[k] = true;
    }
  }
  if (object_deactivated) stop_tasks_of(b);
  b->on_disable();
}

// With a delay the object is not marked pending, so searches still find it and an immediate
// destroy() still takes effect. At time 10 a delay of 2.5 gives due 12.5, handled at the first
// frame end that reaches it. Without a delay, the mark hides it from tag searches at once and
// drops repeated requests.
void World::destroy(SceneObject* o, float delay) {
  if (!o) return;
  if (delay > 0) {
    delayed_destroys_.push_back({o, time_.time + delay});
    return;
  }
  if (o->destroy_pending_) return;
  o->destroy_pending_ = true;
  destroy_queue_.push_back(o);
  // Outside a frame and a dispatch the object is destroyed before this returns, so the caller must
  // not use the pointer afterwards.
  if (!in_frame_ && dispatch_depth_ == 0) flush_destroys();
}

void World::destroy(Behaviour* b) {
  if (!b || b->destroy_pending_) return;
  b->destroy_pending_ = true;
  destroy_behaviour_queue_.push_back(b);
  if (!in_frame_ && dispatch_depth_ == 0) flush_destroys();
}

void World::dont_destroy_on_load(SceneObject* o) {
  if (!o) return;
  if (o->parent_) {
    log_warning("SCENE", "{}: only root objects survive scene loads; detaching it", o->name_);
    o->detach();
  }
  o->dont_destroy_on_load_ = true;
}

// Takes one behaviour off an object that stays. on_disable() runs first if it was live, then its
// calls and sequences are dropped, which catches those on_disable() itself scheduled. on_destroy()
// is the partner of awake() and is left out if awake() never ran.
void World::destroy_behaviour_now(Behaviour* b) {
  SceneObject* o = b->object_;
  if (b->live_) on_behaviour_dead(b, true);
  cancel_invokes(b, Name(), true);
  stop_tasks_of(b);
  if (b->awoken_) b->on_destroy();
  bool pooled = false;
  // Looks for a pool on the object and its ancestors. destroy_now() offers a pooled tree to
  // recycle(), so a behaviour inside one is parked instead of detached.
  for (SceneObject* a = o; a && !pooled; a = a->parent_) pooled = a->pool_ != nullptr;
  if (pooled)
    o->park_behaviour(b);
  else
    o->detach_behaviour(b);
}

void World::destroy_now(SceneObject* o) {
  bool was_in_frame = in_frame_;
  in_frame_ = true;  // hooks below must defer any destruction they ask for
  // Deactivate the whole subtree first (on_disable), then destroy (on_destroy).
  if (o->active_in_hierarchy_) {
    // The object's own active flag is put back to what it was, whatever the deactivation did to
    // it.
    bool self = o->active_self_;
    o->propagate_activation(false);
    o->active_self_ = self;
  }
  // The hooks above defer every destruction they ask for: this never nests.
  std::vector<SceneObject*>& stack = destroy_stack_;
  std::vector<SceneObject*>& order = destroy_order_;
  // Lists the whole subtree before any on_destroy() runs, so hooks cannot disturb the walk.
  // Parents come before their children and later siblings before earlier ones: A with children B
  // and C gives A, C, B.
  stack.assign(1, o);
  order.clear();
  while (!stack.empty()) {
    SceneObject* s = stack.back();
    stack.pop_back();
    order.push_back(s);
    for (SceneObject* c : s->children_) stack.push_back(c);
  }
  for (SceneObject* s : order) {
    for (Behaviour* b : s->behaviour_ptrs_) {
      cancel_invokes(b, Name(), true);
      stop_tasks_of(b);
      if (b->awoken_ && !b->destroy_pending_) {
        b->destroy_pending_ = true;
        b->on_destroy();
      }
    }
    // The tag index holds plain pointers, so the object must leave it before it is deleted.
    if (s->in_world_ && !s->tag_.empty()) tag_changed(s, s->tag_, Name());
  }
  if (o->parent_) {
    auto& sib = o->parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), o));
    o->parent_ = nullptr;
  } else {
    detach_root(o);
  }
  order.clear();
  // An object from a pool is offered back first and deleted only if recycle() refuses it. It has
  // been unlinked from its parent or the roots by now, so neither keeps a pointer to it.
  if (!o->pool_ || !recycle(o)) delete o;
  // Restored, not cleared: this also runs inside a frame, whose later work still relies on the
  // flag.
  in_frame_ = was_in_frame;
}

size_t World::live_object_count() const {
  size_t n = 0;
  std::vector<const SceneObject*> stack(roots_.begin(), roots_.end());
  while (!stack.empty()) {
    const SceneObject* s = stack.back();
    stack.pop_back();
    ++n;
    for (SceneObject* c : s->children_) stack.push_back(c);
  }
  return n;
}

// ================================================================ [find]

void World::tag_changed(SceneObject* o, Name old_tag, Name new_tag) {
  // An empty old tag means the object had none, an empty new one that it leaves the index. Each
  // list keeps the order of tagging and also holds inactive and pending objects, which the
  // searches filter out; find_with_tag() thus gives the earliest tagged object that qualifies.
  if (!old_tag.empty()) {
    auto it = by_tag_.find(old_tag.id());
    if (it != by_tag_.end()) {
      auto& v = it->second;
      auto pos = std::find(v.begin(), v.end(), o);
      if (pos != v.end()) v.erase(pos);
    }
  }
  if (!new_tag.empty()) by_tag_[new_tag.id()].push_back(o);
}

SceneObject* World::find_with_tag(Name tag) const {
  auto it = by_tag_.find(tag.id());
  if (it == by_tag_.end()) return nullptr;
  for (SceneObject* o : it->second)
    if (o->active_in_hierarchy_ && !o->destroy_pending_) return o;
  return nullptr;
}

void World::find_all_with_tag(Name tag, std::vector<SceneObject*>& out) const {
  auto it = by_tag_.find(tag.id());
  if (it == by_tag_.end()) return;
  for (SceneObject* o : it->second)
    if (o->active_in_hierarchy_ && !o->destroy_pending_) out.push_back(o);
}

size_t World::count_with_tag(Name tag) const {
  auto it = by_tag_.find(tag.id());
  if (it == by_tag_.end()) return 0;
  size_t n = 0;
  for (SceneObject* o : it->second)
    if (o->active_in_hierarchy_ && !o->destroy_pending_) ++n;
  return n;
}

SceneObject* World::find(std::string_view path, bool include_inactive) const {
  // "Canvas/Panel/Title" splits into the root name "Canvas" and the rest "Panel/Title" for
  // find_child(). If one root of that name lacks the rest, the next of the same name is tried.
  // include_inactive plays no part in a path search.
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  if (slash != std::string_view::npos) {
    for (SceneObject* r : roots_)
      if (r->name_ == head)
        if (SceneObject* f = r->find_child(path.substr(slash + 1))) return f;
    return nullptr;
  }
  // Pushing in reverse makes the stack pop in sibling order, so the first match in depth-first
  // order, parent before child, is returned.
  std::vector<SceneObject*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    SceneObject* s = stack.back();
    stack.pop_back();
    if ((include_inactive || s->active_in_hierarchy_) && s->name_ == path) return s;
    for (auto it = s->children_.rbegin(); it != s->children_.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

Behaviour* World::find_object_of_type(const ClassInfo& ci, bool include_inactive) const {
  std::vector<SceneObject*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    SceneObject* s = stack.back();
    stack.pop_back();
    // Skips the whole subtree: nothing below an inactive object is active in the hierarchy.
    if (!include_inactive && !s->active_in_hierarchy_) continue;
    for (Behaviour* b : s->behaviour_ptrs_)
      if (b->class_->is_a(&ci) && (include_inactive || b->enabled_)) return b;
    for (auto it = s->children_.rbegin(); it != s->children_.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

void World::find_objects_of_type(const ClassInfo& ci, std::vector<Behaviour*>& out,
                                 bool include_inactive) const {
  std::vector<SceneObject*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    SceneObject* s = stack.back();
    stack.pop_back();
    if (!include_inactive && !s->active_in_hierarchy_) continue;
    for (Behaviour* b : s->behaviour_ptrs_)
      if (b->class_->is_a(&ci) && (include_inactive || b->enabled_)) out.push_back(b);
    for (auto it = s->children_.rbegin(); it != s->children_.rend(); ++it) stack.push_back(*it);
  }
}

// ================================================================ [messages]

// One object's share of a message: every behaviour with the operation.
namespace {
void wrong_arg(SceneObject* o, const Behaviour* b, Name op, const MethodInfo* m, const Value& arg) {
  log_debug("MSG", "{}: {}.{} takes {}, not {}", o->name(), b->class_info().name, op.str(),
            arg_type_name(m->arg), arg_type_name(arg.type));
}
}  // namespace

// Finds the receivers of an operation through a small cache on the object. The two low bits of the
// operation's id pick one of four entries, so ids 5 and 9 share entry 1 and replace each other. An
// entry holds a mask with one bit per behaviour, which is why objects with more than 32 behaviours
// take the plain scan further down.
int deliver_message(SceneObject* o, Name op, const Value& arg) {
  if (!o->may_answer(op)) return 0;
  int n = 0;
  size_t count = o->blooms_.size();
  if (count <= 32) {
    auto& d = o->dispatch_[op.id() & 3];
    if (d.op != op.id()) {
      uint32_t mask = 0;
      const MethodInfo* first = nullptr;
      // A clear bloom bit rules the class out without a lookup. A set bit only means "maybe",
      // since ids 6 and 70 share bit 6, so method() has the last word.
      const uint64_t bit = uint64_t(1) << (op.id() & 63);
      for (size_t i = 0; i < count; ++i)
        if (o->blooms_[i] & bit)
          if (const MethodInfo* m = o->classes_[i]->method(op)) {
            if (!mask) first = m;
            mask |= 1u << i;
          }
      d = {op.id(), mask, first};
    }
    // Behaviours are only appended during a dispatch (removal waits for the
    // frame end), so the indices stay valid while receivers run.
    const MethodInfo* first = d.first;
    // Works on copies of the entry, because a receiver may message this object again and refill
    // it. Each round clears the lowest set bit: mask 1010 in binary calls behaviour 1, then 3.
    for (uint32_t mask = d.mask; mask; mask &= mask - 1) {
      size_t i = static_cast<size_t>(__builtin_ctz(mask));
      Behaviour* b = o->behaviour_ptrs_[i];
      // The first receiver's method was stored with the mask, which saves its lookup; later
      // receivers look up their own.
      const MethodInfo* m = first ? first : o->classes_[i]->method(op);
      first = nullptr;
      if (!arg.converts_to(m->arg)) {
        wrong_arg(o, b, op, m, arg);
        continue;
      }
      m->call(*m, b, arg);
      ++n;
    }
    return n;
  }
  const uint64_t bit = uint64_t(1) << (op.id() & 63);
  // The size is read again each round, so a behaviour added by a receiver gets the message too,
  // unlike on the masked path.
  for (size_t i = 0; i < o->blooms_.size(); ++i) {
    if (!(o->blooms_[i] & bit)) continue;
    const MethodInfo* m = o->classes_[i]->method(op);
    if (!m) continue;
    Behaviour* b = o->behaviour_ptrs_[i];
    if (!arg.converts_to(m->arg)) {
      wrong_arg(o, b, op, m, arg);
      continue;
    }
    m->call(*m, b, arg);
    ++n;
  }
  return n;
}

namespace {
inline int deliver(SceneObject* o, Name op, const Value& arg) { return deliver_message(o, op, arg); }
void no_receiver(Name op) { log_debug("MSG", "SendMessage {} has no receiver!", op.str()); }
}  // namespace

// An inactive target counts as having no receiver, while a null one returns 0 without the log
// line. The guard delays destruction asked for by receivers outside a frame, so `to` lives until
// they have all run.
int World::send_message(SceneObject* to, Name op, const Value& arg, bool require_receiver) {
  if (!to) return 0;
  DispatchGuard g(*this);
  int n = to->active_in_hierarchy() ? deliver(to, op, arg) : 0;
  if (n == 0 && require_receiver) no_receiver(op);
  return n;
}

int World::broadcast_message(SceneObject* to, Name op, const Value& arg, bool require_receiver) {
  if (!to) return 0;
  DispatchGuard g(*this);
  int n = 0;
  // Walk a snapshot by handle: a receiver may destroy or add objects.
  std::vector<Ref<SceneObject>> todo{to};
  for (size_t i = 0; i < todo.size(); ++i) {
    SceneObject* s = todo[i].get();
    if (!s || !s->active_in_hierarchy()) continue;
    n += deliver(s, op, arg);
    // Children are read after s has answered, so those its receivers just added are reached as
    // well. The walk goes level by level and leaves out everything below an inactive object.
    for (SceneObject* c : s->children()) todo.push_back(c);
  }
  if (n == 0 && require_receiver) no_receiver(op);
  return n;
}

// An inactive object on the way up is passed over, but the climb goes on to its parents.
int World::send_message_upwards(SceneObject* to, Name op, const Value& arg, bool require_receiver) {
  DispatchGuard g(*this);
  int n = 0;
  for (SceneObject* s = to; s; s = s->parent())
    if (s->active_in_hierarchy()) n += deliver(s, op, arg);
  if (n == 0 && require_receiver) no_receiver(op);
  return n;
}

// Does not look at whether the behaviour is enabled or its object active; the call goes through
// either way.
bool World::call(Behaviour* b, Name op, const Value& arg) {
  if (!b) return false;
  const MethodInfo* m = b->class_info().method(op);
  if (!m) {
    log_debug("MSG", "{} has no operation {}", b->class_info().name, op.str());
    return false;
  }
  if (!arg.converts_to(m->arg)) {
    log_debug("MSG", "{}.{} takes {}, not {}", b->class_info().name, op.str(),
              arg_type_name(m->arg), arg_type_name(arg.type));
    return false;
  }
  DispatchGuard g(*this);
  m->call(*m, b, arg);
  return true;
}

// ================================================================ [invokes]

void World::schedule_invoke(Behaviour* b, Name op, float delay, float rate) {
  const MethodInfo* m = b->class_info().method(op);
  if (!m) {
    log_debug("INVOKE", "Trying to Invoke method: {}.{} couldn't be called.", b->class_info().name,
              op.str());
    return;
  }
  // A negative delay counts as zero. min_frame keeps even a zero delay out of the current frame:
  // asked for in frame 10, it runs in frame 11 at the earliest. A rate of zero or less makes the
  // call a single one.
  Invoke inv{b, m, op, time_.time + std::max(0.f, delay), time_.frame_count + 1, rate,
             ++invoke_seq_};
  // Keeps the list sorted, with seq breaking ties, so calls due at the same time run in the order
  // they were asked for.
  auto pos = std::upper_bound(invokes_.begin(), invokes_.end(), inv, [](const Invoke& a, const Invoke& c) {
    return a.due < c.due || (a.due == c.due && a.seq < c.seq);
  });
  invokes_.insert(pos, inv);
}

// Only blanks the owner, since run_invokes() may be walking the list; the entry is dropped once it
// reaches the front.
void World::cancel_invokes(Behaviour* b, Name op, bool all) {
  for (Invoke& inv : invokes_)
    if (inv.owner == b && (all || inv.op == op)) inv.owner.reset();
}

bool World::has_invoke(const Behaviour* b, Name op, bool any) const {
  for (const Invoke& inv : invokes_)
    if (inv.owner.get() == b && (any || inv.op == op)) return true;
  return false;
}

void World::run_invokes() {
  // Due calls run in order of due time; a call scheduled during this walk
  // waits at least until the next frame.
  size_t done = 0;
  while (done < invokes_.size()) {
    Invoke& front = invokes_[done];
    if (!front.owner) {
      ++done;
      continue;
    }
    if (front.due > time_.time + 1e-9 || front.min_frame > time_.frame_count) break;
    // Copied, because both the re-queueing and the call itself may insert into invokes_ and move
    // its storage.
    Invoke inv = front;
    ++done;
    Behaviour* b = inv.owner.get();
    if (inv.rate > 0) {
      // Re-queue before the call so the call can cancel itself.
      Invoke next = inv;
      // Counts from the due time, not from now, so late frames do not shift the rhythm. With rate
      // 0.1 and due 1.0, a run at time 1.25 queues the next for 1.1, and min_frame holds it to one
      // call per frame while it catches up.
      next.due += inv.rate;
      next.min_frame = time_.frame_count + 1;
      next.seq = ++invoke_seq_;
      auto pos = std::upper_bound(invokes_.begin() + static_cast<long>(done), invokes_.end(), next,
                                  [](const Invoke& a, const Invoke& c) {
                                    return a.due < c.due || (a.due == c.due && a.seq < c.seq);
                                  });
      invokes_.insert(pos, next);
    }
    inv.method->call(*inv.method, b, Value());
  }
  // Handled entries stay in front during the walk, with `done` marking their end, and are removed
  // in one go.
  if (done) invokes_.erase(invokes_.begin(), invokes_.begin() + static_cast<long>(done));
}

// ================================================================ [tasks]

namespace detail {
namespace {
// Size-class free lists for coroutine frames (64-byte classes up to 4 KiB).
constexpr size_t kClass = 64, kClasses = 64;
struct FreeNode {
  FreeNode* next;
};
thread_local FreeNode* t_free[kClasses] = {};
}  // namespace
// Rounds the size up to a class: 100 bytes is class 2, a block of 128. New blocks get the full
// class size so that they fit later requests of the same class. Sizes above 4032 bytes fall
// outside the classes and go straight to operator new.
void* task_frame_alloc(size_t n) {
  size_t c = (n + kClass - 1) / kClass;
  if (c < kClasses && t_free[c]) {
    FreeNode* f = t_free[c];
    t_free[c] = f->next;
    return f;
  }
  if (c < kClasses) return ::operator new(c * kClass);
  return ::operator new(n);
}
// n must be the size given at allocation, as it picks the list. The freed block's own first bytes
// hold the link. Blocks in a class are kept for reuse, not returned to the system.
void task_frame_free(void* p, size_t n) {
  size_t c = (n + kClass - 1) / kClass;
  if (c < kClasses) {
    auto* f = static_cast<FreeNode*>(p);
    f->next = t_free[c];
    t_free[c] = f;
    return;
  }
  ::operator delete(p);
}
}  // namespace detail

// Runs when a coroutine body ends. A nested one hands control straight to the coroutine awaiting
// it and makes that the slot's current one. The outermost marks its slot finished and returns to
// whoever resumed it; run_tasks() destroys the frame later.
std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  World* w = World::current();
  if (p.continuation) {
    if (w) w->task_slot(p.root).current = p.continuation;
    return p.continuation;
  }
  if (w) w->task_slot(p.root).finished = true;
  return std::noop_coroutine();
}

// Starts a nested sequence at once. It inherits the root slot index, so waits at any depth are
// recorded in one slot, and run_tasks() resumes the innermost coroutine directly.
std::coroutine_handle<> Task::await_suspend(Handle parent) noexcept {
  auto& cp = h_.promise();
  cp.continuation = parent;
  cp.root = parent.promise().root;
  if (World* w = World::current()) w->task_slot(cp.root).current = h_;
  return h_;
}

// Records what the sequence waits for; run_tasks() does the checking. At time 10 a scaled wait of
// 1.5 gives until = 11.5. Storing the frame number makes a wait of zero seconds last until the
// next frame too.
void WaitAwaiter::await_suspend(Task::Handle h) noexcept {
  World* w = World::current();
  if (!w) return;
  World::TaskSlot& s = w->task_slot(h.promise().root);
  s.current = h;
  s.wait = kind;
  s.frame = w->time().frame_count;
  if (kind == WaitKind::scaled)
    s.until = w->time().time + seconds;
  else if (kind == WaitKind::unscaled)
    s.until = w->time().unscaled_time + seconds;
}

TaskId World::start_task(Behaviour* owner, Task t) {
  if (!t.valid()) return TaskId::none;
  make_current();
  uint32_t idx;
  if (!free_tasks_.empty()) {
    idx = free_tasks_.back();
    free_tasks_.pop_back();
  } else {
    idx = static_cast<uint32_t>(tasks_.size());
    // Slots are held by pointer, so a slot keeps its address when tasks_ grows.
    tasks_.push_back(std::make_unique<TaskSlot>());
  }
  TaskSlot& s = *tasks_[idx];
  s = TaskSlot{};
  s.owner = owner;
  s.top = t.release();
  // Must be set before the first resume, as the awaiters find the slot through it.
  s.top.promise().root = idx;
  s.current = s.top;
  s.generation = ++task_generation_;
  live_tasks_.push_back(idx);
  // The body runs right away up to its first wait. The flag stops run_tasks() from resuming or
  // freeing the sequence in the meantime.
  s.running = true;
  s.current.resume();
  // The slot may have moved if the body started more sequences.
  TaskSlot& after = *tasks_[idx];
  after.running = false;
  // The slot index fills the low 16 bits and the generation those above: slot 3 with generation 2
  // gives 0x20003. stop_task() compares the generation, so an old id does not stop a later
  // sequence in the same slot.
  return static_cast<TaskId>(idx | (after.generation << 16));
}

void World::stop_task(TaskId id) {
  uint32_t raw = static_cast<uint32_t>(id);
  uint32_t idx = raw & 0xffff;
  if (raw == 0 || idx >= tasks_.size()) return;
  TaskSlot& s = *tasks_[idx];
  if ((s.generation & 0xffff) != (raw >> 16) || s.finished) return;
  // Only marked, because a sequence may stop itself while its frame is executing; run_tasks()
  // frees it afterwards.
  s.dead = true;
}

// Also marks unfinished sequences whose owner no longer exists.
void World::stop_tasks_of(Behaviour* owner) {
  for (uint32_t idx : live_tasks_) {
    TaskSlot& s = *tasks_[idx];
    if (s.owner.get() == owner || (!s.owner && !s.finished)) s.dead = true;
  }
}

void World::run_tasks() {
  const Time& t = time_;
  // Sequences started during this walk lie beyond n; start_task() has already run their first
  // part.
  size_t n = live_tasks_.size();
  for (size_t i = 0; i < n; ++i) {
    TaskSlot& s = *tasks_[live_tasks_[i]];
    if (s.dead || s.finished || s.running) continue;
    if (!s.owner) {
      s.dead = true;
      continue;
    }
    if (s.frame >= t.frame_count) continue;  // every wait lasts into the next frame
    bool due = false;
    switch (s.wait) {
      case WaitKind::none:
      case WaitKind::frame: due = true; break;
      case WaitKind::scaled: due = t.time + 1e-9 >= s.until; break;
      case WaitKind::unscaled: due = t.unscaled_time + 1e-9 >= s.until; break;
    }
    if (!due) continue;
    // Taken before the resume, since the body may start sequences and so move the storage of
    // live_tasks_ and tasks_.
    uint32_t idx = live_tasks_[i];
    tasks_[idx]->running = true;
    tasks_[idx]->current.resume();
    tasks_[idx]->running = false;
  }
  // Free finished and stopped sequences.
  size_t w = 0;
  // Covers sequences added during the walk as well, since those may have finished or been stopped
  // already. The survivors keep their order.
  for (size_t i = 0; i < live_tasks_.size(); ++i) {
    uint32_t idx = live_tasks_[i];
    TaskSlot& s = *tasks_[idx];
    if ((s.dead || s.finished) && !s.running) {
      if (s.top) s.top.destroy();
      s.top = {};
      free_tasks_.push_back(idx);
    } else {
      live_tasks_[w++] = idx;
    }
  }
  live_tasks_.resize(w);
}

}  // namespace eng
