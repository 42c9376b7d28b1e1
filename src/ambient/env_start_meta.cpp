// env_start_meta.cpp
#include "ambient/env_start_meta.h"

#include "mission/game_manager.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/render/render_settings.h"
#include "platform/world.h"

namespace {

// Gives a level its sky, ambient light and fog at start. One index is chosen from the level
// number, a random draw and start_effects_type, then used for both the skybox and the colour list.
// Types outside 0 to 2 leave the scene's look alone.
const eng::Name k_env{"env"};

// Level 0 counts as level 1.
int current_level() { return GameManager::level_no == 0 ? 1 : GameManager::level_no; }

}  // namespace

// Here `a` is the random pick to fall back on. Type 1 follows the list up to random_after_no: with
// a limit of 5, level 5 reads entry 5 and level 6 is random. Type 2 follows it for each listed
// level, with -1 marking a random one.
int env_start_meta::choose(int level, int a) const {
  bool listed = level >= 0 && level < static_cast<int>(public_seq_array.size());
  switch (start_effects_type) {
    case 0:
      return a;
    case 1:
      return level <= random_after_no && listed ? public_seq_array[level] : a;
    case 2:
      return listed && public_seq_array[level] != -1 ? public_seq_array[level] : a;
    default:
      return -1;
  }
}

void env_start_meta::start() {
  if (start_effects_type < 0 || start_effects_type > 2) return;
  // The draw is limited by the number of skies, not colours; an empty sky list gives 0, so the
  // first colour can still apply.
  int random_pick = skyboxes.empty() ? 0 : eng::rng().range(0, static_cast<int>(skyboxes.size()));
  picked = choose(current_level(), random_pick);
  apply_look(picked);
}

void env_start_meta::apply_look(int a) {
  eng::RenderSettings& rs = eng::RenderSettings::of(world());
  // Sky and colour are checked separately: with four skies and three colours, index 3 changes the
  // sky but keeps light and fog.
  if (a >= 0 && a < static_cast<int>(skyboxes.size())) {
    if (skyboxes[a]) rs.skybox = skyboxes[a];
  } else if (!skyboxes.empty()) {
    eng::log_warning("AMBIENT", "{}: sky {} is not in its list of {} skies",
                     object()->name(), a, skyboxes.size());
  }
  if (a < 0 || a >= static_cast<int>(ambient_color.size())) {
    eng::log_warning("AMBIENT", "{}: no ambient colour {} (it has {}); light and fog kept",
                     object()->name(), a, ambient_color.size());
    return;
  }
  const eng::Color c = ambient_color[a];
  rs.ambient_light = c;
  if (start_effects_type == 1)
    if (eng::Light* sun = dir_light.get()) sun->color = c;
  if (!fog_value) rs.fog_color = c;
  fog_settings();
}

void env_start_meta::fog_settings() {
  // The type is checked again because this is also an op that can be called without start.
  if (fog_value || start_effects_type < 0 || start_effects_type > 2) return;
  eng::RenderSettings& rs = eng::RenderSettings::of(world());
  rs.fog_density = eng::rng().range(fog_intial_value, fog_final_value);
  // Types 0 and 1 replace the random density with the initial value when an object tagged "env"
  // exists; type 2 keeps the draw.
  if (start_effects_type != 2 && world().find_with_tag(k_env)) rs.fog_density = fog_intial_value;
}

void env_start_meta::reflect(eng::ClassBuilder<env_start_meta>& c) {
  c.field("skyboxes", &env_start_meta::skyboxes)
      .field("ambient_color", &env_start_meta::ambient_color)
      .field("public_seq_array", &env_start_meta::public_seq_array)
      .field("random_after_no", &env_start_meta::random_after_no)
      .field("start_effects_type", &env_start_meta::start_effects_type)
      .field("fog_intial_value", &env_start_meta::fog_intial_value)
      .field("fog_final_value", &env_start_meta::fog_final_value)
      .field("fog_value", &env_start_meta::fog_value)
      .field("dir_light", &env_start_meta::dir_light)
      .field("picked", &env_start_meta::picked)
      .op("fog_settings", &env_start_meta::fog_settings);
}

ENG_REGISTER(env_start_meta);
