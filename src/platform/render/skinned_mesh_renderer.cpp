// skinned_mesh_renderer.cpp - posing skinned models from animators and ragdoll bodies.
#include "platform/render/skinned_mesh_renderer.h"

#include <cmath>
#include <mutex>
#include <set>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/services.h"

namespace eng {

// Poses a skinned model and keeps its joints in step with the scene objects named like them.
// bind() picks the animator or player to follow and records a fixed offset for each matched joint.
// SkinningSystem then calls update_pose() on each registered renderer: with no dynamic body,
// sample() fills a local pose whose node globals place the objects; with one, the objects place
// their joints. Both branches end in globals_, from which the skinning palette and bounding sphere
// are made. A changed model pointer triggers a new bind().
ENG_REGISTER(SkinnedMeshRenderer);
ENG_REGISTER_STRUCT(SkinnedClipFor);

void SkinnedClipFor::reflect(ClassBuilder<SkinnedClipFor>& c) {
  c.field("state", &SkinnedClipFor::state).field("clip", &SkinnedClipFor::clip);
}

void SkinnedMeshRenderer::reflect(ClassBuilder<SkinnedMeshRenderer>& c) {
  c.field("model", &SkinnedMeshRenderer::model)
      .field("model_texture", &SkinnedMeshRenderer::model_texture)
      .picture_in("models/textures")
      .field("fallback", &SkinnedMeshRenderer::fallback)
      .field("clips", &SkinnedMeshRenderer::clips)
      .field("animator", &SkinnedMeshRenderer::animator)
      .field("player", &SkinnedMeshRenderer::player)
      .field("cast_shadows", &SkinnedMeshRenderer::cast_shadows)
      .field("receive_shadows", &SkinnedMeshRenderer::receive_shadows);
}

namespace {

// Depth-first search below `o`, which is itself not tested. With duplicate names the first match
// in child order wins, and a match deep under an early child beats a direct child listed later.
SceneObject* find_named(SceneObject* o, std::string_view name) {
  for (SceneObject* c : o->children()) {
    if (c->name() == name) return c;
    if (SceneObject* f = find_named(c, name)) return f;
  }
  return nullptr;
}

// Takes only translation and rotation from `m`; any scale in the matrix is dropped.
void set_world(SceneObject* o, const Mat4& m) {
  o->set_position_and_rotation({m.m[12], m.m[13], m.m[14]}, rotation_of(m));
}

// Clip time for a state at normalised time `nt`: a looping state wraps, any
// other holds its last frame.
float clip_time(float nt, bool loop, float clip_length) {
  // At nt 2.25 and a 2 second clip, a loop gives 0.25 * 2 = 0.5 s, while any other state clamps to
  // 1 and stays at 2 s.
  float f = loop ? nt - std::floor(nt) : clamp01(nt);
  return f * clip_length;
}

}  // namespace

void SkinnedMeshRenderer::awake() { bind(); }

void SkinnedMeshRenderer::on_enable() {
  if (auto* s = world().system<SkinningSystem>()) s->add(this);
}

void SkinnedMeshRenderer::on_disable() {
  if (auto* s = world().system<SkinningSystem>()) s->remove(this);
}

void SkinnedMeshRenderer::bind() {
  // Both are set first because this method ends in update_pose(), which would otherwise call
  // bind() again without end. Later edits to `clips` take effect only at the next bind.
  bound_ = true;
  bound_model_ = model.get();
  posed_ = ragdoll_ = false;
  bones_.clear();
  clip_for_.clear();
  for (const SkinnedClipFor& c : clips) clip_for_.push_back({Name(c.state), Name(c.clip)});
  const Model* m = model.get();
  // Without a skin posed_ stays false, so drawn_model() returns null and the fallback objects are
  // left as they are. An absent model is passed over silently here.
  if (!m || m->skins.empty()) {
    if (m) log_error("MODEL", "{}: no skin; {} keeps its primitive body", m->path, object()->name());
    return;
  }
  for (const Ref<SceneObject>& f : fallback)
    if (f) f->set_active(false);
  materials_.resolve(world(), m, model_texture);

  Animator* a = animator.get();
  AnimationPlayer* p = player.get();
  // The search runs only when both fields are empty, and an Animator found anywhere above wins
  // over a nearer AnimationPlayer.
  if (!a && !p) {
    a = object()->get_component_in_parent<Animator>();
    if (!a) p = object()->get_component_in_parent<AnimationPlayer>();
  }
  animator = a;
  player = p;
  SceneObject* root = a ? a->object() : p ? p->object() : object();
  animated_ = root;

  // The bind pose of each joint in the model's frame (from the first skin naming it).
  std::vector<Mat4> bind_global = m->rest_globals;
  std::vector<bool> is_joint(m->nodes.size(), false);
  for (const ModelSkin& s : m->skins)
    for (size_t j = 0; j < s.joints.size(); ++j) {
      size_t n = size_t(s.joints[j]);
      if (is_joint[n]) continue;
      is_joint[n] = true;
      bind_global[n] = s.inverse_bind[j].inverse();
    }
  bone_of_node_.assign(m->nodes.size(), -1);
  const Mat4& here = object()->local_to_world();
  for (int i : m->order) {  // parents first, so a bone's parent object is placed before it
    if (!is_joint[size_t(i)]) continue;
    SceneObject* o = find_named(root, m->nodes[size_t(i)].name);
    // The renderer's own object cannot be a bone: moving it would shift the frame the joints are
    // computed in.
    if (!o || o == object()) continue;
    Bone b;
    b.node = i;
    b.object = o;
    b.body = o->get_component<Rigidbody>();
    // Solves object = here * joint * offset for the offset, taking where the object stands now as
    // its bind placement. With no rotation, a joint at x 1 and an object at x 1.2 give 0.2; when
    // the joint moves to 3, the object goes to 3.2.
    b.offset = (here * bind_global[size_t(i)]).inverse() * o->local_to_world();
    b.offset_inverse = b.offset.inverse();
    bone_of_node_[size_t(i)] = int(bones_.size());
    bones_.push_back(b);
  }
  // Fills the pose before the first update, since the ragdoll branch reads pose_ without sampling
  // it.
  pose_rest(*m, pose_);
  pose_globals(*m, pose_, globals_);
  update_pose();
}

void SkinnedMeshRenderer::warn_missing(Name clip) {
  if (std::find(warned_.begin(), warned_.end(), clip) != warned_.end()) return;
  warned_.push_back(clip);  // this renderer asks no more (a missing clip is missed every frame)
  // Once per model and name for the whole process: sixty soldiers share a model.
  static std::mutex mu;
  static std::set<std::string> seen;
  std::string key = model->path + "\n" + std::string(clip.str());
  std::lock_guard lock(mu);
  if (seen.insert(key).second)
    log_error("MODEL", "{}: no clip \"{}\"; the rest pose is shown", model->path, clip.str());
}

void SkinnedMeshRenderer::sample(Pose& out) {
  const Model& m = *model;
  pose_rest(m, out);
  // Returns false and leaves the pose untouched when the model has no such clip, so the callers
  // can skip blending.
  auto sample_into = [&](Pose& p, Name name, float nt, bool loop) {
    for (const auto& [state, clip] : clip_for_)
      if (state == name) name = clip;
    int c = m.find_clip(name);
    if (c < 0) {
      warn_missing(name);
      return false;
    }
    const ModelClip& clip = m.clips[size_t(c)];
    sample_clip(m, clip, clip_time(nt, loop, clip.length), p);
    return true;
  };
  if (Animator* a = animator.get(); a && a->is_active_and_enabled()) {
    AnimatorStateInfo cur = a->current_state_info();
    if (cur.valid) sample_into(out, cur.name, cur.normalized_time, cur.loop);
    if (a->is_in_transition()) {
      AnimatorStateInfo next = a->next_state_info();
      pose_rest(m, blend_);
      if (sample_into(blend_, next.name, next.normalized_time, next.loop))
        blend_poses(out, blend_, a->transition_progress());
    }
    return;
  }
  if (AnimationPlayer* p = player.get(); p && p->is_active_and_enabled()) {
    // Running weighted mean: for weights 1, 1 and 2 the second clip blends in at 1/2 and the third
    // at 2/4, giving shares of 0.25, 0.25 and 0.5. Clips the model lacks add nothing to the total.
    float total = 0;
    for (const AnimationState& s : p->states()) {
      if (!s.enabled || s.weight <= 0) continue;
      float nt = s.normalized_time();
      if (total == 0) {
        if (sample_into(out, s.name, nt, s.loop)) total = s.weight;
        continue;
      }
      pose_rest(m, blend_);
      if (!sample_into(blend_, s.name, nt, s.loop)) continue;
      total += s.weight;
      blend_poses(out, blend_, s.weight / total);
    }
  }
}

void SkinnedMeshRenderer::update_pose() {
  if (!bound_ || bound_model_ != model.get()) bind();
  const Model* m = model.get();
  if (!m || m->skins.empty()) return;
  const Mat4& here = object()->local_to_world();

  bool ragdoll = false;
  for (const Bone& b : bones_)
    if (Rigidbody* rb = b.body.get(); rb && rb->is_active_and_enabled() && !rb->is_kinematic) {
      ragdoll = true;
      break;
    }
  ragdoll_ = ragdoll;

  if (!ragdoll) {
    sample(pose_);
    pose_globals(*m, pose_, globals_);
    for (const Bone& b : bones_) {
      SceneObject* o = b.object.get();
      if (!o) continue;
      set_world(o, here * globals_[size_t(b.node)] * b.offset);
    }
  } else {
    // The clip is frozen at the pose of the moment the bodies took over;
    // physics-driven joints follow their objects, the others their parents.
    Mat4 to_model = here.inverse();
    // Parents come first in `order`, so a joint without a dynamic body builds on a parent already
    // updated this frame.
    for (int i : m->order) {
      size_t k = size_t(i);
      int bi = bone_of_node_[k];
      Rigidbody* rb = bi >= 0 ? bones_[size_t(bi)].body.get() : nullptr;
      SceneObject* o = bi >= 0 ? bones_[size_t(bi)].object.get() : nullptr;
      if (o && rb && !rb->is_kinematic) {
        // The animated placement solved the other way round: joint = inverse(here) * object *
        // inverse(offset).
        globals_[k] = to_model * o->local_to_world() * bones_[size_t(bi)].offset_inverse;
        continue;
      }
      Mat4 local = Mat4::trs(pose_.translation[k], pose_.rotation[k], pose_.scale[k]);
      int parent = m->nodes[k].parent;
      globals_[k] = parent < 0 ? local : globals_[size_t(parent)] * local;
      if (o) set_world(o, here * globals_[k] * bones_[size_t(bi)].offset);
    }
  }

  // The skinning matrices and the drawn bounds are for drawing: a run that
  // draws nothing needs only the bone objects placed.
  if (!assets::keep().pixels) {
    posed_ = true;
    return;
  }
  palette_.clear();
  skin_offsets_.clear();
  for (size_t s = 0; s < m->skins.size(); ++s) {
    skin_offsets_.push_back(uint32_t(palette_.size()));
    skin_palette(*m, int(s), globals_, palette_);
  }

  // A sphere round the joints, grown by half the model's size for the flesh
  // and gear around them.
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (int j : m->skins[0].joints) {
    Vec3 p = here.transform_point(
        {globals_[size_t(j)].m[12], globals_[size_t(j)].m[13], globals_[size_t(j)].m[14]});
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  // A skin with no joints leaves lo above hi; the sphere is then centred on the object.
  if (lo.x > hi.x) lo = hi = object()->position();
  const float* w = here.m;
  // The longest of the three axis vectors, so under uneven scaling the margin follows the largest
  // axis.
  float scale = std::sqrt(std::max({w[0] * w[0] + w[1] * w[1] + w[2] * w[2],
                                    w[4] * w[4] + w[5] * w[5] + w[6] * w[6],
                                    w[8] * w[8] + w[9] * w[9] + w[10] * w[10]}));
  centre_ = (lo + hi) * 0.5f;
  // With a joint box diagonal of 2, a model diagonal of 2.4 and scale 1, the radius is 1 + 0.6 =
  // 1.6.
  radius_ = (hi - lo).length() * 0.5f + (m->bounds_max - m->bounds_min).length() * 0.25f * scale;
  posed_ = true;
}

void SkinnedMeshRenderer::bounds(Vec3& centre, float& radius) const {
  centre = centre_;
  radius = radius_;
}

// ------------------------------------------------------------------ service

void SkinningSystem::post_update(World&) {
  for (size_t i = 0; i < renderers_.size(); ++i) renderers_[i]->update_pose();
}

// The pointers are not owned: on_disable() has to take a renderer out before it is destroyed.
void SkinningSystem::add(SkinnedMeshRenderer* r) {
  if (std::find(renderers_.begin(), renderers_.end(), r) == renderers_.end())
    renderers_.push_back(r);
}

void SkinningSystem::remove(SkinnedMeshRenderer* r) {
  renderers_.erase(std::remove(renderers_.begin(), renderers_.end(), r), renderers_.end());
}

namespace {
// After the animation service (30): the clips have advanced for this frame.
ServiceInstaller skinning_installer{"skinning", 31, [](World& w, const ServiceOptions&) {
                                      w.add_system(std::make_unique<SkinningSystem>());
                                    }};
}  // namespace

}  // namespace eng
