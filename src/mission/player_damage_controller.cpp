// player_damage_controller.cpp
#include "mission/player_damage_controller.h"

#include "mission/game_manager.h"
#include "mission/tutorial.h"

namespace {
// Adds up damage to the player, gates it with a short invulnerability window and reports the
// running total to the object tagged "ingamegui". start() must run first, because it records the
// overlay colour, the receiver of the reports and the window length that the other methods use. An
// accepted hit in make_damage() closes can_damage and starts recover(), which opens it again after
// healed_time; update() fades the overlay in between. Death sets is_player_dead, which blocks
// further hits until Respwan_The_Player() clears it.
const eng::Name k_ingamegui{"ingamegui"};
const eng::Name k_interactive_sound{"interactive_sound"};
const eng::Name k_MainCamera{"MainCamera"};
const eng::Name k_health_changes{"health_changes"};
const eng::Name k_player_hit{"player_hit"};
const eng::Name k_player_dead{"player_dead"};
const eng::Name k_play_player_killed_sound{"play_player_killed_sound"};
// Per-frame share of the overlay's opacity that fades during the window.
constexpr float k_fade_per_frame = 0.05f;
}  // namespace

// Level 1 gives 1.15 s and level 10 gives 0.7 s. From level 18 on the result stays at 0.3, and a
// level of 0 or less gives 1.2.
float player_damage_controller::healed_time_for(int level) {
  return eng::clamp(1.2f - 0.05f * static_cast<float>(level), 0.3f, 1.2f);
}

void player_damage_controller::start() {
  can_damage = true;
  // The colour is saved because set_overlay() rebuilds all four channels from r, g and b.
  if (eng::Image* overlay = damage_shower_texture.get()) {
    overlay->set_enabled(false);
    r = overlay->color.r;
    g = overlay->color.g;
    b = overlay->color.b;
  }
  // This lookup has to precede show_damage() below, which sends only to the object held here.
  gui_obj = world().find_with_tag(k_ingamegui);
  level_no = GameManager::level_no > 0 ? GameManager::level_no : 1;
  healed_time = healed_time_for(level_no);
  show_damage();
}

void player_damage_controller::update() {
  eng::Image* overlay = damage_shower_texture.get();
  if (!overlay) return;
  // Near-frozen time clears the tint through its alpha alone; the enabled flag is left to the hit
  // and recovery code.
  if (world().time_scale() < 0.1f && overlay->enabled() && overlay->color.a > 0)
    overlay->color.a = 0;
  // Each frame removes 5% of what is left, so alpha goes 1, 0.95, 0.9025 and nears zero without
  // reaching it. The speed follows the frame rate, not healed_time.
  if (!can_damage && !is_player_dead) overlay->color.a += (0 - overlay->color.a) * k_fade_per_frame;
}

void player_damage_controller::set_overlay(bool shown, float alpha) {
  eng::Image* overlay = damage_shower_texture.get();
  if (!overlay) return;
  overlay->set_enabled(shown);
  overlay->color = eng::Color(r, g, b, alpha);
}

void player_damage_controller::make_damage(float current_damage) {
  if (level_no == 1 && tutorial::is_tut_running) return;
  // Cancelling the pending recovery and reopening the gate here, ahead of the can_damage test, is
  // what lets a heavy hit land inside a window. Alpha returns to 1 so the fade starts over.
  if (current_damage >= k_heavy_hit) {
    stop_coroutine(recovery_);
    can_damage = true;
    set_overlay(false, 1);
  }
  if (!can_damage || is_player_dead) return;

  if (eng::SceneObject* voice = world().find_with_tag(k_interactive_sound))
    world().send_message(voice, k_player_hit);
  can_damage = false;
  overall_damage += current_damage;
  // The total is not capped: 95 plus a hit of 12 is stored and reported as 107.
  if (overall_damage >= 100) {
    is_player_dead = true;
    if (eng::Image* overlay = damage_shower_texture.get()) overlay->set_enabled(false);
    if (eng::SceneObject* gui = world().find_with_tag(k_ingamegui))
      world().send_message(gui, k_player_dead);
    if (eng::SceneObject* cam = world().find_with_tag(k_MainCamera))
      world().send_message(cam, k_play_player_killed_sound, {}, false);
  }
  // Shown after a death too, so a dead player's screen stays red.
  if (eng::Image* overlay = damage_shower_texture.get()) overlay->set_enabled(true);
  show_damage();
  stop_coroutine(recovery_);  // one window at a time
  recovery_ = start_coroutine(recover());
}

eng::Task player_damage_controller::recover() {
  co_await eng::wait_seconds(healed_time);
  can_damage = true;
  // Alpha is put back to 1 while the overlay is hidden, since the next ordinary hit only enables
  // the image and relies on finding it opaque.
  set_overlay(false, 1);
}

// Clears the damage only; is_player_dead stays as it was.
void player_damage_controller::use_medic_kit() {
  overall_damage = 0;
  show_damage();
}

// Leaves overall_damage alone, so without use_medic_kit() afterwards a total of 100 or more would
// make the next accepted hit fatal again.
void player_damage_controller::Respwan_The_Player() {
  can_damage = true;
  is_player_dead = false;
}

// Only swaps the two screen objects; the damage total and is_player_dead are not touched.
void player_damage_controller::kill_the_player() {
  if (eng::SceneObject* s = scraths.get()) s->set_active(true);
  if (eng::SceneObject* p = ingame_panel.get()) p->set_active(false);
}

// The cast drops the fraction, so 99.6 is reported as 99 while the player is still alive.
void player_damage_controller::show_damage() {
  if (eng::SceneObject* gui = gui_obj.get())
    world().send_message(gui, k_health_changes, static_cast<int>(overall_damage));
}

// level_no and healed_time are listed, but start() overwrites both, so values set before it do not
// last.
void player_damage_controller::reflect(eng::ClassBuilder<player_damage_controller>& c) {
  c.field("overall_damage", &player_damage_controller::overall_damage)
      .field("can_damage", &player_damage_controller::can_damage)
      .field("is_player_dead", &player_damage_controller::is_player_dead)
      .field("r", &player_damage_controller::r)
      .field("g", &player_damage_controller::g)
      .field("b", &player_damage_controller::b)
      .field("gui_obj", &player_damage_controller::gui_obj)
      .field("level_no", &player_damage_controller::level_no)
      .field("healed_time", &player_damage_controller::healed_time)
      .field("damage_shower_texture", &player_damage_controller::damage_shower_texture)
      .field("scraths", &player_damage_controller::scraths)
      .field("ingame_panel", &player_damage_controller::ingame_panel)
      .field("pos_to_shoot_heli", &player_damage_controller::pos_to_shoot_heli)
      .op("make_damage", &player_damage_controller::make_damage)
      .op("use_medic_kit", &player_damage_controller::use_medic_kit)
      .op("Respwan_The_Player", &player_damage_controller::Respwan_The_Player)
      .op("kill_the_player", &player_damage_controller::kill_the_player)
      .op("show_damage", &player_damage_controller::show_damage);
}

ENG_REGISTER(player_damage_controller);
