// part_animator.cpp - node clips of a model applied to the objects named as the nodes.
#include "platform/render/part_animator.h"

#include <cmath>

namespace eng {

// Moves scene objects by the node clips of a model. Each late update checks whether the model or
// player has changed and, if so, matches animated nodes to objects below this one by name. It then
// blends the player's enabled clips into one pose and writes it to those objects.
ENG_REGISTER(PartAnimator);

void PartAnimator::reflect(ClassBuilder<PartAnimator>& c) {
  c.field("model", &PartAnimator::model).field("player", &PartAnimator::player);
}

namespace {

// Depth first: a child is tested before its own subtree, the first match wins, and `o` itself is
// not tested.
SceneObject* find_below(SceneObject* o, std::string_view name) {
  for (SceneObject* c : o->children()) {
    if (c->name() == name) return c;
    if (SceneObject* f = find_below(c, name)) return f;
  }
  return nullptr;
}

}  // namespace

void PartAnimator::bind() {
  bound_ = model.get();
  parts_.clear();
  if (!player) player = get_component<AnimationPlayer>();
  if (!bound_) return;
  std::vector<bool> seen(bound_->nodes.size(), false);
  for (const ModelClip& clip : bound_->clips)
    for (const ModelChannel& ch : clip.channels) {
      // A node with several channels gets one part, and out-of-range nodes are skipped.
      if (ch.node < 0 || size_t(ch.node) >= seen.size() || seen[size_t(ch.node)]) continue;
      seen[size_t(ch.node)] = true;
      if (SceneObject* o = find_below(object(), bound_->nodes[size_t(ch.node)].name))
        parts_.push_back({ch.node, Ref<SceneObject>(o)});
    }
  pose_rest(*bound_, pose_);
}

void PartAnimator::update_pose() {
  if (bound_ != model.get() || (!player && get_component<AnimationPlayer>())) bind();
  const Model* m = bound_;
  AnimationPlayer* p = player.get();
  // Objects keep their last pose while the player is inactive.
  if (!m || parts_.empty() || !p || !p->is_active_and_enabled()) return;
  pose_rest(*m, pose_);
  float total = 0;
  for (const AnimationState& s : p->states()) {
    if (!s.enabled || s.weight <= 0) continue;
    int c = m->find_clip(s.name);
    if (c < 0) continue;
    const ModelClip& clip = m->clips[size_t(c)];
    float nt = s.normalized_time();
    // A looping time of 2.25 becomes 0.25; a clip that does not loop holds its last frame.
    float f = s.loop ? nt - std::floor(nt) : std::min(std::max(nt, 0.f), 1.f);
    if (total == 0) {
      sample_clip(*m, clip, f * clip.length, pose_);
      total = s.weight;
      continue;
    }
    pose_rest(*m, blend_);
    sample_clip(*m, clip, f * clip.length, blend_);
    total += s.weight;
    // Dividing by the running total gives each clip its share: weights 1, 1, 2 blend by 1/2 and
    // then 2/4, ending at 0.25, 0.25, 0.5.
    blend_poses(pose_, blend_, s.weight / total);
  }
  for (const Part& part : parts_) {
    SceneObject* o = part.object.get();
    if (!o) continue;
    size_t n = size_t(part.node);
    o->set_local_position(pose_.translation[n]);
    o->set_local_rotation(pose_.rotation[n]);
    o->set_local_scale(pose_.scale[n]);
  }
}

void PartAnimator::late_update() { update_pose(); }

}  // namespace eng
