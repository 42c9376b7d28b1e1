// part_animator.h - the rigid parts of a model moved by the clips of an AnimationPlayer.
//
// Scene data, on the object holding the AnimationPlayer:
//   {"type": "PartAnimator", "model": "sniper_1_fp"}
// Vehicles, weapons and birds are drawn part by part: each part is an object
// whose MeshRenderer draws the model node of its own name, and whose local
// transform is that node's rest transform (same names, same parent chain). A
// model's node clips (a bolt drawn back, arms reloading, wings flapping) move
// those objects: after the animation service has advanced, every enabled clip
// of the player, blended by weight as the skinned renderer does, is sampled
// from the model's clip of the same name, and each object below this one named
// as a node the clips animate takes that node's local transform (its rest
// transform while no clip of the model plays, so a clip cut short leaves no
// bolt drawn back). A player clip the model lacks moves nothing (it may only
// time the gun), objects named as no animated node are left alone, and a model
// that does not load leaves every object where the prefab put it.
#pragma once

#include <vector>

#include "platform/animation.h"
#include "platform/object.h"
#include "platform/render/model.h"

namespace eng {

class PartAnimator : public Behaviour {
 public:
  ModelRef model;
  Ref<AnimationPlayer> player;  // empty: the one on this object

  // Poses the parts from the player's clips now (the frame does it in
  // late_update; tests call it directly).
  void update_pose();

  void late_update() override;
  static void reflect(ClassBuilder<PartAnimator>& c);

 private:
  struct Part {
    int node = -1;
    Ref<SceneObject> object;
  };
  void bind();
  const Model* bound_ = nullptr;
  std::vector<Part> parts_;
  Pose pose_, blend_;
};

}  // namespace eng
