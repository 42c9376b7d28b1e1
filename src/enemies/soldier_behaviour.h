// soldier_behaviour.h - what the soldiers' movement and attack behaviours
// share: their animation controller, the rule for when soldiers may act, and
// walking / facing on the ground.
//
// Soldiers act only while the mission is being played: the HUD's `Mode` is 0
// (when there is a HUD), no automatic shot is running and the mission is not
// over. Each behaviour adds its own golden-bullet rule on top.
//
// The animation helpers do nothing (reads give false / 0) while the soldier
// has no controller; a dead soldier loses its controller, which stops every
// state check with it.
#pragma once

#include <vector>

#include "platform/scene.h"
#include "platform/world.h"

namespace eng {
class Animator;
}

class soldier_behaviour : public eng::Behaviour {
 public:
  // The soldier's animation controller; when not set, the first one found on
  // the object or its children before the first frame.
  eng::Ref<eng::Animator> anim_controller;

  // Soldiers may act: playing, no automatic shot, mission not over.
  static bool mission_allows_action();
  // A golden-bullet kill camera is running.
  static bool golden_bullet_running();
  // A point scattered around `centre` the way soldiers miss: x a whole number
  // from -2 to 1, y a real number from -1.5 to 0.5.
  static eng::Vec3 scatter_around(eng::Vec3 centre);

  static void reflect(eng::ClassBuilder<soldier_behaviour>& c);

 protected:
  // Takes the controller from the object or its children when none is set.
  void find_anim_controller();
  bool has_anim() const;
  void set_bool(eng::Name p, bool v);
  bool get_bool(eng::Name p) const;
  void set_float(eng::Name p, float v);
  float get_float(eng::Name p) const;
  void set_trigger(eng::Name p);
  float anim_speed() const;
  void set_anim_speed(float s);
  // Layer 0's current state has this name / carries this tag.
  bool state_is(eng::Name state) const;
  bool state_tagged(eng::Name tag) const;

  // Turns the object about the vertical axis to look at `target` at once.
  void face(eng::Vec3 target);
  // Turns toward `target` by spherical interpolation with factor `t`.
  void turn_towards(eng::Vec3 target, float t);
  // Moves toward `target` by at most `step` units (never past it) and faces it.
  void step_towards(eng::Vec3 target, float step);
  float distance_to(eng::Vec3 target) const;

  // Makes one enemy bullet at `muzzle` (the own position when unset), with no
  // rotation, flying to `aim`; tells the voice player ("interactive_sound")
  // to play the fire sound; counts it in `bullet_count`, and sends every
  // fifth bullet exactly to `player` instead.
  eng::SceneObject* shoot_bullet(const eng::PrefabRef& bullet, eng::SceneObject* muzzle,
                                 eng::Vec3 aim, int& bullet_count, eng::SceneObject* player);
};

// The named-state watch of the route patrollers and post shooters: a state
// is watched from the moment it is asked for, its beginning is awaited, and
// from then on its end is tested every frame.
class state_watching_soldier : public soldier_behaviour {
 public:
  std::vector<eng::Name> states;     // the watched state names, by role
  eng::Name current_state_name;      // the state being watched
  bool waiting_end_state = false;    // a watched state is pending
  bool wait_for_anim_start = false;  // ... and has not begun yet
  int counter = 0;                   // frame counter for the every-fifth-frame checks

  // Acts once the watched state has ended (see each family).
  virtual void check_end_state() = 0;

  static void reflect(eng::ClassBuilder<state_watching_soldier>& c);

 protected:
  void watch(eng::Name state);
  // The watch step of a frame: awaits the beginning, then tests the end.
  void poll_watched_state();
  // A frame in which the watched state is current while its beginning is
  // still awaited: by default the beginning is noted and the end is tested
  // from the next frame on.
  virtual void on_watched_state_seen() { wait_for_anim_start = false; }
  // True when the watched state is over; clears the watch.
  bool watched_state_ended();
  // True on every fifth call.
  bool fifth_frame();
  eng::Name state(size_t role) const { return role < states.size() ? states[role] : eng::Name(); }
};
