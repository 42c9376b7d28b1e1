// animation.h - animation controllers and animation players.
//
// The animation service keeps the timing and the state of animated objects:
// which state a soldier's controller is in, how far through its clip it is,
// which named clip a gun is playing and when that clip ends. Game rules read
// these answers ("is the current state tagged firing_stand_tag?", "has the
// bolt clip passed 0.9?"). A SkinnedMeshRenderer (render/skinned_mesh_renderer.h)
// poses a model's skeleton from these states and clips; its bones are ordinary
// child objects.
//
//   Animator         runs a controller: a state machine loaded from
//                    data/animation/NAME.json, driven by parameters
//   AnimationPlayer  plays named clips with lengths: play, cross-fade, stop
//
// Both advance once per frame after every update() (World post_update), by the
// scaled frame time times their speed (unscaled time if asked).
//
// Controller file (data/animation/NAME.json):
//   {"parameters": [{"name": "running", "type": "bool", "default": false},
//                   {"name": "mover_speed", "type": "float"},
//                   {"name": "ground_speed", "type": "float", "ground_speed": true},
//                   {"name": "rand_idle", "type": "int"}, {"name": "next", "type": "trigger"}],
//    "default_state": "idle_state",
//    "states": [{"name": "idle_state", "tag": "idle", "length": 2.0, "speed": 1, "loop": true,
//                "speed_parameter": "", "events": [{"time": 0.4, "op": "fire"}]}],
//    "transitions": [{"from": "idle_state" | "any", "to": "run_state",
//                     "conditions": [{"parameter": "running", "mode": "if"}],
//                     "has_exit_time": false, "exit_time": 0.9,
//                     "duration": 0.1, "offset": 0}]}
// Condition modes: "if" / "if_not" (bool, trigger), "greater" / "less" (int,
// float), "equals" / "not_equal" (int). A transition fires when all of its
// conditions hold and, with has_exit_time, once the state's normalised time
// has reached exit_time (below 1: at that point of every loop). Transitions
// from "any" are tried first, then those of the current state, in file order;
// one transition per frame. Triggers stay set until a transition uses them.
// During a cross-fade (duration > 0) the current state is still the one being
// left; the next state info names the one being entered.
// A float parameter marked "ground_speed" is written by the animator every
// frame: its object's speed over the ground (horizontal, units a second, eased
// over about 0.15 s, divided by the animator's own speed). A walk state with
// "speed": 1/S and that parameter as its speed_parameter plays a clip whose
// feet plant at S units a second without sliding at whatever speed its object
// moves (and stands still with it).
// Events: each time a state's clock passes an event's time (seconds into the
// state at speed 1; every loop of a looping state), the op is sent as a
// message to the animator's object, after the frame's advance (a firing state
// can fire on the frame the rifle kicks).
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/world.h"

namespace eng {

// ------------------------------------------------------------------ controllers

enum class AnimParamType { boolean, integer, number, trigger };

struct AnimatorController {
  struct Param {
    Name name;
    AnimParamType type = AnimParamType::boolean;
    float default_value = 0;
    bool ground_speed = false;  // written every frame with the object's ground speed
  };
  struct State {
    Name name, tag;
    float length = 1;  // seconds at speed 1
    float speed = 1;
    bool loop = false;
    int speed_param = -1;  // index of a float parameter multiplying the speed
    struct Event {
      float time = 0;  // seconds into the state
      Name op;
    };
    std::vector<Event> events;
  };
  enum class Mode { if_true, if_false, greater, less, equals, not_equal };
  struct Condition {
    int param = 0;
    Mode mode = Mode::if_true;
    float threshold = 0;
  };
  struct Transition {
    int from = -1;  // -1: from any state
    int to = 0;
    std::vector<Condition> conditions;
    bool has_exit_time = false;
    float exit_time = 1;
    float duration = 0;  // seconds
    float offset = 0;    // normalised start time in the target state
  };
  std::string name;
  std::vector<Param> params;
  std::vector<State> states;
  std::vector<Transition> transitions;
  int default_state = 0;

  int find_param(Name n) const;
  int find_state(Name n) const;
};
using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

// Loads and caches data/animation/NAME.json. Null with an "ANIMATION:" error
// line naming the file and the problem when missing or bad.
AnimatorControllerRef load_animator_controller(const std::string& data_dir, std::string_view name);
// Builds a controller from JSON text (tests, generated content); `label` names it in errors.
AnimatorControllerRef parse_animator_controller(std::string_view text, std::string_view label);
// Controller fields are written as the controller's file name.
bool read_field(const Json& j, AnimatorControllerRef& v, LoadContext& c);
void write_field(Json& out, const AnimatorControllerRef& v);

struct AnimatorStateInfo {
  Name name, tag;
  float normalized_time = 0;  // keeps growing past 1: 2.5 = half-way through the third loop
  float length = 0;           // seconds at speed 1
  float speed = 1;
  bool loop = false;
  bool valid = false;         // false without a controller
  bool is_name(Name n) const { return valid && name == n; }
  bool is_tag(Name t) const { return valid && tag == t; }
};

class Animator : public Behaviour {
 public:
  AnimatorControllerRef controller;
  float speed = 1;  // multiplies every state's speed
  bool update_unscaled = false;

  // Parameters. A missing name or a wrong type logs one "ANIMATION:" line per
  // name and does nothing.
  void set_bool(Name p, bool v);
  void set_int(Name p, int v);
  void set_float(Name p, float v);
  void set_trigger(Name p);
  void reset_trigger(Name p);
  bool get_bool(Name p) const;
  int get_int(Name p) const;
  float get_float(Name p) const;

  // Layer 0 is the only layer; other layers answer with an invalid state.
  AnimatorStateInfo current_state_info(int layer = 0) const;
  AnimatorStateInfo next_state_info(int layer = 0) const;
  bool is_in_transition(int layer = 0) const;
  // How far the cross-fade into the next state has come, 0..1 (0 when none).
  float transition_progress() const {
    return next_ >= 0 && fade_duration_ > 0 ? std::min(fade_ / fade_duration_, 1.f) : 0.f;
  }
  // Jumps to a state at once (no conditions), at a normalised time.
  void play(Name state, float normalized_time = 0);
  void cross_fade(Name state, float duration);
  // Advances by `dt` seconds (the service calls it every frame).
  void advance(float dt);
  void reset_to_default();

  void on_enable() override;
  void on_disable() override;
  static void reflect(ClassBuilder<Animator>& c);

 private:
  int param_index(Name p, AnimParamType t) const;
  bool conditions_hold(const AnimatorController::Transition& t) const;
  bool exit_time_reached(const AnimatorController::Transition& t, float prev_nt, float nt) const;
  void begin(const AnimatorController::Transition& t);
  void enter(int state, float normalized_time);
  float state_rate(int state) const;
  void advance_clock(float dt);
  void measure_ground_speed(float dt);
  // Queues the events of `state` passed going from `from` to `to` seconds.
  void queue_events(int state, float from, float to);
  AnimatorStateInfo info_of(int state, float time) const;
  void set_trigger_op(std::string_view p) { set_trigger(Name(p)); }
  void play_op(std::string_view s) { play(Name(s)); }

  std::vector<float> values_;
  const AnimatorController* bound_ = nullptr;
  int current_ = -1, next_ = -1;
  float time_ = 0, next_time_ = 0;  // seconds into the state
  float fade_ = 0, fade_duration_ = 0;
  std::vector<Name> pending_events_;
  int ground_param_ = -1;  // the parameter taking the ground speed, or -1
  bool ground_known_ = false;
  Vec3 ground_last_;  // the object's position at the last advance
};

// ------------------------------------------------------------------ players

struct AnimationClipDef {
  std::string name;
  float length = 1;  // seconds
  bool loop = false;
  float speed = 1;
  static void reflect(ClassBuilder<AnimationClipDef>& c);
};

enum class AnimationCulling { always_animate = 0, based_on_renderers = 1 };

// One clip's playing state.
struct AnimationState {
  Name name;
  float length = 1;
  float time = 0;  // seconds played; 0 when stopped
  float speed = 1;
  float weight = 0;
  bool loop = false;
  bool enabled = false;  // playing (also while fading out)
  float normalized_time() const { return length > 0 ? time / length : 0; }
};

class AnimationPlayer : public Behaviour {
 public:
  std::vector<AnimationClipDef> clips;
  std::string default_clip;  // empty: the first clip
  bool play_automatically = true;
  // Recorded for content; the service animates every player whether or not
  // it is seen (there is no visibility test), which is what "always" asks.
  AnimationCulling culling = AnimationCulling::always_animate;
  bool update_unscaled = false;

  // Plays a clip at once, stopping the others; a clip already playing goes on
  // without rewinding. False (and one log line) for an unknown clip.
  bool play(Name clip);
  bool play();
  // Fades `clip` in over `duration` seconds and every other clip out; a clip
  // already playing goes on from where it is, a stopped one starts at 0.
  bool cross_fade(Name clip, float duration = 0.3f);
  void stop();
  void stop(Name clip);
  bool is_playing() const;
  bool is_playing(Name clip) const;
  // The clip's state, or null for an unknown name. Its speed and time may be
  // changed directly; the pointer is valid while the player lives.
  AnimationState* state(Name clip);
  const AnimationState* state(Name clip) const;
  // Every clip's state, in the order of `clips`.
  const std::vector<AnimationState>& states() const { return states_; }
  float length(Name clip) const;
  void advance(float dt);

  void awake() override;
  void start() override;
  void on_enable() override;
  void on_disable() override;
  static void reflect(ClassBuilder<AnimationPlayer>& c);

 private:
  void build_states();
  void play_op(std::string_view c) { play(Name(c)); }
  void stop_op() { stop(); }
  std::vector<AnimationState> states_;
  std::vector<float> fade_rate_;  // weight change per second while fading
};

// ------------------------------------------------------------------ service

class AnimationSystem : public System {
 public:
  void post_update(World& w) override;
  void add(Animator* a);
  void remove(Animator* a);
  void add(AnimationPlayer* p);
  void remove(AnimationPlayer* p);
  size_t animator_count() const { return animators_.size(); }

 private:
  std::vector<Animator*> animators_;
  std::vector<AnimationPlayer*> players_;
};

}  // namespace eng
