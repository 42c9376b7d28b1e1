// env_start_meta.h - the level's look: sky, ambient light and fog.
//
// On the environment root. Before the first frame it picks an index `a`:
//   a uniform index into `skyboxes`, then by `start_effects_type`:
//   0  keeps the random pick;
//   1  when level_no <= random_after_no and public_seq_array has an entry
//      for the level, takes that entry;
//   2  when public_seq_array has an entry for the level that is not -1,
//      takes it (-1 keeps the random pick);
//   any other type leaves the scene's look alone.
// public_seq_array is indexed by level number (entry 0 is unused).
// Then skyboxes[a] (when set) becomes the scene's sky and ambient_color[a] the
// ambient light; type 1 also tints `dir_light` with it. Unless `fog_value`,
// the fog takes ambient_color[a] and a density drawn uniformly between
// fog_intial_value and fog_final_value; types 0 and 1 then settle on
// fog_intial_value when an object tagged "env" exists. `fog_settings()`
// redraws the density the same way. An index outside the lists (a short
// colour list, an entry past the skies) skips what it cannot reach, with a
// line in the log.
#pragma once

#include <vector>

#include "platform/render/light.h"
#include "platform/render/material.h"

class env_start_meta : public eng::Behaviour {
 public:
  std::vector<eng::MaterialRef> skyboxes;
  std::vector<eng::Color> ambient_color;
  std::vector<int> public_seq_array;
  int random_after_no = 0;
  int start_effects_type = 0;
  float fog_intial_value = 0.002f;
  float fog_final_value = 0.003f;
  bool fog_value = false;  // set: the fog is left alone
  eng::Ref<eng::Light> dir_light;
  int picked = -1;  // the index chosen at start (read-only)

  void start() override;
  void fog_settings();
  // The index the rules above choose for `level` from a random pick `a`;
  // -1 for a type that does nothing.
  int choose(int level, int random_pick) const;
  static void reflect(eng::ClassBuilder<env_start_meta>& c);

 private:
  void apply_look(int a);
};
