// mission_objective.cpp
#include "mission/mission_objective.h"

#include <string>

#include "enemies/this_position_points.h"
#include "mission/enemy_spawner.h"
#include "mission/game_manager.h"
#include "mission/wave_manager.h"
#include "platform/localization.h"
#include "platform/ui.h"

namespace {
const eng::Name k_env{"env"};
const eng::Name k_enemy_soldier{"enemy_soldier"};

// Replaces the first occurrence only: "Kill {n}" with 12 becomes "Kill 12". A translation lacking
// the key is returned unchanged.
std::string with(std::string text, const char* key, int value) {
  auto at = text.find(key);
  if (at != std::string::npos) text.replace(at, std::string(key).size(), std::to_string(value));
  return text;
}

// A level beyond the end of a table counts as 0, so tables may be shorter than the level list.
int entry(const std::vector<int>& table, int level) {
  return level >= 0 && level < static_cast<int>(table.size()) ? table[size_t(level)] : 0;
}
}  // namespace

void mission_objective::count() {
  eng::SceneObject* env = world().find_with_tag(k_env);
  // soldiers stays at -1 here, which makes late_update try again on the next frame.
  if (!env) return;
  // Level 0 is read as level 1 for the table lookups.
  const int level = GameManager::level_no == 0 ? 1 : GameManager::level_no;
  // On the field now (guards, paratroopers, the first wave), then the waves
  // not yet released.
  soldiers = static_cast<int>(world().count_with_tag(k_enemy_soldier));
  if (auto* waves = env->get_component<Wave_manager>()) {
    // Starts at wave_count because soldiers of released waves are already in the tag count. A
    // negative value is raised to 0 before the unsigned conversion.
    for (size_t i = static_cast<size_t>(std::max(0, waves->wave_count)); i < waves->wave.size();
         ++i) {
      eng::SceneObject* w = waves->wave[i].get();
      if (!w) break;  // an empty entry stops the waves there
      if (auto* points = w->get_component<ThisPositionPoints>())
        soldiers += static_cast<int>(points->positionPoints.size());
    }
    // Both are needed: escapers for this level and an escape point in the environment.
    escapes = waves->escapers_at(level) > 0 && waves->escape_point;
  }
  if (auto* spawner = world().find_object_of_type<enemy_spawner>()) {
    helicopters = entry(spawner->number_of_helis, level);
    humvees = entry(spawner->number_of_humvees, level);
  }
}

// Without a localization system the term names themselves are shown. Empty texts are written too,
// clearing whatever a label held.
void mission_objective::write() {
  auto* loc = world().system<eng::Localization>();
  auto term = [&](const char* t) { return loc ? loc->translate(t) : std::string(t); };
  std::string text[3];
  if (soldiers > 0) text[0] = with(term("obj_soldiers"), "{n}", soldiers);
  if (escapes) text[1] = term("obj_escapes");
  if (helicopters + humvees > 0)
    text[2] = with(with(term("obj_vehicles"), "{h}", helicopters), "{v}", humvees);
  for (size_t i = 0; i < lines.size() && i < 3; ++i)
    if (eng::Text* label = lines[i].get()) label->set_text(text[i]);
}

void mission_objective::late_update() {
  if (soldiers < 0) {
    count();
    if (soldiers < 0) return;
  }
  auto* loc = world().system<eng::Localization>();
  // The added 1 keeps the value apart from the initial shown_version_ of 0, so a language version
  // of 0 still triggers the first write. Without localization it stays 1 and the lines are written
  // once.
  uint32_t version = loc ? loc->version() + 1 : 1;
  if (version == shown_version_) return;
  shown_version_ = version;
  write();
}

void mission_objective::reflect(eng::ClassBuilder<mission_objective>& c) {
  c.field("lines", &mission_objective::lines)
      .field("soldiers", &mission_objective::soldiers)
      .field("helicopters", &mission_objective::helicopters)
      .field("humvees", &mission_objective::humvees)
      .field("escapes", &mission_objective::escapes);
}

ENG_REGISTER(mission_objective);
