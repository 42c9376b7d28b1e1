// world.h - the engine: objects, the frame loop, time, messages, scenes.
//
// One World runs the game on one thread. Each frame (step()):
//   1. time advances (scaled by time_scale; scaled delta capped at max_delta)
//   2. systems' pre_frame (input, web results)
//   3. pending start() calls
//   4. fixed steps: every behaviour's fixed_update, then systems' fixed_step
//      (physics, contact and trigger callbacks), as many as the scaled time owes
//   5. pending start() calls again, then every update()
//   6. scheduled calls that are due, then timed sequences that are due
//   7. systems' post_update (animation, navigation), then every late_update()
//   8. systems' late_frame (audio, UI)
//   9. end of frame: delayed and requested destructions, then a pending scene
//      switch (the old scene's objects are destroyed, the new one activated)
// Rendering reads the world after step() returns.
//
// Game code reaches the world through Behaviour::world(); code without a
// behaviour uses World::current().
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/coroutine.h"
#include "platform/object.h"
#include "platform/settings.h"

namespace eng {

class Prefab;
using PrefabRef = std::shared_ptr<const Prefab>;
struct PrefabPool;

struct Time {
  float time_scale = 1.f;
  float delta_time = 0;           // scaled; the fixed step inside fixed_update
  float unscaled_delta_time = 0;
  float fixed_delta_time = 0.02f;
  float maximum_delta_time = 1.f / 3.f;
  double time = 0;           // scaled seconds since the world started
  double unscaled_time = 0;  // real seconds since the world started
  double fixed_time = 0;
  uint64_t frame_count = 0;
  bool in_fixed_step = false;
};

// An engine service that takes part in the frame (physics, input, audio...).
class System {
 public:
  virtual ~System() = default;
  virtual void pre_frame(World&) {}
  virtual void fixed_step(World&, float dt) {}
  virtual void post_update(World&) {}
  virtual void late_frame(World&) {}
  // Before the old scene's objects are destroyed / after a new scene is active.
  virtual void on_scene_unload(World&) {}
  virtual void on_scene_loaded(World&) {}
};

struct WorldConfig {
  std::string data_dir;                // root of scenes/, prefabs/, ...
  std::string settings_path = ":memory:";
  uint64_t seed = 1;
  bool dev_build = false;
  // Headless runs: work done off the frame loop finishes at a fixed frame, so
  // a run repeats exactly whatever the machine's speed. A background scene
  // load is then read by the end of the frame that asked for it.
  bool deterministic = false;
};

// A scene load in the background (file read and parsed off the frame loop;
// with WorldConfig::deterministic, read by the end of the requesting frame).
class AsyncLoad {
 public:
  // While false the loaded scene waits; it activates at the first frame end
  // after this becomes true and the load has finished.
  bool allow_scene_activation = true;
  // 0..0.9 while loading, 0.9 when loaded and held, 1 when active.
  float progress() const;
  bool is_done() const { return done_; }
  bool failed() const { return failed_; }
  const std::string& scene() const { return scene_; }

 private:
  friend class World;
  std::string scene_;
  bool loaded_ = false, built_ = false, done_ = false, failed_ = false;
  struct Pending;
  std::shared_ptr<Pending> pending_;
};

class World {
 public:
  explicit World(WorldConfig cfg = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world whose frame is running (or the last one created).
  static World* current();

  // --- frame
  // Advances one frame by `unscaled_dt` real seconds.
  void step(float unscaled_dt);
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  void set_time_scale(float s) { time_.time_scale = s < 0 ? 0 : s; }
  float time_scale() const { return time_.time_scale; }
  float delta_time() const { return time_.delta_time; }
  // The game asks to close (an exit button). The front end ends its loop after
  // the current frame; scripted runs and tests only see the flag.
  void request_quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }

  // --- objects
  // A new empty active object (root when parent is null); awake/on_enable of
  // behaviours added later run as they are added.
  SceneObject* create_object(std::string name, SceneObject* parent = nullptr);
  // Builds a prefab at a world position and rotation (under `parent` if given).
  // Returns null with an error line if the prefab is missing or bad.
  SceneObject* instantiate(const PrefabRef& prefab, Vec3 pos, Quat rot,
                           SceneObject* parent = nullptr);
  SceneObject* instantiate(const PrefabRef& prefab);
  // Copies an object built from data (its subtree is rebuilt from the same
  // data; references inside the copied subtree point into the copy).
  SceneObject* instantiate(SceneObject* original, Vec3 pos, Quat rot,
                           SceneObject* parent = nullptr);
  // Destroys at the end of this frame, or after `delay` seconds of scaled time.
  void destroy(SceneObject* o, float delay = 0);
  void destroy(Behaviour* b);
  void dont_destroy_on_load(SceneObject* o);
  const std::vector<SceneObject*>& roots() const { return roots_; }

  // --- finding (active objects only unless stated)
  SceneObject* find_with_tag(Name tag) const;
  void find_all_with_tag(Name tag, std::vector<SceneObject*>& out) const;
  size_t count_with_tag(Name tag) const;
  // By name (active objects only, unless include_inactive), or by
  // "root/child" path (any object on the path).
  SceneObject* find(std::string_view name_or_path, bool include_inactive = false) const;
  template <class T>
  T* find_object_of_type(bool include_inactive = false) const {
    return static_cast<T*>(find_object_of_type(class_of<T>(), include_inactive));
  }
  template <class T>
  void find_objects_of_type(std::vector<T*>& out, bool include_inactive = false) const {
    std::vector<Behaviour*> tmp;
    find_objects_of_type(class_of<T>(), tmp, include_inactive);
    for (Behaviour* b : tmp) out.push_back(static_cast<T*>(b));
  }
  Behaviour* find_object_of_type(const ClassInfo& ci, bool include_inactive) const;
  void find_objects_of_type(const ClassInfo& ci, std::vector<Behaviour*>& out,
                            bool include_inactive) const;

  // --- named messages. Return the number of behaviours that answered.
  // With require_receiver and nobody answering, a debug line is logged.
  int send_message(SceneObject* to, Name op, const Value& arg = {},
                   bool require_receiver = true);
  int broadcast_message(SceneObject* to, Name op, const Value& arg = {},
                        bool require_receiver = true);
  int send_message_upwards(SceneObject* to, Name op, const Value& arg = {},
                           bool require_receiver = true);
  // Calls one operation on one behaviour (button bindings, scenario `call`).
  // False with a debug line when the class has no such operation or the
  // argument does not convert.
  bool call(Behaviour* b, Name op, const Value& arg = {});

  // --- scenes (data/scenes/NAME.json)
  // Switches at the end of this frame. False (and an error line) if the scene
  // file is missing or bad; the running scene then stays.
  bool load_scene(std::string_view name);
  std::shared_ptr<AsyncLoad> load_scene_async(std::string_view name);
  bool reload_active_scene() { return load_scene(active_scene_); }
  const std::string& active_scene() const { return active_scene_; }
  // Switches now (outside a frame): used by the app, tests and tools.
  bool load_scene_now(std::string_view name);
  // Builds a scene from JSON text into the running scene (tests, tools).
  bool add_scene_from_text(std::string_view text, std::string_view label);

  // --- prefabs (data/prefabs/NAME.json), parsed once and cached
  PrefabRef prefab(std::string_view name);
  // Registers a prefab from JSON text (tests and generated content).
  PrefabRef add_prefab_from_text(std::string_view name, std::string_view text);
  // A prefab named by a field of something being built: the assets it names
  // (and those of the prefabs it names in turn) are read at the end of the
  // scene's build, so that instantiating it later in play loads nothing.
  void note_prefab(const PrefabRef& p);
  // Reads the assets of every prefab noted so far (scene builds call it).
  void warm_prefabs();
  // How instances of a prefab were made so far: copied from its template
  // (`built`) or taken back from its pool (`reused`); zeros for a prefab
  // not instantiated yet or built from its data each time.
  struct PrefabCounts {
    uint64_t built = 0, reused = 0;
    bool templated = false;
  };
  PrefabCounts prefab_counts(const PrefabRef& p) const;

  // --- services
  Settings& settings() { return *settings_; }
  const WorldConfig& config() const { return cfg_; }
  bool dev_build() const { return cfg_.dev_build; }
  template <class S>
  S* add_system(std::unique_ptr<S> s) {
    S* raw = s.get();
    system_by_type_[std::type_index(typeid(S))] = raw;
    systems_.push_back(std::move(s));
    return raw;
  }
  template <class S>
  S* system() const {
    auto it = system_by_type_.find(std::type_index(typeid(S)));
    return it == system_by_type_.end() ? nullptr : static_cast<S*>(it->second);
  }
  // Registers a system under an interface type as well (physics behind Physics).
  template <class Iface>
  void alias_system(Iface* s) {
    system_by_type_[std::type_index(typeid(Iface))] = s;
  }

  // --- internals used by Behaviour and SceneObject
  void on_behaviour_live(Behaviour* b);
  void on_behaviour_dead(Behaviour* b, bool object_deactivated);
  void awake_behaviour(Behaviour* b);
  void tag_changed(SceneObject* o, Name old_tag, Name new_tag);
  void schedule_invoke(Behaviour* b, Name op, float delay, float rate);
  void cancel_invokes(Behaviour* b, Name op, bool all);
  bool has_invoke(const Behaviour* b, Name op, bool any) const;
  TaskId start_task(Behaviour* owner, Task t);
  void stop_task(TaskId id);
  void stop_tasks_of(Behaviour* owner);
  void attach_root(SceneObject* o);
  void detach_root(SceneObject* o);
  struct TaskSlot;
  TaskSlot& task_slot(uint32_t i) { return *tasks_[i]; }
  void make_current() const;
  size_t live_object_count() const;

 private:
  friend class SceneBuilder;
  enum ListKind { kUpdate = 0, kLate = 1, kFixed = 2 };
  void run_starts();
  void run_list(ListKind k);
  void compact_list(ListKind k);
  void run_invokes();
  void run_tasks();
  void end_of_frame();
  void flush_destroys();
  void destroy_now(SceneObject* o);
  void destroy_behaviour_now(Behaviour* b);
  void switch_scene(std::string_view name, std::vector<SceneObject*>& staged);
  void commit_objects(std::vector<SceneObject*>& staged, SceneObject* parent);
  std::string scene_path(std::string_view name) const;
  bool finish_async(AsyncLoad& a);
  // Deletes the objects built by loads that never activated.
  void drop_async_loads();
  void activate_tree(SceneObject* root);
  void activate_trees(SceneObject* const* roots, size_t count);
  SceneObject* place_and_activate(SceneObject* o, Vec3 pos, Quat rot, SceneObject* parent);
  PrefabPool* pool_for(const PrefabRef& p);
  SceneObject* copy_of_template(PrefabPool& pool);
  SceneObject* copy_object(const SceneObject* t);
  bool recycle(SceneObject* o);

  WorldConfig cfg_;
  Time time_;
  double fixed_accumulator_ = 0;
  std::unique_ptr<Settings> settings_;
  std::vector<SceneObject*> roots_;  // owned
  std::unordered_map<uint32_t, std::vector<SceneObject*>> by_tag_;
  std::vector<Behaviour*> lists_[3];
  bool list_dirty_[3] = {false, false, false};
  std::vector<Ref<Behaviour>> start_queue_;
  std::vector<Ref<Behaviour>> start_queue_swap_;

  struct Invoke {
    Ref<Behaviour> owner;
    const MethodInfo* method;
    Name op;
    double due;
    uint64_t min_frame;
    float rate;
    uint64_t seq;
  };
  std::vector<Invoke> invokes_;  // sorted by (due, seq)
  uint64_t invoke_seq_ = 0;

  std::vector<std::unique_ptr<TaskSlot>> tasks_;
  std::vector<uint32_t> free_tasks_;
  std::vector<uint32_t> live_tasks_;
  uint32_t task_generation_ = 1;

  std::vector<Ref<SceneObject>> destroy_queue_;
  std::vector<Ref<Behaviour>> destroy_behaviour_queue_;
  std::vector<Ref<SceneObject>> destroying_;
  std::vector<Ref<Behaviour>> destroying_behaviours_;
  bool flushing_destroys_ = false;
  std::vector<PrefabRef> prefabs_to_warm_;
  struct Delayed {
    Ref<SceneObject> obj;
    double due;
  };
  std::vector<Delayed> delayed_destroys_;

  std::string active_scene_;
  std::string pending_scene_;
  std::vector<std::shared_ptr<AsyncLoad>> async_loads_;
  std::unordered_map<std::string, PrefabRef> prefabs_;
  std::unordered_map<const Prefab*, std::unique_ptr<PrefabPool>> pools_;
  // Work lists of activation and destruction, kept so that they allocate
  // once; activation can nest (an awake that instantiates), so one per depth.
  std::vector<std::unique_ptr<std::vector<SceneObject*>[]>> activate_scratch_;
  size_t activate_depth_ = 0;
  std::vector<SceneObject*> destroy_stack_, destroy_order_;
  std::vector<std::unique_ptr<System>> systems_;
  std::unordered_map<std::type_index, System*> system_by_type_;
  bool in_frame_ = false;
  bool quit_requested_ = false;
  // Outside a frame, destruction asked for by a message receiver waits until
  // the outermost dispatch returns.
  int dispatch_depth_ = 0;
  struct DispatchGuard {
    World& w;
    explicit DispatchGuard(World& world) : w(world) { ++w.dispatch_depth_; }
    ~DispatchGuard() {
      if (--w.dispatch_depth_ == 0 && !w.in_frame_ &&
          (!w.destroy_queue_.empty() || !w.destroy_behaviour_queue_.empty()))
        w.flush_destroys();
    }
  };
};

// Shared-state of one running timed sequence; internal to the engine.
struct World::TaskSlot {
  Ref<Behaviour> owner;
  Task::Handle top;
  std::coroutine_handle<> current;
  WaitKind wait = WaitKind::none;
  double until = 0;
  uint64_t frame = 0;
  uint32_t generation = 0;
  bool dead = false;
  bool running = false;
  bool finished = false;
};

}  // namespace eng
