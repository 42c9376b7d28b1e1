// camouflage.h - dresses a soldier in the camouflage of the map he is on.
//
// As the soldier wakes, the environment (the object tagged "env") is looked up
// and its name matched by prefix against `environments` ("env_1" also matches
// "env_1_assault"); the soldier's SkinnedMeshRenderer then draws the texture
// `texture` + "_" + the matching entry of `suffixes` (soldier_ragdoll_desert),
// a PNG of data/models/textures. With no environment, no match or no skinned
// renderer the model keeps its own texture. It must come before the
// SkinnedMeshRenderer among the object's components: that one takes its
// texture as it wakes.
#pragma once

#include <string>
#include <vector>

#include "platform/world.h"

class camouflage : public eng::Behaviour {
 public:
  std::string texture;  // the model's atlas, e.g. "soldier_ragdoll"
  std::vector<std::string> environments{"env_1", "env_2", "env_3"};
  std::vector<std::string> suffixes{"desert", "harbour", "mountain"};

  void awake() override;

  // The texture for an environment named `env`; empty when none matches.
  std::string texture_for(const std::string& env) const;

  static void reflect(eng::ClassBuilder<camouflage>& c);
};
