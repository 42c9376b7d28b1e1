// tutorial.h - the first missions' weapon lessons.
//
// Sits on the tutorial panel of the mission scene (its object is tagged
// "tutorial"; game_starter shows it when play starts). The lesson is the
// stored step "tut", advanced as the player does each thing:
//   0  not started                                  (intro_panel offers to begin)
//   1  shoot an enemy with the assault rifle        assult_shoot_panel
//   2  switch to the sniper rifle                   sniper_panel
//   3  zoom and shoot with the sniper rifle         sniper_shoot_panel
//   4  switch to the rocket launcher                rpg_panel
//   5  destroy the helicopter with a rocket         rpg_shoot_panel
//   6  done: the panel hides itself before its first frame, for good
// Each handler sets the step it stands for whatever the step was (only
// make_tutoral_true looks: it starts from step 0 only). Winning any mission
// completes the lesson at whatever step it stands (complete_tut).
//
// The step is stored, so a later mission resumes it: before the first frame
// the hint of the stored step is shown again. A stored value outside 0..6 is
// logged and shows nothing (a won mission still sets 6).
//
// Who calls what: make_tutoral_true is bound to the intro's button;
// enemy_dead_with_assult and enemy_dead_with_sniper come from the kill
// watchers beside this behaviour (tutorial_kill_trigger); the weapon switcher
// sends shoot_with_sniper / shoot_with_rpg on its first switch of a mission
// at steps 2 and 4; the scope button sends hide_hand at step 3; the tutorial
// helicopter and the results send complete_tut.
//
// The hints are drawn only while the mission is being played (the HUD's Mode
// 0): the panel's canvas is switched off at the start panel, in the pause and
// at the end, while the object stays findable by its tag.
//
// The lessons hand the player the weapon they teach: starting (or resuming)
// the rifle lesson puts the assault rifle (`assult_weapon`) in hand, the
// switching hints' buttons take the sniper rifle and the rocket launcher,
// and the end of the lesson gives back `after_lesson_weapon` (the sniper
// rifle, which every player owns) in place of the rocket launcher: the
// mission has no other way to change weapons, and the launcher's single
// rocket is spent on the helicopter.
//
// `is_tut_running` is process-wide: true from the first step until
// completion (also when a mission resumes a started lesson), and cleared when
// the lesson's scene goes (a restart or leaving the mission), so it never
// outlives the mission it was set in. While it is set on level 1 the player
// cannot be hurt, and the ambient movers pause.
//
// The lessons are played on the first mission only (k_lesson_level): the
// start button shows the panel there at every step until the end.
#pragma once

#include "platform/world.h"

class tutorial : public eng::Behaviour {
 public:
  static bool is_tut_running;

  // Lesson steps, as stored in "tut".
  static constexpr int k_not_started = 0, k_assult_shoot = 1, k_sniper_switch = 2,
                       k_sniper_shoot = 3, k_rpg_switch = 4, k_rpg_shoot = 5, k_complete = 6;
  // The mission that teaches the weapons.
  static constexpr int k_lesson_level = 1;

  // --- scene data: the hint panels
  eng::Ref<eng::SceneObject> assult_shoot_panel, sniper_panel, sniper_shoot_panel, rpg_panel,
      rpg_shoot_panel;
  eng::Ref<eng::SceneObject> intro_panel;  // optional: shown while the lesson is not started
  int enemy_die_counter = 0;               // not used by any step
  int assult_weapon = 0;        // weapon number of the rifle lesson
  int after_lesson_weapon = 1;  // weapon number handed back for the launcher

  void start() override;
  void update() override;
  void on_destroy() override { is_tut_running = false; }

  // --- step transitions (messages and button operations)
  void make_tutoral_true();
  void enemy_dead_with_assult();
  void shoot_with_sniper();
  void hide_hand();
  void enemy_dead_with_sniper();
  void shoot_with_rpg();
  void complete_tut();
  // Sent by other behaviours; no step needs them.
  void move_tut() {}
  void Zoom_tut() {}
  void zoom_move_tut() {}

  // Bound to the weapon buttons of the switching hints: leaves the scope when
  // it is up (no weapon can be taken while scoped), then asks the player's
  // weapon switcher for weapon `index`. The switcher tells the lesson only on
  // its first switch of a mission, which a resumed mission spends on its
  // first equip; so when the weapon is now in hand and the step has not moved,
  // the step is advanced here.
  void take_weapon(int index);

  // The stored step ("tut", 0 when missing).
  int step() const;

  static void reflect(eng::ClassBuilder<tutorial>& c);

 private:
  void set_step(int s);
  // Equips weapon `index` through the player's switcher, leaving the scope
  // first; false (with a log line) when there is no switcher.
  bool equip(int index);
  void hand_assult_rifle();
  void hand_back_weapon();
  eng::SceneObject* panel_for(int s) const;
};
