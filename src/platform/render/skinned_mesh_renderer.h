// skinned_mesh_renderer.h - a skinned model posed by the clips of an animator.
//
// Scene data:
//   {"type": "SkinnedMeshRenderer", "model": "soldier_ragdoll",
//    "model_texture": "soldier_desert", "fallback": [{"ref": "soldier/pelvis/mesh"}, ...]}
// The model (data/models/NAME.glb) carries a skin and clips. Each frame, after
// the animation service has advanced, the renderer's object is posed from
//   - the Animator it follows: the clip named as its current state, cross-faded
//     into the clip of the next state during a transition, at the state's
//     normalised time (a clip longer or shorter than the state is stretched to
//     it; looping states wrap, others hold the last frame); or
//   - the AnimationPlayer it follows: every enabled clip state with its
//     weight, each at its own time.
// `clips` lets a state play a clip named otherwise (a tower soldier's
// "shooting_state" plays "tower_fire":
//   "clips": [{"state": "shooting_state", "clip": "tower_fire"}]).
// It follows the `animator` / `player` field, else the first Animator or
// AnimationPlayer on its object or the nearest ancestor. A state or clip the
// model lacks logs one "MODEL:" line (once per name) and takes the rest pose.
//
// Bone objects: every joint of the skin named like an object under the
// animated object (the one holding the Animator or AnimationPlayer, else this
// one) is tied to that object, keeping the offset between them of the bind
// pose. While the object's Rigidbody is kinematic (or it has none) the object
// follows the joint, so colliders and attached things move with the clip; once
// its body is dynamic (the ragdoll is released at death) the joint follows the
// object instead, and the skin follows the physics bodies. Joints without an
// object keep their last animated pose relative to their parent joint, and the
// clip stops advancing once any bone is physics-driven.
//
// When the model loads, the `fallback` objects (the primitive body parts) are
// deactivated; a model that cannot be read leaves them drawn (one "MODEL:" line).
#pragma once

#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/object.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model.h"

namespace eng {

class Rigidbody;

// A state (or player clip) drawn with another clip of the model.
struct SkinnedClipFor {
  std::string state, clip;
  static void reflect(ClassBuilder<SkinnedClipFor>& c);
};

class SkinnedMeshRenderer : public Behaviour {
 public:
  ModelRef model;
  std::string model_texture;  // replaces the model's base colour texture
  std::vector<Ref<SceneObject>> fallback;
  std::vector<SkinnedClipFor> clips;  // states that play a clip named otherwise
  Ref<Animator> animator;       // empty: found on this object or above
  Ref<AnimationPlayer> player;  // empty: found on this object or above
  bool cast_shadows = true;
  bool receive_shadows = true;

  // The model when it is loaded and posed, else null.
  const Model* drawn_model() const { return posed_ ? model.get() : nullptr; }
  const ModelMaterials& model_materials() const { return materials_; }
  // Skinning matrices of this frame (see skin_palette()), every skin one after
  // the other; skin s starts at float skin_offset(s). A run that draws nothing
  // (platform/assets.h) makes neither these nor the bounds, only the bones' poses.
  const std::vector<float>& palette() const { return palette_; }
  uint32_t skin_offset(int skin) const {
    return skin >= 0 && size_t(skin) < skin_offsets_.size() ? skin_offsets_[size_t(skin)] : 0;
  }
  // Each node's transform in the model's frame this frame.
  const std::vector<Mat4>& node_globals() const { return globals_; }
  // World-space sphere around the posed figure.
  void bounds(Vec3& centre, float& radius) const;
  // Whether any bone object drives its joint (the ragdoll was released).
  bool ragdoll_active() const { return ragdoll_; }
  // Poses the model now (the service does it every frame after the animation
  // service; tests call it directly).
  void update_pose();

  void awake() override;
  void on_enable() override;
  void on_disable() override;
  static void reflect(ClassBuilder<SkinnedMeshRenderer>& c);

 private:
  struct Bone {
    int node = -1;
    Ref<SceneObject> object;
    Ref<Rigidbody> body;  // may be empty
    Mat4 offset;  // joint frame to object frame, from the bind pose
    Mat4 offset_inverse;
  };
  void bind();
  void sample(Pose& out);
  void warn_missing(Name clip);

  bool bound_ = false, posed_ = false, ragdoll_ = false;
  const Model* bound_model_ = nullptr;
  Ref<SceneObject> animated_;  // the object the bones are looked up under
  std::vector<Bone> bones_;
  std::vector<int> bone_of_node_;  // index into bones_, or -1
  Pose pose_, blend_;
  std::vector<Mat4> globals_;
  std::vector<float> palette_;
  std::vector<uint32_t> skin_offsets_;
  std::vector<Name> warned_;
  std::vector<std::pair<Name, Name>> clip_for_;  // `clips`, as names
  ModelMaterials materials_;
  Vec3 centre_;
  float radius_ = 1;
};

// Poses every enabled skinned mesh renderer once a frame, after the animation
// service (World post_update).
class SkinningSystem : public System {
 public:
  void post_update(World& w) override;
  void add(SkinnedMeshRenderer* r);
  void remove(SkinnedMeshRenderer* r);

 private:
  std::vector<SkinnedMeshRenderer*> renderers_;
};

}  // namespace eng
