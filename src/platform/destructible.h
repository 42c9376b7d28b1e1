// destructible.h - bodies that break into pieces once they have taken enough damage.
//
// A Destructible sits on the root of something that can be blown apart (a
// helicopter, a shed, a fuel tank). Game code hands it amounts of damage with
// apply_damage(); when the damage taken reaches `hit_points` the body breaks:
//   1. the `effect` template (a fireball, smoke), when set, appears where it stood;
//   2. its destroyed form appears in its place: the `destroyed_form` template
//      when one is set, otherwise the body's own meshes come loose as pieces
//      (each shadow-casting mesh of the object and its children becomes a
//      falling rigid body with a collider of the same shape, darkened when
//      `char_pieces` is set; effects, markers and glass cast no shadow and
//      are left out). A mesh drawn from a model node stays that node, in the
//      `charred_texture` picture when charred; a node with no mesh (a part
//      joined into another in the model) makes no piece;
//   3. every dynamic body of the destroyed form is flung away from the centre
//      (`break_speed` units per second at the centre, falling to 0 at
//      `break_radius`) and set tumbling;
//   4. the pieces are removed `piece_life` seconds later (never when 0), and
//      the intact object is removed at the end of the frame.
// A broken body ignores further damage. Without a physics service the pieces
// are still made; they just do not move.
//
// Scene data:
//   {"type": "Destructible", "hit_points": 1, "effect": "vehicle_explosion",
//    "break_speed": 14, "piece_life": 8}
#pragma once

#include <string>

#include "platform/scene.h"
#include "platform/world.h"

namespace eng {

class Destructible : public Behaviour {
 public:
  float hit_points = 100;      // damage it takes before it breaks; 0 or less breaks at any hit
  PrefabRef destroyed_form;    // placed in its stead; none: its own meshes come loose
  PrefabRef effect;            // shown at the centre when it breaks (optional)
  float break_speed = 12.f;    // units per second given to pieces at the centre
  float break_radius = 12.f;   // pieces farther than this from the centre are not flung
  float piece_life = 8.f;      // seconds of scaled time; 0 keeps the pieces
  bool char_pieces = true;     // own-mesh pieces are darkened, as burnt
  std::string charred_texture;  // model pieces' base colour when charred (data/models/textures)

  // Takes `amount` of damage (negative amounts count as 0). True when this
  // call broke the body.
  bool apply_damage(float amount);
  // Breaks the body now, whatever damage it has taken. Does nothing when it
  // is already broken.
  void break_apart();
  bool is_broken() const { return broken_; }
  float damage_taken() const { return damage_taken_; }
  // The root of the destroyed form once broken (null before, or once removed).
  SceneObject* debris() const { return debris_.get(); }

  static void reflect(ClassBuilder<Destructible>& c);

 private:
  SceneObject* make_own_pieces();
  void fling(SceneObject* form, Vec3 centre);
  float damage_taken_ = 0;
  bool broken_ = false;
  Ref<SceneObject> debris_;
};

}  // namespace eng
