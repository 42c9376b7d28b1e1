// camouflage.cpp
#include "enemies/camouflage.h"

#include "platform/log.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace {
// On waking, builds a texture name from the environment's name and hands it to the skinned
// renderer, leaving the renderer alone if any step comes up empty.
const eng::Name k_env{"env"};
}  // namespace

std::string camouflage::texture_for(const std::string& env) const {
  if (texture.empty()) return {};
  // The longest matching name wins, so "env_1" never takes "env_10"'s entry.
  size_t best = environments.size(), best_len = 0;
  // The lists pair up by index, so entries beyond the shorter one are ignored.
  for (size_t i = 0; i < environments.size() && i < suffixes.size(); ++i) {
    const std::string& e = environments[i];
    // For "env_10", "env_1" matches with length 5 and "env_10" then beats it with 6. On equal
    // lengths the earlier entry stays.
    if (!e.empty() && e.size() > best_len && env.compare(0, e.size(), e) == 0) {
      best = i;
      best_len = e.size();
    }
  }
  // A best match with an empty suffix gives no texture; shorter matches are not tried.
  if (best == environments.size() || suffixes[best].empty()) return {};
  return texture + "_" + suffixes[best];
}

void camouflage::awake() {
  eng::SceneObject* env = world().find_with_tag(k_env);
  if (!env) return;
  std::string t = texture_for(env->name());
  if (t.empty()) return;
  auto* skin = get_component<eng::SkinnedMeshRenderer>();
  if (!skin) {
    eng::log_debug("ENEMY", "{}: camouflage without a skinned model", object()->name());
    return;
  }
  skin->model_texture = t;
}

void camouflage::reflect(eng::ClassBuilder<camouflage>& c) {
  c.field("texture", &camouflage::texture)
      .field("environments", &camouflage::environments)
      .field("suffixes", &camouflage::suffixes);
}

ENG_REGISTER(camouflage);
