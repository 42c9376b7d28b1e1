// tutorial_kill_trigger.cpp
#include "mission/tutorial_kill_trigger.h"

#include "mission/game_manager.h"
#include "platform/log.h"
#include "startup/stored_keys.h"
#include "weapons/gun.h"

namespace {
// Fires on_kill when the global soldier count rises while the stored step equals `step` and the
// held gun is of the wanted kind. on_enable() takes the starting count and update() compares
// against it each frame, while is_kind() judges the gun.
const eng::Name k_gun{"gun"};

bool known_kind(const std::string& w) {
  return w == "assault" || w == "sniper" || w == "rocket" || w == "any";
}
}  // namespace

bool tutorial_kill_trigger::is_kind(const Gun* gun, const std::string& weapon) {
  // An unknown kind counts as "any", and both pass even with no gun.
  if (!known_kind(weapon) || weapon == "any") return true;
  if (!gun) return false;
  if (weapon == "rocket") return gun->is_rocket_launcher;
  if (gun->is_rocket_launcher || gun->is_machine_gun) return false;
  // Past this point only automatic fire separates the two kinds: an automatic gun gives true for
  // "assault", and for "sniper" false == true gives false.
  return (weapon == "assault") == gun->automatic();
}

// Kills made before enabling are not counted.
void tutorial_kill_trigger::on_enable() { last_killed = GameManager::soldier_killed; }

void tutorial_kill_trigger::start() {
  if (!known_kind(weapon))
    eng::log_warning("MISSION", "tutorial_kill_trigger on {}: unknown weapon \"{}\" (assault, sniper, "
                     "rocket or any); any weapon counts", object()->name(), weapon);
}

void tutorial_kill_trigger::update() {
  const int killed = GameManager::soldier_killed;
  // The count restarts at each mission start; a smaller number is a new count.
  if (killed <= last_killed) {
    last_killed = killed;
    return;
  }
  // Stored before the checks below, so a kill at another step or with another weapon is used up
  // and not credited later. A jump from 3 to 5 fires once.
  last_killed = killed;
  if (world().settings().get_int(keys::tut) != step) return;
  // The gun tested is the one found now, at the time the count is noticed.
  eng::SceneObject* held = world().find_with_tag(k_gun);
  if (!is_kind(held ? held->get_component<Gun>() : nullptr, weapon)) return;
  on_kill.invoke(world());
}

void tutorial_kill_trigger::reflect(eng::ClassBuilder<tutorial_kill_trigger>& c) {
  c.field("step", &tutorial_kill_trigger::step)
      .field("weapon", &tutorial_kill_trigger::weapon)
      .field("on_kill", &tutorial_kill_trigger::on_kill)
      .field("last_killed", &tutorial_kill_trigger::last_killed);
}

ENG_REGISTER(tutorial_kill_trigger);
