// moving_car_script.h - steers a vehicle of the scenery along its route.
//
// `position` is the route. Before the first frame the target is entry `i`.
// Every frame (unless waiting) the vehicle faces its target; every fifth
// frame, within 0.2 units of it, it waits one frame and then `assign_pos`
// moves the target on: to the next entry, or past the last one the route is
// reversed in place and starts again at entry 0, so A, B, C is driven
// A, B, C, then C, B, A, then A, B, C. Only the steering is done here; the
// forward motion comes from another behaviour (move_forward) or physics.
// Hidden while waiting, it drives on from the same target when shown again.
#pragma once

#include <vector>

#include "platform/coroutine.h"
#include "platform/object.h"

class moving_car_script : public eng::Behaviour {
 public:
  static constexpr float kReachDistance = 0.2f;
  static constexpr int kCheckEvery = 5;  // frames

  std::vector<eng::Ref<eng::SceneObject>> position;
  int i = 0;
  eng::Ref<eng::SceneObject> target_transform;
  int counter = 0;
  bool stop_for_seconds = false;
  float speed = 10;  // kept for scene data; the steering does not use it

  void start() override;
  void update() override;
  void on_disable() override;
  void on_destroy() override;
  void assign_pos();
  void wait_and_assign();
  static void reflect(eng::ClassBuilder<moving_car_script>& c);

 private:
  eng::Task wait_one_frame();
  eng::TaskId waiting_ = eng::TaskId::none;
};
