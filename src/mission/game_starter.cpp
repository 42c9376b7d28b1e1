// game_starter.cpp - level pick, environment, start panel and the start of play.
#include "mission/game_starter.h"

#include <nlohmann/json.hpp>

#include "ads/ad_types.h"
#include "mission/game_manager.h"
#include "mission/in_game_gui.h"
#include "mission/tutorial.h"
#include "platform/log.h"
#include "platform/random.h"
#include "startup/stored_keys.h"

namespace {
const eng::Name k_ads_obj{"ads_obj"};
const eng::Name k_ingamegui{"ingamegui"};
const eng::Name k_interactive_sound{"interactive_sound"};
const eng::Name k_MainCamera{"MainCamera"};
const eng::Name k_ShowInterstitial{"ShowInterstitial"};
const eng::Name k_play_kill_them_all{"play_kill_them_all"};
const eng::Name k_play_click_sound{"play_click_sound"};
const eng::Name k_disbale_ad_panel{"disbale_ad_panel"};
const eng::Name k_activeate_ingame_panel{"activeate_ingame_panel"};
const eng::Name k_CanDoCHeck{"CanDoCHeck"};
const eng::Name k_animal_num{"animal_num"};
}  // namespace

// ---------------------------------------------------------------- mission start

void game_starter::awake() {
  ads_obj = world().find_with_tag(k_ads_obj);
  if (env) env->set_active(true);
  world().settings().set_int(keys::run, 0);
  if (play_it_is) return;
  pick_level();
  build_environment();
  // Template numbers are given to each soldier as it is made (instantiate_enemy):
  // templates are shared data, the number belongs to the soldiers made from them.
}

void game_starter::pick_level() {
  level_no = GameManager::level_no;
  if (level_no == 0) {
    level_no = 1;
    GameManager::level_no = 1;
  }
  // A negative number (bad input) has no entry either; it gets the same fallback.
  if (level_no < 0 || level_no >= static_cast<int>(env_array.size())) {
    eng::log_debug("level number is greater than what we have made");
    level_no = 1;
    GameManager::level_no = 1;
  }
}

void game_starter::build_environment() {
  const size_t i = static_cast<size_t>(level_no);
  if (i >= env_array.size()) return;
  if (env_array[i]) {
    eng::SceneObject* anchor = i < env_array_pos.size() ? env_array_pos[i].get() : nullptr;
    if (!anchor)
      eng::log_warning("MISSION",
                       "no anchor for the environment of level {}; placing it at the origin",
                       level_no);
    eng::Vec3 pos = anchor ? anchor->position() : eng::Vec3{};
    eng::Quat rot = anchor ? anchor->rotation() : eng::Quat{};
    if (world().instantiate(env_array[i], pos, rot)) return;
  }
  // No environment to build: its file was bad or missing (its error logged as
  // the scene loaded) or it would not build. Rather than a field with no
  // enemies and no end, the mission plays level 1.
  if (i == 1 || env_array.size() < 2 || !env_array[1]) return;
  eng::log_warning("MISSION", "level {} has no usable environment; playing level 1", level_no);
  level_no = 1;
  GameManager::level_no = 1;
  build_environment();
}

void game_starter::on_enable() {
  if (eng::SceneObject* gui = world().find_with_tag(k_ingamegui))
    gui_script = gui->get_component<InGameGUI>();
  if (gui_script) gui_script->Mode = -1;
  if (!frozen_once_) {
    frozen_once_ = true;
    world().set_time_scale(0);
  }
}

void game_starter::start() {
  ads_obj = world().find_with_tag(k_ads_obj);
  ++GameManager::level_start_count;
  if (gui_script) gui_script->Mode = -1;
  GameManager::soldier_killed = 0;
  for (auto& o : start_objs)
    if (o) o->set_active(false);
  if (level_show_text) level_show_text->set_text(std::to_string(level_no));
  set_hud_visible(false);
  if (level_no != 1) show_ad_with_date_checker(LevelStartInterstitial);
}

void game_starter::update() {
  if (gui_script && gui_script->hud_canvas && gui_script->hud_canvas->active_self())
    set_hud_visible(false);
}

void game_starter::set_hud_visible(bool on) {
  if (gui_script && gui_script->hud_canvas) gui_script->hud_canvas->set_active(on);
}

// ---------------------------------------------------------------- start button

void game_starter::start_the_game() {
  if (start_panel) {
    // The panel's banner handler (when it has one) stops its banner check.
    if (const eng::ClassInfo* banner = eng::registry::find("BannerHandlerScript"))
      if (eng::Behaviour* b = start_panel->get_component(*banner))
        eng::set_field(*b, k_CanDoCHeck, false);
  }
  if (once_called) return;
  once_called = true;
  is_game_started = true;

  world().set_time_scale(1);
  set_hud_visible(true);
  if (gui_script) {
    gui_script->Mode = 0;
    gui_script->start_coroutine(gui_script->permit_to_fire());
  }
  play_start_voice_line();

  for (auto& o : start_objs)
    if (o) o->set_active(true);
  if (start_panel) start_panel->set_active(false);
  // The lessons belong to the first mission, where the player cannot be hurt
  // while they run; a later level opened first shows none of them. At every
  // step short of the end the lesson's panel is up (at the zoom step too: its
  // kill watcher and the win's completion live on it); it hides itself once
  // the lessons are done.
  if (tutorial_panel && level_no == tutorial::k_lesson_level) tutorial_panel->set_active(true);

  set_enabled(false);
  if (eng::SceneObject* cam = world().find_with_tag(k_MainCamera))
    world().send_message(cam, k_play_click_sound, {}, false);
  if (eng::SceneObject* gui = world().find_with_tag(k_ingamegui)) {
    world().send_message(gui, k_disbale_ad_panel);
    if (level_no == 1) world().send_message(gui, k_activeate_ingame_panel);
  }
}

void game_starter::play_start_voice_line() {
  eng::SceneObject* voice = world().find_with_tag(k_interactive_sound);
  if (!voice) return;
  // Level 1 always; later levels on a coin toss.
  if (level_no == 1 || eng::rng().range(0, 2) == 0)
    world().send_message(voice, k_play_kill_them_all);
}

// ---------------------------------------------------------------- ads

// The ad manager ignores the date check, so both requests are the same one.
void game_starter::show_ad_with_date_checker(int type) { request_interstitial(type); }
void game_starter::show_ad_without_date_checker(int type) { request_interstitial(type); }

void game_starter::request_interstitial(int type) {
  if (ads_obj) world().send_message(ads_obj.get(), k_ShowInterstitial, type);
}

// ---------------------------------------------------------------- soldiers

eng::SceneObject* game_starter::instantiate_enemy(int index, eng::Vec3 pos, eng::Quat rot) {
  if (index < 0 || index >= static_cast<int>(enemy_templates.size())) {
    eng::log_warning("MISSION", "no enemy template {} (the list has {})", index,
                     enemy_templates.size());
    return nullptr;
  }
  eng::SceneObject* soldier =
      world().instantiate(enemy_templates[static_cast<size_t>(index)], pos, rot);
  if (!soldier) return nullptr;
  if (const eng::ClassInfo* health = eng::registry::find("enemy_damage"))
    if (eng::Behaviour* b = soldier->get_component(*health))
      eng::set_field(*b, k_animal_num, index);
  return soldier;
}

void game_starter::reflect(eng::ClassBuilder<game_starter>& c) {
  c.field("env", &game_starter::env)
      .field("env_array", &game_starter::env_array)
      .made_at_start()
      .field("env_array_pos", &game_starter::env_array_pos)
      .field("enemy_templates", &game_starter::enemy_templates)
      .field("start_panel", &game_starter::start_panel)
      .field("tutorial_panel", &game_starter::tutorial_panel)
      .field("start_objs", &game_starter::start_objs)
      .field("level_show_text", &game_starter::level_show_text)
      .field("play_it_is", &game_starter::play_it_is)
      .field("level_no", &game_starter::level_no)
      .field("gui_script", &game_starter::gui_script)
      .field("ads_obj", &game_starter::ads_obj)
      .field("is_game_started", &game_starter::is_game_started)
      .field("once_called", &game_starter::once_called)
      .field("native_width", &game_starter::native_width)
      .field("native_height", &game_starter::native_height)
      .op("start_the_game", &game_starter::start_the_game)
      .op("show_ad_with_date_checker", &game_starter::show_ad_with_date_checker)
      .op("show_ad_without_date_checker", &game_starter::show_ad_without_date_checker);
}

ENG_REGISTER(game_starter);
