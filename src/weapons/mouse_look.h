// mouse_look.h - turning a player camera by touch drags.
//
// One on the main camera and one on the scope camera (is_scope_script). Each
// frame, late (after the gun has switched cameras and sensitivities), every
// moving touch turns the camera: the drag in pixels times fov / 300 times the
// shared `sensitivity` is added to the target yaw and pitch, and the view eases
// toward the target. The gain follows the camera's field of view, so the view
// turns slower the more it is zoomed (5/300 per pixel at a 5 degree scope
// against 45/300 unzoomed).
//
// The starting view comes from the environment (object tagged "env", its
// array_start_pos.rot_x_limits = (max yaw, min yaw, starting yaw)); the main
// look applies it on its first frame and keeps the yaw within those limits
// afterwards. Nothing turns while the HUD's Mode is not 0 (start panel, pause,
// end) or while an automatic shot runs.
//
// Fingers kept out of the look: the zoom dial's finger (do_not_move / now_move,
// broadcast to the player) and any finger that went down on a UI control, so
// zooming with the dial or holding the fire button never swings the aim.
#pragma once

#include "platform/render/camera.h"

class InGameGUI;

enum class RotationAxes { MouseXAndY = 0, MouseX = 1, MouseY = 2 };

class MouseLook : public eng::Behaviour {
 public:
  bool is_scope_script = false;
  static float sensitivity;  // the player's setting, shared by every look
  RotationAxes axes = RotationAxes::MouseXAndY;
  float sensitivityX = 15, sensitivityY = 15;
  float minimumX = -360, maximumX = 360;  // yaw limits in force, degrees
  float minimumY = -60, maximumY = 60;    // pitch limits in force
  static int id_;                         // not used by the look
  float rotationY = 0, rotationX = 0;          // smoothed pitch and yaw
  float rotationXtemp = 0, rotationYtemp = 0;  // target yaw and pitch
  float noiseX = 0.1f, noiseY = 0.1f;
  float noisedeltaX = 0, noisedeltaY = 0;
  bool is_flag_ignore_limit = false;  // the starting view has been applied
  float start_x_rot_value = 35;       // starting yaw
  float x_max_limit = 360, x_min_limit = -360, y_min_limit = -60, y_max_limit = 60;
  eng::Ref<InGameGUI> gui_script;
  int slider_finger_id_not_move = -1;
  bool my_once_time_bool = true;

  void awake() override;
  void on_enable() override;
  void start() override;
  void late_update() override;

  void do_not_move(int id) { slider_finger_id_not_move = id; }
  void now_move() { slider_finger_id_not_move = -1; }
  void set_xtemp(float value) { rotationXtemp = value; }

  // The camera whose field of view sets the gain: this one for the scope
  // look, the main camera otherwise.
  eng::Camera* look_camera() const;

  static void reflect(eng::ClassBuilder<MouseLook>& c);

 private:
  void read_environment_limits();
  void apply_starting_view();
  void drag(eng::Vec2 delta);
  void drift_noise();
  void called_once_time();
  void my_once_time();
  bool kept_out(int finger_id) const;
};
