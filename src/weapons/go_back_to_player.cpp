// go_back_to_player.cpp
#include "weapons/go_back_to_player.h"

#include "mission/in_game_gui.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "weapons/golden_effect_controller.h"

namespace {
// Runs the kill camera as a small state machine: start hides the canvases, start_backing enters
// the hold or goes straight to the return flight, and update advances whichever is active until
// the camera destroys itself. on_destroy brings the canvases back and lowers the count. The hold
// runs on unscaled time because it slows the world itself; the flight uses game time.
const eng::Name k_Player{"Player"};
const eng::Name k_ingamegui{"ingamegui"};
constexpr float kHoldRise = 0.8f;    // units above the line of flight at the end
constexpr float kBodyHeight = 0.6f;  // what the camera ends on, above the soldier's root

// Eases in and out, with no speed at either end: 0.25 gives about 0.16, and 0.5 gives 0.5.
float smoothstep01(float t) {
  t = eng::clamp01(t);
  return t * t * (3 - 2 * t);
}
}  // namespace

int goBack_to_player::showing = 0;

void goBack_to_player::start() {
  ++showing;
  // Lets on_destroy lower the count only if start raised it, since the object may be removed
  // before its first frame.
  counted_ = true;
  hide_hud();
}

void goBack_to_player::hide_hud() {
  auto hide = [&](eng::SceneObject* o) {
    eng::Canvas* c = o ? o->get_component<eng::Canvas>() : nullptr;
    // Canvases already off are not recorded, so on_destroy cannot switch on a screen that was
    // hidden before. It also keeps the HUD canvas from being listed twice.
    if (!c || !c->enabled()) return;
    c->set_enabled(false);
    hidden_.push_back(c);
  };
  if (eng::SceneObject* gui = world().find_with_tag(k_ingamegui))
    if (auto* hud = gui->get_component<InGameGUI>()) hide(hud->hud_canvas.get());
  // The other screens on top (markers, a lesson's card) go as well.
  for (eng::SceneObject* r : world().roots()) hide(r);
}

void goBack_to_player::on_destroy() {
  if (counted_) --showing;
  counted_ = false;
  for (auto& c : hidden_)
    if (eng::Canvas* canvas = c.get()) canvas->set_enabled(true);
  hidden_.clear();
}

void goBack_to_player::start_backing(eng::SceneObject* target) {
  target_obj = target;
  if (!player_trans) player_trans = world().find_with_tag(k_Player);
  // A repeated call during the hold does not restart it or move its end points.
  if (hold_time > 0 && !holding_ && !start_going_back) {
    holding_ = true;
    held_ = 0;
    eng::Vec3 back = -object()->forward();
    // Fallback when the target carries no golden_effect_controller: a point 0.9 units in front of
    // the camera.
    hit_point_ = object()->position() - back * 0.9f;
    if (auto* g = target ? target->get_component<golden_effect_controller>() : nullptr) {
      hit_point_ = g->final_target;
      victim_ = g->final_gb;
      eng::Vec3 flight = g->final_target - g->start_position;
      // A flight of almost no length has no usable direction, so the camera's own backward
      // direction stays.
      if (flight.sqr_length() > 1e-6f) back = -flight.normalized();
    }
    hold_from_ = object()->position();
    // Since back points against the flight, the camera ends on the shooter's side of the hit.
    hold_to_ = hit_point_ + back * hold_distance + eng::Vec3{0, kHoldRise, 0};
    world().set_time_scale(hold_time_scale);
    return;
  }
  start_going_back = true;
}

void goBack_to_player::hold_step() {
  // Scaled time would stretch the hold: at 0.2 it would last five times as long.
  held_ += world().time().unscaled_delta_time;
  float t = smoothstep01(held_ / hold_time);
  object()->set_position(eng::lerp(hold_from_, hold_to_, t));
  eng::Vec3 focus = hit_point_;
  if (eng::SceneObject* v = victim_.get()) {
    eng::SceneObject* root = v;
    while (root->parent()) root = root->parent();
    // The gaze slides from the hit point to the victim's topmost object on the same curve as the
    // camera's move.
    focus = eng::lerp(hit_point_, root->position() + eng::Vec3{0, kBodyHeight, 0}, t);
  }
  if ((focus - object()->position()).sqr_length() > 1e-6f) object()->look_at(focus);
  if (held_ >= hold_time) end_hold();
}

void goBack_to_player::end_hold() {
  holding_ = false;
  // A pause (time scale 0) taken during the hold is left to whoever took it.
  if (world().time_scale() == hold_time_scale) world().set_time_scale(1);
  start_going_back = true;
}

void goBack_to_player::update() {
  // The hold comes first, so the return flight waits even if start_going_back is already set.
  if (holding_) {
    hold_step();
    return;
  }
  if (!start_going_back) return;
  eng::SceneObject* player = player_trans.get();
  if (!player) {
    start_going_back = false;
    // The flag is static and outlives this camera, so it must be cleared on this exit as well as
    // on arrival.
    golden_effect_controller::is_golden_bullet = false;
    world().destroy(object());
    return;
  }
  if (eng::SceneObject* t = target_obj.get()) object()->look_at(t->position());
  eng::Vec3 pos =
      eng::move_towards(object()->position(), player->position(), speed * world().delta_time());
  object()->set_position(pos);
  if (eng::distance(pos, player->position()) < kArriveDistance) {
    start_going_back = false;
    golden_effect_controller::is_golden_bullet = false;
    world().destroy(object());
  }
}

void goBack_to_player::reflect(eng::ClassBuilder<goBack_to_player>& c) {
  c.field("start_going_back", &goBack_to_player::start_going_back)
      .field("speed", &goBack_to_player::speed)
      .field("target_obj", &goBack_to_player::target_obj)
      .field("player_trans", &goBack_to_player::player_trans)
      .field("hold_time", &goBack_to_player::hold_time)
      .field("hold_time_scale", &goBack_to_player::hold_time_scale)
      .field("hold_distance", &goBack_to_player::hold_distance)
      .op("start_backing", &goBack_to_player::start_backing);
}

ENG_REGISTER(goBack_to_player);
