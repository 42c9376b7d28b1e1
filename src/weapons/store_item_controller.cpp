// store_item_controller.cpp - item counts, spending, and the slow motion.
#include "weapons/store_item_controller.h"

#include "enemies/enemy_attacking_1.h"
#include "mission/in_game_gui.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "startup/stored_keys.h"
#include "weapons/auto_shoot.h"

namespace {
// Holds the mission's working copies of the item counts and runs the effects they pay for. awake
// seeds the store, start finds the HUD and loads the counts, and the item methods then check a
// count, start the effect and charge it through spend, which updates copy, store and HUD together.
// Slow motion runs as a coroutine that shares slow_until_ with update: the coroutine sets and
// clears the end time, while update turns it into the timer's fill.
const eng::Name k_ingamegui{"ingamegui"};
const eng::Name k_Player{"Player"};
const eng::Name k_enemy_soldier{"enemy_soldier"};
const eng::Name k_use_medic_kit{"use_medic_kit"};

struct CountKey {
  const char* key;
  int first;  // written when the key is missing
};
constexpr CountKey k_counts[] = {
    {keys::air_strike_count, 1}, {keys::medic_pack_count, 1}, {keys::shield_count, 0}, {keys::rocket_count, 0}};

// A missing key reads as 0 here, but awake has normally seeded all four by then.
int read_count(eng::Settings& s, const char* key) {
  int v = s.get_int(key, 0);
  if (v >= 0) return v;
  eng::log_warning("ITEMS", "stored {} is {}; using 0", key, v);
  return 0;
}
}  // namespace

void store_item_controller::awake() {
  eng::Settings& s = world().settings();
  // Only missing keys are seeded, so a stored 0 stays 0 and a used-up item is not handed out again
  // in the next mission.
  for (const CountKey& c : k_counts)
    if (!s.has_key(c.key)) s.set_int(c.key, c.first);
}

void store_item_controller::start() {
  // The HUD has to be found before the counts are loaded, because calculate_variable_values passes
  // them on only when gui_script is set.
  if (eng::SceneObject* hud = world().find_with_tag(k_ingamegui)) gui_script = hud->get_component<InGameGUI>();
  calculate_variable_values();
  can_bombar = true;
  player = world().find_with_tag(k_Player);
  if (!auto_obj) auto_obj = world().find_object_of_type<auto_shoot>();
}

// Re-reading replaces the working copies with the stored values. No spend is lost by this, since
// each one is written to the store at once.
void store_item_controller::calculate_variable_values() {
  eng::Settings& s = world().settings();
  air_strike_count = read_count(s, keys::air_strike_count);
  medic_pack_count = read_count(s, keys::medic_pack_count);
  shield_count = read_count(s, keys::shield_count);
  rocket_count = read_count(s, keys::rocket_count);
  if (gui_script) set_gui_values();
}

void store_item_controller::set_gui_values() {
  if (gui_script)
    gui_script->set_items_gui_values(air_strike_count, medic_pack_count, shield_count, rocket_count);
}

// count must be the member that belongs to key, as both are written together. A count of 3 becomes
// 2 in memory, in the store and on the HUD; at 0 nothing is touched and the result is false.
bool store_item_controller::spend(int& count, const char* key) {
  if (count <= 0) return false;
  --count;
  world().settings().set_int(key, count);
  set_gui_values();
  return true;
}

// ---------------------------------------------------------------- air strike

void store_item_controller::bombard_enemies() {
  // Tested here as well as in spend, because the shot starts before the strike is charged and
  // would otherwise run on an empty count.
  if (air_strike_count <= 0) return;
  if (!auto_obj) {
    eng::log_warning("ITEMS", "no automatic shot in this scene; the air strike is kept");
    return;
  }
  // A second press while a shot runs would fight the first over the zoom.
  if (auto_shoot::is_auto_shot) return;
  auto_obj->auto_shoot_pressed();
  consume_air_strike();
}

// Charges one strike without starting a shot; bombard_enemies calls it once the shot has been
// requested.
void store_item_controller::consume_air_strike() { spend(air_strike_count, keys::air_strike_count); }

// ---------------------------------------------------------------- slow motion

void store_item_controller::use_medic_kit() {
  // The count is tested before the coroutine starts, since the result of spend below is not looked
  // at.
  if (!player || medic_pack_count <= 0) {
    // The HUD disabled its button before calling; nothing was used.
    if (gui_script && gui_script->slowMotion_btn) gui_script->slowMotion_btn->interactable = true;
    return;
  }
  start_coroutine(slow_motion());
  spend(medic_pack_count, keys::medic_pack_count);
}

// Soldiers are collected once, at the start, so those that appear during the wait keep their
// normal speed.
eng::Task store_item_controller::slow_motion() {
  std::vector<eng::SceneObject*> found;
  world().find_all_with_tag(k_enemy_soldier, found);
  // Held as Refs rather than raw pointers because a soldier can be destroyed during the wait. The
  // list also ensures that BackMeUp goes only to those that got SlowMeDown.
  std::vector<eng::Ref<enemy_attacking_1>> slowed;
  for (eng::SceneObject* o : found)
    if (auto* a = o->get_component<enemy_attacking_1>()) {
      a->SlowMeDown();
      slowed.push_back(a);
    }
  slow_until_ = world().time().time + kSlowMotionTime;
  show_slow_timer(true);
  co_await eng::wait_seconds(kSlowMotionTime);
  // Cleared first, so that update stops driving the fill and the full value set by show_slow_timer
  // stays.
  slow_until_ = -1;
  show_slow_timer(false);
  if (gui_script && gui_script->slowMotion_btn) gui_script->slowMotion_btn->interactable = true;
  for (const eng::Ref<enemy_attacking_1>& a : slowed)
    if (a) a->BackMeUp();
}

// The fill is set back to full on showing and on hiding, so no run begins with the remainder of
// the last. A timer object without an Image is simply switched on or off.
void store_item_controller::show_slow_timer(bool on) {
  if (!gui_script || !gui_script->SlowTimerImage) return;
  eng::SceneObject* timer = gui_script->SlowTimerImage.get();
  timer->set_active(on);
  if (auto* img = timer->get_component<eng::Image>()) img->set_fill(1);
}

void store_item_controller::update() {
  // A negative slow_until_ means no slow motion is running, and the fill is left alone.
  if (slow_until_ < 0 || !gui_script || !gui_script->SlowTimerImage) return;
  // With 4 of the 10 seconds left the fill is 4 / 10 = 0.4.
  if (auto* img = gui_script->SlowTimerImage->get_component<eng::Image>())
    img->set_fill(static_cast<float>((slow_until_ - world().time().time) / kSlowMotionTime));
}

// ---------------------------------------------------------------- rockets, revival

void store_item_controller::consume_rocket() {
  // Without a player no rocket is charged.
  if (!player) return;
  spend(rocket_count, keys::rocket_count);
}

// The message goes to the player object and does not call this class's own use_medic_kit, so no
// medic pack is spent and nobody is slowed.
void store_item_controller::respwan_player() {
  if (player) world().send_message(player.get(), k_use_medic_kit);
}

void store_item_controller::reflect(eng::ClassBuilder<store_item_controller>& c) {
  c.field("auto_obj", &store_item_controller::auto_obj)
      .field("player", &store_item_controller::player)
      .field("gui_script", &store_item_controller::gui_script)
      .field("air_strike_count", &store_item_controller::air_strike_count)
      .field("medic_pack_count", &store_item_controller::medic_pack_count)
      .field("shield_count", &store_item_controller::shield_count)
      .field("rocket_count", &store_item_controller::rocket_count)
      .field("can_bombar", &store_item_controller::can_bombar)
      .op("bombard_enemies", &store_item_controller::bombard_enemies)
      .op("consume_air_strike", &store_item_controller::consume_air_strike)
      .op("use_medic_kit", &store_item_controller::use_medic_kit)
      .op("consume_rocket", &store_item_controller::consume_rocket)
      .op("respwan_player", &store_item_controller::respwan_player)
      .op("calculate_variable_values", &store_item_controller::calculate_variable_values)
      .op("set_gui_values", &store_item_controller::set_gui_values);
}

ENG_REGISTER(store_item_controller);
