// enemy_controller.cpp
#include "enemies/enemy_controller.h"

#include "enemies/enemy_bullet_mover.h"
#include "enemies/play_mode.h"
#include "enemies/projectile_explosion.h"
#include "enemies/soldier_behaviour.h"
#include "mission/game_manager.h"
#include "mission/in_game_gui.h"
#include "platform/log.h"
#include "platform/random.h"
#include "weapons/golden_effect_controller.h"

namespace {
// Runs a soldier from one per-frame update that replays `current_animation` whenever it has ended;
// changing that name is how the alarm and the landing switch him from running to firing. Damage
// arrives separately, by message or trigger, and each way in subtracts health before testing for
// death. Two flags mark the end: `is_dead` turns update over to the paratrooper's fall, while
// `is_soldier_dead`, set in count_death, makes later damage return early, so a kill is counted
// once. The player's position is read once in start and not followed afterwards.
const eng::Name k_Player{"Player"};
const eng::Name k_MainCamera{"MainCamera"};
const eng::Name k_Bullet{"Bullet"};
const eng::Name k_enemy_soldier{"enemy_soldier"};
const eng::Name k_dead_soldier{"dead_soldier"};
const eng::Name k_change_health{"change_health"};
const eng::Name k_explode{"explode"};
const eng::Name k_Active{"Active"};
constexpr float k_parachute_height = 50.f;
constexpr float k_landing_drop = 0.3f;
constexpr float k_landed_within = 0.2f;
}  // namespace

void enemy_controller::awake() {
  if (!is_paratrooper) return;
  // Taken before the lift, while the object is still at its placed height: placed at y 10, he
  // lands at 9.7 and starts from 60.
  target_point = object()->position() - eng::Vec3(0, k_landing_drop, 0);
  object()->set_position(object()->position() + eng::Vec3(0, k_parachute_height, 0));
}

void enemy_controller::start() {
  if (eng::SceneObject* p = world().find_with_tag(k_Player)) player_pos = p->position();
  cam_transform = world().find_with_tag(k_MainCamera);
  is_running = true;
  if (!is_paratrooper) target_point = eng::Vec3::zero();
  play_clip(k_run_clip, 0.01f);
  gui_script = find_hud(world());
  int level = GameManager::level_no > 0 ? GameManager::level_no : 1;
  if (level <= 9)
    if (eng::SceneObject* a = arrow_ptr.get()) a->set_active(true);
  // A random heading from 0 to 359 degrees; the first look_at in update replaces it.
  object()->set_euler_angles(eng::Vec3(0, static_cast<float>(eng::rng().range(0, 360)), 0));
  body_ = get_component<eng::Rigidbody>();
}

const std::string& enemy_controller::clip(int i) const {
  // A static empty string, because the method returns a reference that must outlive the call.
  static const std::string none;
  if (i < 0 || i >= static_cast<int>(animations.size())) return none;
  return animations[static_cast<size_t>(i)];
}

void enemy_controller::play_clip(int i, float fade) {
  const std::string& name = clip(i);
  // A missing clip leaves `current_animation` as it was, so update goes on replaying the previous
  // one.
  if (name.empty()) {
    eng::log_debug("ENEMY", "{}: no clip {} in its animation list", object()->name(), i);
    return;
  }
  current_animation = name;
  if (eng::AnimationPlayer* a = anim.get()) a->cross_fade(eng::Name(name), fade);
}

void enemy_controller::update() {
  // Handled before the mission test, so a paratrooper killed in the air still loses his parachute
  // and falls after the mission has ended. `dropped_` lets the body be released only once.
  if (is_dead) {
    if (!is_paratrooper) return;
    if (eng::SceneObject* chute = parachute_obj.get(); chute && chute->active_self()) chute->set_active(false);
    if (!dropped_) fall_under_gravity();
    return;
  }
  if (!mission_in_play(gui_script.get())) return;
  ++counter;
  if (is_running) {
    // He moves on every fifth frame by one frame's share of the speed, so at an even frame rate he
    // sinks 9 units per second on average, not 45.
    if (is_paratrooper && counter % 5 == 0) {
      eng::Vec3 pos = eng::move_towards(object()->position(), target_point, k_descent_speed * world().delta_time());
      object()->set_position(pos);
      // The length test here and below avoids look_at with no direction to look in.
      if ((player_pos - pos).sqr_length() > 1e-12f) object()->look_at(player_pos);
      // He stays within this distance during the wait in landing, so the flag keeps later steps
      // from starting the coroutine again.
      if (!landing_started_ && eng::distance(pos, target_point) < k_landed_within) {
        landing_started_ = true;
        start_coroutine(landing());
        if (eng::SceneObject* chute = parachute_obj.get()) chute->set_active(false);
      }
    }
  } else if ((player_pos - object()->position()).sqr_length() > 1e-12f) {
    object()->look_at(player_pos);
  }
  eng::AnimationPlayer* a = anim.get();
  // After a switch to the firing clip the running clip is still on, so this holds at once and the
  // first bullet leaves as firing starts; later ones follow each time the clip has ended. During a
  // golden bullet the clip restarts without a shot.
  if (a && !current_animation.empty() && !a->is_playing(eng::Name(current_animation))) {
    a->cross_fade(eng::Name(current_animation), 0.01f);
    if (current_animation == clip(k_fire_clip) && !golden_effect_controller::is_golden_bullet) fire_bullet();
  }
}

eng::Task enemy_controller::landing() {
  co_await eng::wait_seconds(0.5f);
  // He may be killed during the half second; going on would put the firing clip in place of his
  // death clip.
  if (is_dead) co_return;
  is_running = false;
  current_animation = clip(k_fire_clip);
}

void enemy_controller::fire_bullet() {
  eng::SceneObject* muzzle = bullet_fire_pos.get();
  if (!muzzle || !bullet) return;
  eng::Vec3 cam = cam_transform ? cam_transform->position() : player_pos;
  eng::Vec3 aim = soldier_behaviour::scatter_around(cam);
  ++bullet_count;
  // Counted before the test, so shots 5, 10 and so on go to the position read in start; the others
  // scatter around the camera's current position.
  if (bullet_count % 5 == 0) aim = player_pos;  // every fifth shot is dead on
  if (eng::SceneObject* b = world().instantiate(bullet, muzzle->position(), eng::Quat::identity()))
    if (auto* mover = b->get_component<enemy_bullet_mover>()) mover->aim_at(aim);
}

void enemy_controller::start_shooting() {
  // A paratrooper ignores the alarm, as clearing `is_running` would stop his descent; landing
  // makes the switch for him.
  if (is_paratrooper) return;
  is_running = false;
  current_animation = clip(k_fire_clip);
}

void enemy_controller::show_health() {
  if (eng::SceneObject* bar = health_dis_contrl.get()) world().send_message(bar, k_change_health, health_value);
}

void enemy_controller::bleed() {
  eng::SceneObject* at = blood_ins_pos ? blood_ins_pos.get() : object();
  if (blood_effect) world().instantiate(blood_effect, at->position(), eng::Quat::identity());
}

// Callers test `is_soldier_dead` and subtract first; this only settles the result. Health of
// exactly 0 is a death.
bool enemy_controller::hit_step() {
  show_health();
  bleed();
  if (health_value > 0) return false;
  is_dead = true;
  play_clip(k_death_clip, 0.01f);
  count_death();
  return true;
}

void enemy_controller::count_death() {
  // Set at once because the object remains for 4 s and can still be hit. The new tag also takes
  // him out of the search for soldiers near a heavy blast.
  is_soldier_dead = true;
  object()->set_tag(k_dead_soldier);
  ++GameManager::soldier_killed;
  if (InGameGUI* hud = gui_script ? gui_script.get() : find_hud(world())) hud->update_soldier_killed();
  world().destroy(object(), k_remove_after);
}

void enemy_controller::damage_is(float amount) {
  if (is_soldier_dead) return;
  // The fraction is cut off: 49.9 takes 49 points, and anything below 1 takes none.
  health_value -= static_cast<int>(amount);
  hit_step();
}

void enemy_controller::damage() {
  if (is_soldier_dead) return;
  health_value -= 200;
  eng::log_debug("damage is called " + std::to_string(health_value));
  hit_step();
}

void enemy_controller::die_with_air_strike() {
  if (is_soldier_dead) return;
  health_value -= 1000;
  // hit_step runs first and is true only on a death, so a survivor shows no explosion.
  if (hit_step() && air_strike_explosion)
    world().instantiate(air_strike_explosion, object()->position(), eng::Quat::identity());
}

void enemy_controller::fall_under_gravity() {
  // Set even when no body is found, so update does not try again each frame. `body_` is still
  // empty if this runs before start.
  dropped_ = true;
  if (eng::Rigidbody* rb = body_ ? body_.get() : get_component<eng::Rigidbody>()) {
    rb->is_kinematic = false;
    rb->use_gravity = true;
  }
}

void enemy_controller::explode(eng::Vec3 blast_point) {
  if (is_soldier_dead) return;
  // A soldier at exactly 15 units is still hit. The 100 points kill at the default health; one
  // with more survives, but his body is released to gravity all the same.
  if (eng::distance(object()->position(), blast_point) > k_blast_radius) return;
  fall_under_gravity();
  blast_hit(100);
}

void enemy_controller::blast_hit(int amount) {
  if (is_soldier_dead) return;
  health_value -= amount;
  show_health();
  bleed();
  if (health_value > 0) return;
  is_dead = true;
  // The speed belongs to the clip's state, so it is set before the clip is faded in. hit_step is
  // not used here because it plays the other death clip.
  if (eng::AnimationPlayer* a = anim.get())
    if (eng::AnimationState* s = a->state(eng::Name(clip(k_blast_clip)))) s->speed = 0.8f;
  play_clip(k_blast_clip, 0.01f);
  count_death();
}

void enemy_controller::on_trigger_enter(const eng::Contact& c) {
  if (!c.other || !c.other->compare_tag(k_Bullet) || is_soldier_dead) return;
  eng::SceneObject* shot = c.other;
  if (auto* blast = shot->get_component<projectile_explosion>()) {
    health_value -= blast->damage;
    show_health();
    // The blast is centred on this soldier, not on the rocket, and goes out whether or not he
    // dies. Each receiver checks the distance itself, and explode passes nothing on, so there is
    // no chain from one soldier of this kind to the next.
    if (blast->damage > 80) {
      std::vector<eng::SceneObject*> others;
      world().find_all_with_tag(k_enemy_soldier, others);
      for (eng::SceneObject* o : others)
        if (o != object()) world().send_message(o, k_explode, object()->position());
    }
  } else {
    // From the default health two plain hits kill: 100, 50, 0.
    health_value -= 50;
    show_health();
  }
  bleed();
  if (health_value > 0 || is_soldier_dead) return;
  is_dead = true;
  if (eng::AnimationPlayer* a = anim.get()) a->stop();
  play_clip(k_death_clip, 0.1f);
  count_death();
  // Only a shot that kills gets this message.
  world().send_message(shot, k_Active);
}

void enemy_controller::reflect(eng::ClassBuilder<enemy_controller>& c) {
  // The op names are what senders use: "explode" must match the name in k_explode, or a heavy hit
  // no longer reaches the neighbours.
  c.field("health_value", &enemy_controller::health_value)
      .field("is_dead", &enemy_controller::is_dead)
      .field("is_soldier_dead", &enemy_controller::is_soldier_dead)
      .field("is_running", &enemy_controller::is_running)
      .field("is_paratrooper", &enemy_controller::is_paratrooper)
      .field("parachute_obj", &enemy_controller::parachute_obj)
      .field("target_point", &enemy_controller::target_point)
      .field("player_pos", &enemy_controller::player_pos)
      .field("cam_transform", &enemy_controller::cam_transform)
      .field("animations", &enemy_controller::animations)
      .field("current_animation", &enemy_controller::current_animation)
      .field("anim", &enemy_controller::anim)
      .field("bullet", &enemy_controller::bullet)
      .field("bullet_fire_pos", &enemy_controller::bullet_fire_pos)
      .field("blood_effect", &enemy_controller::blood_effect)
      .field("blood_ins_pos", &enemy_controller::blood_ins_pos)
      .field("air_strike_explosion", &enemy_controller::air_strike_explosion)
      .field("arrow_ptr", &enemy_controller::arrow_ptr)
      .field("health_dis_contrl", &enemy_controller::health_dis_contrl)
      .field("counter", &enemy_controller::counter)
      .field("bullet_count", &enemy_controller::bullet_count)
      .field("gui_script", &enemy_controller::gui_script)
      .op("start_shooting", &enemy_controller::start_shooting)
      .op("damage_is", &enemy_controller::damage_is)
      .op("damage", &enemy_controller::damage)
      .op("explode", &enemy_controller::explode)
      .op("die_with_air_strike", &enemy_controller::die_with_air_strike)
      .op("die_with_barrel_explosion", &enemy_controller::die_with_barrel_explosion)
      .op("die_with_building", &enemy_controller::die_with_building)
      .op("my_spawn_id", &enemy_controller::my_spawn_id);
}

ENG_REGISTER(enemy_controller);
