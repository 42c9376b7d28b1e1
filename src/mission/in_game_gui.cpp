// in_game_gui.cpp - mission phase, fire permission and the end/resume messages.
#include "mission/in_game_gui.h"

#include "mission/game_manager.h"
#include "mission/game_starter.h"
#include "platform/world.h"
#include "weapons/game_data.h"

eng::Ref<InGameGUI> InGameGUI::instance;
int InGameGUI::last_animal_die = -1;
int InGameGUI::meatCollected = 0;

void InGameGUI::awake() {
  instance = this;
  last_animal_die = -1;
  meatCollected = 0;
  Mode = 0;
}

void InGameGUI::start() {
  level_no = GameManager::level_no;
  manager_script = get_component<GameManager>();
  can_fire = false;
}

eng::Task InGameGUI::permit_to_fire() {
  co_await eng::wait_seconds(0.3f);
  can_fire = true;
}

void InGameGUI::activeate_ingame_panel() {
  // Only once the start button has been pressed.
  game_starter* starter = world().find_object_of_type<game_starter>(true);
  if (starter && !starter->is_game_started) return;
  if (ingame_penel) ingame_penel->set_active(true);
}

void InGameGUI::deactive_ingame_panel() {
  if (ingame_penel) ingame_penel->set_active(false);
}

void InGameGUI::disbale_ad_panel() {}

void InGameGUI::game_is_ended(bool status) {
  game_data::is_game_end = true;
  if (is_game_ended) return;
  is_game_ended = true;
  game_status = status;
}

void InGameGUI::player_respwan() {
  if (hud_canvas) hud_canvas->set_active(true);
  Mode = 0;
  is_game_ended = false;
  game_status = true;
  game_data::is_game_end = false;
  world().set_time_scale(1);
  if (ingame_penel) ingame_penel->set_active(true);
}

void InGameGUI::update_soldier_killed() {
  std::string kills = std::to_string(GameManager::soldier_killed);
  if (eng::Text* t = enemies_killed_count.get()) t->set_text(kills);
  if (eng::Text* t = game_end_enimies_killed_count.get()) t->set_text(kills);
}

void InGameGUI::reflect(eng::ClassBuilder<InGameGUI>& c) {
  c.field("Mode", &InGameGUI::Mode)
      .field("hud_canvas", &InGameGUI::hud_canvas)
      .field("ingame_penel", &InGameGUI::ingame_penel)
      .field("level_no", &InGameGUI::level_no)
      .field("can_fire", &InGameGUI::can_fire)
      .field("is_game_ended", &InGameGUI::is_game_ended)
      .field("game_status", &InGameGUI::game_status)
      .field("enemies_killed_count", &InGameGUI::enemies_killed_count)
      .field("game_end_enimies_killed_count", &InGameGUI::game_end_enimies_killed_count)
      .static_field("last_animal_die", &InGameGUI::last_animal_die)
      .static_field("meatCollected", &InGameGUI::meatCollected)
      .op("activeate_ingame_panel", &InGameGUI::activeate_ingame_panel)
      .op("deactive_ingame_panel", &InGameGUI::deactive_ingame_panel)
      .op("disbale_ad_panel", &InGameGUI::disbale_ad_panel)
      .op("game_is_ended", &InGameGUI::game_is_ended)
      .op("player_respwan", &InGameGUI::player_respwan)
      .op("update_soldier_killed", &InGameGUI::update_soldier_killed);
}

ENG_REGISTER(InGameGUI);
