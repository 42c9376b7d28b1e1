// blast_area.h - whom a blast reaches: the soldiers by their distance from it.
#pragma once

#include <vector>

#include "platform/world.h"

enum class BlastBand { inner, outer, beyond };

// Calls f(soldier, band) for every object tagged "enemy_soldier": inner when
// nearer than `inner`, outer when nearer than `outer`, otherwise beyond.
template <class F>
void for_each_soldier_in_blast(eng::World& w, eng::Vec3 centre, float inner, float outer, F&& f) {
  static const eng::Name k_enemy_soldier{"enemy_soldier"};
  std::vector<eng::SceneObject*> soldiers;
  w.find_all_with_tag(k_enemy_soldier, soldiers);
  for (eng::SceneObject* s : soldiers) {
    float d = eng::distance(s->position(), centre);
    f(s, d < inner ? BlastBand::inner : d < outer ? BlastBand::outer : BlastBand::beyond);
  }
}
