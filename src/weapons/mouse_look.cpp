// mouse_look.cpp - drag-to-look for the main and the scope camera.
#include "weapons/mouse_look.h"

#include <nlohmann/json.hpp>

#include "mission/in_game_gui.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "weapons/aim_drift.h"
#include "weapons/auto_shoot.h"
#include "weapons/sensitivity_value.h"

// Turns finger drags into camera rotation in two stages: a target yaw and pitch take each drag at
// once, and a smoothed pair closes a third of the remaining gap per step at normal time scale.
// start() reads the yaw limits, saves the full limits and narrows the pitch for the opening. The
// main look's first late_update then sets the starting view and puts the saved limits back. Later
// frames filter touches by finger, apply the drags and clamp the targets. The static `sensitivity`
// is shared by every instance, while the field-of-view gain is worked out anew for each drag.
float MouseLook::sensitivity = 1;
int MouseLook::id_ = -1;

namespace {
const eng::Name k_env{"env"};
const eng::Name k_ingamegui{"ingamegui"};
const eng::Name k_rot_x_limits{"rot_x_limits"};
const eng::Name k_mouse_x{"Mouse X"};
const eng::Name k_mouse_y{"Mouse Y"};

constexpr float k_gain_per_fov = 1.f / 300.f;
constexpr float k_start_pitch_limit = 40;  // pitch range of the starting view

// The environment's view limits (max yaw, min yaw, starting yaw), read by
// field name so the look does not depend on the wave code that owns them.
bool environment_limits(eng::World& w, eng::Vec3& out) {
  eng::SceneObject* env = w.find_with_tag(k_env);
  const eng::ClassInfo* ci = eng::registry::find("array_start_pos");
  if (!env || !ci) return false;
  eng::Behaviour* start_pos = env->get_component(*ci);
  const eng::FieldInfo* f = start_pos ? ci->field(k_rot_x_limits) : nullptr;
  if (!f) return false;
  eng::Json j;
  f->write(*f, start_pos, j);
  // All three entries are checked before `out` is written, so a failed read leaves the caller's
  // vector as it was.
  if (!j.is_array() || j.size() < 3 || !j[0].is_number() || !j[1].is_number() ||
      !j[2].is_number())
    return false;
  out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
  return true;
}

// Without a HUD the look counts as playing, so a scene that has none can still be looked around
// in.
bool playing(const eng::Ref<InGameGUI>& gui) { return !gui || gui->Mode == 0; }
}  // namespace

void MouseLook::awake() {
  is_flag_ignore_limit = false;
  // This yaw stays in force when the environment supplies no usable limits, because
  // read_environment_limits replaces it only on success.
  start_x_rot_value = 35;
}

void MouseLook::on_enable() {
  // The scope's angles restart from zero whenever it is enabled, so an earlier aim does not carry
  // over; the main look keeps its angles.
  if (is_scope_script) rotationX = rotationY = rotationXtemp = rotationYtemp = 0;
  my_once_time_bool = true;
}

void MouseLook::start() {
  if (!is_scope_script) {
    read_environment_limits();
    // The stored sensitivity holds from the first drag, not only once a
    // settings slider has been shown.
    sensitivity_value::apply_stored(world());
  }
  // The full limits are saved here, after the environment has been read and before the pitch is
  // narrowed. late_update clamps with these copies, and apply_starting_view restores from them;
  // saving later would make the narrow opening pitch permanent.
  x_min_limit = minimumX;
  x_max_limit = maximumX;
  y_min_limit = minimumY;
  y_max_limit = maximumY;
  minimumY = -k_start_pitch_limit;
  maximumY = k_start_pitch_limit;
  if (eng::SceneObject* hud = world().find_with_tag(k_ingamegui))
    gui_script = hud->get_component<InGameGUI>();
  // Runs last because it clamps the pitch to the limits set just above.
  called_once_time();
}

void MouseLook::read_environment_limits() {
  eng::Vec3 limits;
  if (!environment_limits(world(), limits)) return;
  // The data gives (max, min); either order is taken, so the defaults
  // (-360, 360) leave the yaw free instead of pinning it.
  minimumX = std::min(limits.x, limits.y);
  maximumX = std::max(limits.x, limits.y);
  start_x_rot_value = limits.z;
}

// The scope gets no fallback to the main camera, whose field of view would give the wrong gain.
// The result can be null, and callers handle that.
eng::Camera* MouseLook::look_camera() const {
  eng::Camera* own = get_component<eng::Camera>();
  if (is_scope_script || own) return own;
  return eng::Camera::main(world());
}

void MouseLook::late_update() {
  // An automatic shot holds back the starting view as well as the drags; both resume once the flag
  // clears.
  if (auto_shoot::is_auto_shot) return;
  // This comes before the HUD test, so the main look already faces its starting yaw while a panel
  // is open. No touch is read in that frame.
  if (!is_scope_script && !is_flag_ignore_limit) {
    apply_starting_view();
    return;
  }
  if (!playing(gui_script)) return;
  auto* in = world().system<eng::Input>();
  if (in && in->is_touch_platform()) {
    if (in->touch_count() > 0) {
      // Any touch uses up the one-time step, so my_once_time runs only if no finger is down on the
      // first playing frame after enabling.
      my_once_time_bool = false;
      // Each moving finger adds its own drag and its own easing step, so two fingers moving
      // together turn the view further than one.
      for (const eng::Touch& t : in->touches())
        if (t.phase == eng::TouchPhase::moved && axes == RotationAxes::MouseXAndY &&
            !kept_out(t.finger_id))
          drag(t.delta_position);
    } else if (my_once_time_bool) {
      my_once_time_bool = false;
      my_once_time();
    }
  }
  // Clamping the targets keeps a long drag from storing travel beyond the limit, which the player
  // would have to drag back before the view moved again. The scope's yaw has no clamp.
  if (!is_scope_script) rotationXtemp = eng::clamp(rotationXtemp, x_min_limit, x_max_limit);
  rotationYtemp = eng::clamp(rotationYtemp, y_min_limit, y_max_limit);
}

void MouseLook::apply_starting_view() {
  // The target is set along with the smoothed yaw; otherwise the next drag would ease the view
  // away from the starting yaw.
  rotationXtemp = start_x_rot_value;
  rotationY = eng::clamp(rotationYtemp, minimumY, maximumY);
  rotationX = eng::clamp(start_x_rot_value, minimumX, maximumX);
  object()->set_rotation(eng::Quat::euler(rotationY, rotationX, 0));
  is_flag_ignore_limit = true;
  // The opening is over, so the full limits saved by start() replace the narrow ones.
  minimumX = x_min_limit;
  maximumX = x_max_limit;
  minimumY = y_min_limit;
  maximumY = y_max_limit;
}

bool MouseLook::kept_out(int finger_id) const {
  // The value -1 means that no finger is reserved; now_move puts it back.
  if (finger_id == slider_finger_id_not_move) return true;
  // Only presses taken by a control (button, slider, dial) are kept out: a
  // decorative picture over the view must not stop the look.
  auto* ui = world().system<eng::UiSystem>();
  eng::SceneObject* pressed = ui ? ui->pressed_by(finger_id) : nullptr;
  if (!pressed) return false;
  // Only the pressed object's own behaviours are examined, not those of its parents.
  for (eng::Behaviour* b : pressed->behaviours())
    if (dynamic_cast<eng::PointerHandler*>(b)) return true;
  return false;
}

void MouseLook::drag(eng::Vec2 delta) {
  eng::Camera* cam = look_camera();
  // At the fallback of 60 degrees the gain is 0.2, so a 30 pixel drag at sensitivity 1 moves the
  // target by 6 degrees.
  float f = cam ? cam->field_of_view : 60.f;
  sensitivityX = sensitivityY = f * k_gain_per_fov;
  rotationXtemp += delta.x * sensitivityX * sensitivity;
  rotationYtemp += delta.y * sensitivityY * sensitivity;
  float ts = world().time_scale();
  // With a time scale of 1 that 6 degree change turns the smoothed yaw by 2 degrees in this call.
  // The easing happens only inside a drag, so the view does not glide on after the finger stops.
  rotationX += ts * (rotationXtemp - rotationX) / 3;
  rotationY += ts * (rotationYtemp - rotationY) / 3;
  eng::Quat aim = eng::Quat::euler(-rotationY, rotationX, 0);
  // The blend factor reaches 1 at frames of 0.02 s or longer, and clamp01 keeps slower frames from
  // overshooting the aim.
  object()->set_local_rotation(
      eng::slerp(object()->local_rotation(), aim, eng::clamp01(50 * world().delta_time())));
}

void MouseLook::drift_noise() { drift_aim(world(), noiseX, noiseY, noisedeltaX, noisedeltaY); }

void MouseLook::called_once_time() {
  drift_noise();
  eng::Camera* cam = look_camera();
  sensitivityX = sensitivityY = cam ? cam->field_of_view : sensitivityX;
  float ts = world().time_scale();
  rotationX += ts * (rotationXtemp - rotationX) / 3;
  rotationY += ts * (rotationYtemp - rotationY) / 3;
  rotationY = eng::clamp(rotationY, minimumY, maximumY);
  eng::Quat aim = eng::Quat::euler(-rotationY, rotationX, 0);
  // At 60 frames per second this is 0.15 of the way to the aim.
  float k = eng::clamp01(9 * world().delta_time());
  eng::Quat from = object()->local_rotation();
  // A linear blend of the two rotations, renormalised.
  eng::Quat blended{from.x + (aim.x - from.x) * k, from.y + (aim.y - from.y) * k,
                    from.z + (aim.z - from.z) * k, from.w + (aim.w - from.w) * k};
  // Blending component by component shortens the quaternion: halfway between no turn and a 90
  // degree turn its length is about 0.92. It must be normalised before it is a valid rotation.
  object()->set_local_rotation(blended.normalized());
}

void MouseLook::my_once_time() {
  // The drift is updated first because the noise deltas are added to the targets below.
  drift_noise();
  auto* in = world().system<eng::Input>();
  // Without an input system both axes read 0, and only the noise deltas move the targets.
  float mx = in ? in->axis(k_mouse_x) : 0, my = in ? in->axis(k_mouse_y) : 0;
  rotationXtemp += mx * sensitivityX + noisedeltaX;
  rotationYtemp += my * sensitivityY + noisedeltaY;
  float ts = world().time_scale();
  rotationX += ts * (rotationXtemp - rotationX) / 3;
  rotationY += ts * (rotationYtemp - rotationY) / 3;
  rotationY = eng::clamp(rotationY, minimumY, maximumY);
  eng::Quat aim = eng::Quat::euler(-rotationY, rotationX, 0);
  object()->set_local_rotation(
      eng::slerp(object()->local_rotation(), aim, eng::clamp01(5 * world().delta_time())));
}

// Data and message senders reach these members by the strings given here, so renaming a member
// must leave its string alone.
void MouseLook::reflect(eng::ClassBuilder<MouseLook>& c) {
  c.field("is_scope_script", &MouseLook::is_scope_script)
      .static_field("sensitivity", &MouseLook::sensitivity)
      .field("axes", &MouseLook::axes)
      .field("sensitivityX", &MouseLook::sensitivityX)
      .field("sensitivityY", &MouseLook::sensitivityY)
      .field("minimumX", &MouseLook::minimumX)
      .field("maximumX", &MouseLook::maximumX)
      .field("minimumY", &MouseLook::minimumY)
      .field("maximumY", &MouseLook::maximumY)
      .static_field("id_", &MouseLook::id_)
      .field("rotationY", &MouseLook::rotationY)
      .field("rotationX", &MouseLook::rotationX)
      .field("rotationXtemp", &MouseLook::rotationXtemp)
      .field("rotationYtemp", &MouseLook::rotationYtemp)
      .field("noiseX", &MouseLook::noiseX)
      .field("noiseY", &MouseLook::noiseY)
      .field("noisedeltaX", &MouseLook::noisedeltaX)
      .field("noisedeltaY", &MouseLook::noisedeltaY)
      .field("is_flag_ignore_limit", &MouseLook::is_flag_ignore_limit)
      .field("start_x_rot_value", &MouseLook::start_x_rot_value)
      .field("x_max_limit", &MouseLook::x_max_limit)
      .field("x_min_limit", &MouseLook::x_min_limit)
      .field("y_min_limit", &MouseLook::y_min_limit)
      .field("y_max_limit", &MouseLook::y_max_limit)
      .field("gui_script", &MouseLook::gui_script)
      .field("slider_finger_id_not_move", &MouseLook::slider_finger_id_not_move)
      .field("my_once_time_bool", &MouseLook::my_once_time_bool)
      .op("do_not_move", &MouseLook::do_not_move)
      .op("now_move", &MouseLook::now_move)
      .op("set_xtemp", &MouseLook::set_xtemp);
}

ENG_REGISTER(MouseLook);
