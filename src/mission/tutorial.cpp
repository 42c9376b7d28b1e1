// tutorial.cpp - the lesson steps and their hint panels.
#include "mission/tutorial.h"

#include "mission/game_manager.h"
#include "mission/hud_parts.h"
#include "mission/in_game_gui.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "startup/stored_keys.h"
#include "mission/tutorial_kill_trigger.h"
#include "weapons/game_data.h"
#include "weapons/go_back_to_player.h"
#include "weapons/gun.h"
#include "weapons/gun_handdle.h"

namespace {
const eng::Name k_Player{"Player"};
using hud::show;

GunHanddle* weapon_switcher(eng::World& w) {
  eng::SceneObject* player = w.find_with_tag(k_Player);
  return player ? player->get_component<GunHanddle>() : nullptr;
}
}  // namespace

bool tutorial::is_tut_running = false;

int tutorial::step() const { return world().settings().get_int(keys::tut, k_not_started); }

void tutorial::set_step(int s) { world().settings().set_int(keys::tut, s); }

eng::SceneObject* tutorial::panel_for(int s) const {
  switch (s) {
    case k_not_started: return intro_panel.get();
    case k_assult_shoot: return assult_shoot_panel.get();
    case k_sniper_switch: return sniper_panel.get();
    case k_sniper_shoot: return sniper_shoot_panel.get();
    case k_rpg_switch: return rpg_panel.get();
    case k_rpg_shoot: return rpg_shoot_panel.get();
    default: return nullptr;
  }
}

// ---------------------------------------------------------------- resume

void tutorial::start() {
  const int s = step();
  if (s == k_complete) {
    object()->set_active(false);
    return;
  }
  if (s < k_not_started || s > k_complete)
    eng::log_warning("MISSION", "stored tutorial step \"tut\" is {} (not 0-6); no lesson is shown", s);
  // Only the hint of the stored step is up, whatever the scene left showing.
  for (int i = k_not_started; i < k_complete; ++i)
    if (eng::SceneObject* p = panel_for(i)) p->set_active(i == s);
  if (s > k_not_started && s < k_complete) is_tut_running = true;
  if (s == k_assult_shoot) hand_assult_rifle();
}

void tutorial::update() {
  eng::Canvas* canvas = get_component<eng::Canvas>();
  const InGameGUI* gui = InGameGUI::instance.get();
  if (!canvas || !gui) return;
  // The kill camera shows the shot with no screen over it.
  const bool playing = gui->Mode == 0 && goBack_to_player::showing == 0;
  if (canvas->enabled() != playing) canvas->set_enabled(playing);
}

// ---------------------------------------------------------------- steps

void tutorial::make_tutoral_true() {
  if (step() != k_not_started) return;
  show(intro_panel, false);
  show(assult_shoot_panel, true);
  set_step(k_assult_shoot);
  is_tut_running = true;
  hand_assult_rifle();
}

void tutorial::enemy_dead_with_assult() {
  show(assult_shoot_panel, false);
  show(sniper_panel, true);
  set_step(k_sniper_switch);
}

void tutorial::shoot_with_sniper() {
  show(sniper_panel, false);
  show(sniper_shoot_panel, true);
  set_step(k_sniper_shoot);
}

// The zoom hint goes once the scope is up; the step waits for the kill.
void tutorial::hide_hand() { show(sniper_shoot_panel, false); }

void tutorial::enemy_dead_with_sniper() {
  show(sniper_shoot_panel, false);
  show(rpg_panel, true);
  set_step(k_rpg_switch);
}

// The step is stored before the hint shows: showing it brings in the
// lesson's helicopter, which is made only for the rocket lesson.
void tutorial::shoot_with_rpg() {
  set_step(k_rpg_shoot);
  show(rpg_panel, false);
  show(rpg_shoot_panel, true);
}

void tutorial::complete_tut() {
  // Only a lesson played in this mission handed the player its launcher; a
  // win elsewhere leaves the player's own choice alone.
  const bool lesson_ran = is_tut_running;
  set_step(k_complete);
  show(rpg_shoot_panel, false);
  is_tut_running = false;
  if (lesson_ran) hand_back_weapon();
  object()->set_active(false);
}

// ---------------------------------------------------------------- weapon buttons

bool tutorial::equip(int index) {
  GunHanddle* switcher = weapon_switcher(world());
  if (!switcher) {
    eng::log_warning("MISSION", "tutorial: no weapon switcher (GunHanddle) on \"Player\"");
    return false;
  }
  if (Gun::Zooming) switcher->Zoom();
  switcher->SwitchGun(index);
  return true;
}

void tutorial::take_weapon(int index) {
  const int before = step();
  if (!equip(index)) return;
  const GunHanddle* switcher = weapon_switcher(world());
  if (step() != before || switcher->GunIndex != index) return;
  const Gun* gun = switcher->CurrentGun.get();
  if (!gun || !gun->object()->active_self()) return;
  if (before == k_sniper_switch)
    shoot_with_sniper();
  else if (before == k_rpg_switch)
    shoot_with_rpg();
}

// The rifle lesson counts only kills with an assault rifle: a player who
// chose another weapon for the mission gets the lesson's one.
void tutorial::hand_assult_rifle() {
  const GunHanddle* switcher = weapon_switcher(world());
  if (!switcher) return;  // no player in this scene: nothing to hand
  const Gun* held = switcher->CurrentGun.get();
  if (held && held->object()->active_self() && tutorial_kill_trigger::is_kind(held, "assault")) return;
  equip(assult_weapon);
}

// In play the weapon changes in hand; at the results only the stored choice
// does, so the next mission does not open with an empty launcher.
void tutorial::hand_back_weapon() {
  GunHanddle* switcher = weapon_switcher(world());
  if (!switcher) return;
  game_data* stats = game_data::Instance();
  if (!stats) return;
  const int stored = stats->get_ist_weapon_no();
  const bool launcher = stored >= 0 && stored < static_cast<int>(switcher->Guns.size()) &&
                        switcher->Guns[size_t(stored)] && switcher->Guns[size_t(stored)]->is_rocket_launcher;
  if (!launcher) return;
  const InGameGUI* gui = InGameGUI::instance.get();
  if (gui && gui->Mode == 0 && !GameManager::game_over)
    equip(after_lesson_weapon);
  else
    stats->set_ist_weapon_no(after_lesson_weapon);
}

void tutorial::reflect(eng::ClassBuilder<tutorial>& c) {
  c.static_field("is_tut_running", &tutorial::is_tut_running)
      .field("assult_shoot_panel", &tutorial::assult_shoot_panel)
      .field("sniper_panel", &tutorial::sniper_panel)
      .field("sniper_shoot_panel", &tutorial::sniper_shoot_panel)
      .field("rpg_panel", &tutorial::rpg_panel)
      .field("rpg_shoot_panel", &tutorial::rpg_shoot_panel)
      .field("intro_panel", &tutorial::intro_panel)
      .field("enemy_die_counter", &tutorial::enemy_die_counter)
      .field("assult_weapon", &tutorial::assult_weapon)
      .field("after_lesson_weapon", &tutorial::after_lesson_weapon)
      .op("make_tutoral_true", &tutorial::make_tutoral_true)
      .op("enemy_dead_with_assult", &tutorial::enemy_dead_with_assult)
      .op("shoot_with_sniper", &tutorial::shoot_with_sniper)
      .op("hide_hand", &tutorial::hide_hand)
      .op("enemy_dead_with_sniper", &tutorial::enemy_dead_with_sniper)
      .op("shoot_with_rpg", &tutorial::shoot_with_rpg)
      .op("complete_tut", &tutorial::complete_tut)
      .op("move_tut", &tutorial::move_tut)
      .op("Zoom_tut", &tutorial::Zoom_tut)
      .op("zoom_move_tut", &tutorial::zoom_move_tut)
      .op("take_weapon", &tutorial::take_weapon);
}

ENG_REGISTER(tutorial);
