// player_move_assult.cpp - the assault run along the camera path.
#include "weapons/player_move_assult.h"

#include "enemies/enemy_weapon_controller.h"
#include "platform/camera_path.h"
#include "platform/log.h"
#include "platform/world.h"
#include "weapons/duck_manager.h"
#include "weapons/gun.h"
#include "weapons/hit_targets.h"
#include "weapons/mouse_look.h"

namespace {
// Carries the player from one assault point to the next by copying the position of a follower
// object that a camera path moves. start() finds the gun and the look, collects the points, makes
// sure that a path and a follower exist, and begins the first run. While `start_moving` is set,
// late_update follows, turns the player and watches for arrival; arrive() then hands control back
// to the gun, look and cover code. Further runs begin through move_to_next_point, with
// `current_point` holding the progress.
const eng::Name k_player_move_points{"player_move_points"};
const eng::Name k_gun{"gun"};
const eng::Name k_Enemy{"Enemy"};
constexpr float kAtPoint = 0.00001f;

// The parent goes in before its children, depth first: a root with A (child A1) and B gives root,
// A, A1, B. Index 0 is therefore the container, and the real points start at 1.
void add_subtree(eng::SceneObject* o, std::vector<eng::Ref<eng::SceneObject>>& out) {
  out.push_back(o);
  for (eng::SceneObject* c : o->children()) add_subtree(c, out);
}

Gun* tagged_gun(eng::World& w) {
  eng::SceneObject* o = w.find_with_tag(k_gun);
  return o ? o->get_component<Gun>() : nullptr;
}
}  // namespace

void Player_move_assult::start() {
  find_gun_and_look();
  get_player_move_point();
}

void Player_move_assult::find_gun_and_look() {
  gun = tagged_gun(world());
  if (!gun) return;
  mouse_look_script = root_of(gun->object())->get_component<MouseLook>();
  // The player's look sits on its main camera, which the gun knows.
  if (!mouse_look_script) mouse_look_script = gun->main_mouselook;
}

void Player_move_assult::get_player_move_point() {
  eng::SceneObject* points = world().find_with_tag(k_player_move_points);
  if (!points) return;
  // The list is rebuilt from scratch, but current_point is left alone, so a repeated call
  // continues with the following point.
  move_points.clear();
  add_subtree(points, move_points);
  // The path and follower must exist before the run starts, because move_to_next_point activates
  // and plays them.
  provide_path();
  move_to_next_point();
}

eng::CameraPath* Player_move_assult::path() const {
  return cameraPath ? cameraPath->get_component<eng::CameraPath>() : nullptr;
}

void Player_move_assult::provide_path() {
  eng::SceneObject* points = move_points.empty() ? nullptr : move_points.front().get();
  // A path already assigned wins, then one on the points' root, and only then is a straight one
  // built.
  if (!cameraPath && points && points->get_component<eng::CameraPath>()) cameraPath = points;
  if (!cameraPath && move_points.size() > 1) {
    // No path in the data: a straight run from here to the first point.
    eng::SceneObject* o = world().create_object("assault_path");
    eng::SceneObject* from = world().create_object("assault_start", o);
    from->set_position(object()->position());
    auto* p = o->add_component<eng::CameraPath>();
    p->points = {from, move_points[1]};
    p->speed = kRunSpeed;
    p->smooth = false;
    // Kept inactive until move_to_next_point switches it on.
    o->set_active(false);
    cameraPath = o;
  }
  eng::CameraPath* p = path();
  if (!p) return;
  // The follower is taken from this object's field, then from the path, and is created at the
  // player's position only if both are empty.
  if (!gizmoToFollow) gizmoToFollow = p->animation_object;
  if (!gizmoToFollow) {
    eng::SceneObject* follower = world().create_object("assault_follower");
    follower->set_position(object()->position());
    gizmoToFollow = follower;
  }
  // The path needs an object to animate; giving it the same follower is what makes its motion
  // reach the player.
  if (!p->animation_object) p->animation_object = gizmoToFollow;
}

void Player_move_assult::move_to_next_point() {
  int n = static_cast<int>(move_points.size());
  if (current_point == n) return;
  // With a root and two points the size is 3: calls starting from 0 move to 1 and then 2, and the
  // next one stays at 2.
  if (current_point + 1 >= n) {
    eng::log_warning("WEAPONS", "no assault point under player_move_points; the player stays");
    return;
  }
  ++current_point;
  if (gizmoToFollow) {
    gizmoToFollow->set_active(true);
    if (cameraPath) cameraPath->set_active(true);
    if (eng::CameraPath* p = path()) p->play();
  }
  start_moving = true;
  // Looked up again for each run, so the message goes to the gun that carries the tag now.
  gun = tagged_gun(world());
  if (gun) gun->run();
}

eng::Vec3 Player_move_assult::point(int i) const {
  // An index out of range or a destroyed point yields the player's own position, so callers need
  // no check.
  if (i < 0 || i >= static_cast<int>(move_points.size()) || !move_points[size_t(i)])
    return object()->position();
  return move_points[size_t(i)]->position();
}

void Player_move_assult::late_update() {
  if (!start_moving) return;
  eng::Vec3 p = point(current_point);
  eng::SceneObject* me = object();
  // The position is copied first, so the heading and distance below are measured from this frame's
  // place.
  if (gizmoToFollow) {
    me->set_position(gizmoToFollow->position());
    // The guns bring the main look back as they start and switch cameras.
    set_look(false);
  }
  eng::Vec3 to = p - me->position();
  to.y = 0;  // the player stays upright on slopes and steps
  // Almost on the point there is no direction to face, so the current rotation is kept.
  if (to.length() > kAtPoint)
    me->set_rotation(eng::slerp(me->rotation(), eng::Quat::look_rotation(to),
                                eng::clamp01(kTurnRate * world().delta_time())));
  // The distance includes height, unlike the flattened heading above.
  float d = eng::distance(me->position(), p);
  eng::CameraPath* route = path();
  // A path that ends short of the point still ends the run there.
  if (d < kArrive || (route && route->finished)) arrive();
  // Within this radius the gun is told to stop on each frame until the run ends.
  if (d < kGunReady && gun) gun->stop();
}

void Player_move_assult::arrive() {
  if (gun) gun->active_panel();
  if (eng::SceneObject* enemy = world().find_with_tag(k_Enemy))
    if (auto* weapon = enemy->get_component_in_children<enemy_weapon_controller>())
      weapon->get_player_pos();
  set_look(true);
  // Updated here because the player has now reached the new place.
  if (auto* duck = get_component<DuckManager>()) duck->UpdateDuckPositions();
  start_moving = false;
  eng::SceneObject* points = move_points.empty() ? nullptr : move_points.front().get();
  // When the path sits on the points' root it stays active, since switching it off would also
  // switch off the points beneath it.
  if (cameraPath && cameraPath.get() != points) cameraPath->set_active(false);
  if (eng::CameraPath* p = path()) p->stop();
  if (gizmoToFollow) gizmoToFollow->set_active(false);
}

void Player_move_assult::set_look(bool on) {
  if (mouse_look_script) mouse_look_script->set_enabled(on);
}

// The two operations can be called by name, which lets other objects start the next run or reload
// the points.
void Player_move_assult::reflect(eng::ClassBuilder<Player_move_assult>& c) {
  c.field("notTesting", &Player_move_assult::notTesting)
      .field("move_points", &Player_move_assult::move_points)
      .field("current_point", &Player_move_assult::current_point)
      .field("start_moving", &Player_move_assult::start_moving)
      .field("gun", &Player_move_assult::gun)
      .field("mouse_look_script", &Player_move_assult::mouse_look_script)
      .field("cameraPath", &Player_move_assult::cameraPath)
      .field("gizmoToFollow", &Player_move_assult::gizmoToFollow)
      .op("move_to_next_point", &Player_move_assult::move_to_next_point)
      .op("get_player_move_point", &Player_move_assult::get_player_move_point);
}

ENG_REGISTER(Player_move_assult);
