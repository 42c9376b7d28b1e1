// duck_manager.cpp
#include "weapons/duck_manager.h"

#include "platform/log.h"
#include "platform/world.h"

// Starts a crouch or stand-up move that update() carries out over the following frames.
// UpdateDuckPositions() must have captured both points first; canUpdateRun then stays set until
// arrival.
void DuckManager::DuckBehavior() {
  if (!captured_) {
    eng::log_debug("WEAPONS", "crouch ignored: no crouch positions until an assault point is reached");
    return;
  }
  canUpdateRun = true;
}

void DuckManager::UpdateDuckPositions() {
  if (!up || !down) {
    eng::log_warning("WEAPONS", "{}: DuckManager needs both its up and down points",
                     object()->path());
    return;
  }
  // Positions are copied, so the goal stays put during a move even if the reference points shift.
  upPosition = up->position();
  downPosition = down->position();
  captured_ = true;
}

void DuckManager::update() {
  if (!canUpdateRun) return;
  // isDucking flips only on arrival, which keeps the same goal for the whole move.
  eng::Vec3 goal = isDucking ? upPosition : downPosition;
  // At speed 5 and a 0.02 s frame the step is 0.1 units.
  eng::Vec3 p = eng::move_towards(object()->position(), goal, speed * world().delta_time());
  object()->set_position(p);
  if (eng::distance(p, goal) >= kArrive) return;
  isDucking = !isDucking;
  canUpdateRun = false;
}

void DuckManager::reflect(eng::ClassBuilder<DuckManager>& c) {
  c.field("up", &DuckManager::up)
      .field("down", &DuckManager::down)
      .field("speed", &DuckManager::speed)
      .field("upPosition", &DuckManager::upPosition)
      .field("downPosition", &DuckManager::downPosition)
      .field("isDucking", &DuckManager::isDucking)
      .field("canUpdateRun", &DuckManager::canUpdateRun)
      .op("DuckBehavior", &DuckManager::DuckBehavior)
      .op("UpdateDuckPositions", &DuckManager::UpdateDuckPositions);
}

ENG_REGISTER(DuckManager);
