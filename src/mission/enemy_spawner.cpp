// enemy_spawner.cpp
#include "mission/enemy_spawner.h"

#include "enemies/class_of_trans.h"
#include "mission/array_start_pos.h"
#include "mission/game_manager.h"
#include "mission/in_game_gui.h"
#include "platform/log.h"
#include "platform/random.h"
#include "startup/stored_keys.h"

namespace {
// Drives the level as a repeating three-step cycle: wait until few enough enemies are left, ask
// the environment for a wave, then bring in vehicles. awake() settles the level number and the
// rocket allowance, and start() relies on that number to read the tables and find the start
// points. After that update() takes one step per frame, chosen by the flags can_gen_enemies and
// wave_active. Helicopters and humvees share make_vehicle(), which keeps a separate count and
// start point for each kind, so delayed calls and the cycle draw on the same counters.
const eng::Name k_ingamegui{"ingamegui"};
const eng::Name k_env{"env"};
const eng::Name k_enemy_soldier{"enemy_soldier"};
const eng::Name k_Enemy{"Enemy"};
const eng::Name k_humvee_spawn_pos{"humvee_spawn_pos"};
const eng::Name k_heli_spawn_pos{"heli_spawn_pos"};
const eng::Name k_enable_next_wave{"enable_next_wave"};
const eng::Name k_my_spawn_id{"my_spawn_id"};
const eng::Name k_set_spawn_id{"set_spawn_id"};
const eng::Name k_make_humvee{"make_humvee"};
const eng::Name k_make_heli{"make_heli"};
const char* const k_saved_missiles = keys::saved_missiles;

// Null when nothing carries the tag or the object has no list. start() then counts 0 points, and
// make_vehicle() logs each vehicle it cannot place.
class_of_trans* start_list(const eng::World& w, eng::Name tag) {
  eng::SceneObject* o = w.find_with_tag(tag);
  return o ? o->get_component<class_of_trans>() : nullptr;
}

// The tagged object may sit below the root, while the wave request is addressed to the topmost
// parent. Null in gives null out.
eng::SceneObject* root_of(eng::SceneObject* o) {
  while (o && o->parent()) o = o->parent();
  return o;
}
}  // namespace

int enemy_spawner::max_rockets = 0;

void enemy_spawner::awake() {
  // Level 0 means none was chosen and plays as level 1, since entry 0 of the tables is not a
  // level.
  level_no = GameManager::level_no == 0 ? 1 : GameManager::level_no;
  auto lvl = static_cast<size_t>(level_no);
  if (level_no > 0 && lvl < number_of_helis.size() && lvl < number_of_humvees.size()) {
    // One rocket per vehicle: 2 helicopters and 3 humvees give 5.
    max_rockets = number_of_helis[lvl] + number_of_humvees[lvl];
  } else {
    max_rockets = 3;
    eng::log_debug("problem is with the level number and array in enemy_spawner");
  }
  eng::Settings& s = world().settings();
  if (!s.has_key(k_saved_missiles)) s.set_int(k_saved_missiles, 0);
  eng::SceneObject* g = world().find_with_tag(k_ingamegui);
  InGameGUI* gui = g ? g->get_component<InGameGUI>() : nullptr;
  if (gui)
    gui->total_level_rockets = max_rockets;
  else
    eng::log_debug("enemy spawner::: issue in finding ingamegui script");
  // Added after the GUI took its total, so that total covers the level's own rockets only. With 5
  // for the level and 4 saved, the GUI holds 5 and max_rockets ends at 9.
  max_rockets += s.get_int(k_saved_missiles);
}

void enemy_spawner::start() {
  can_gen_enemies = false;
  if (eng::SceneObject* env = world().find_with_tag(k_env))
    start_pos = env->get_component<array_start_pos>();
  max_waves = table(number_of_waves, "number_of_waves");
  current_wave = 0;
  humvee_start_points = start_list(world(), k_humvee_spawn_pos);
  heli_start_points = start_list(world(), k_heli_spawn_pos);
  max_humvee_start_pos = humvee_start_points ? humvee_start_points->count() : 0;
  max_heli_start_pos = heli_start_points ? heli_start_points->count() : 0;
  // Only the first point of each kind is random; make_vehicle() walks the list in order from
  // there.
  humvee_rand_pos = eng::rng().range(0, max_humvee_start_pos);
  ran_heli_start_pos = eng::rng().range(0, max_heli_start_pos);
  if (level_no > 0 && level_no < static_cast<int>(max_number_of_waves.size())) {
    max_of_wave = max_number_of_waves[static_cast<size_t>(level_no)];
  } else {
    max_of_wave = eng::rng().range(10, 15);
    eng::log_debug("maximum number of waves is not defined in aray");
  }
}

// A level must have an entry in every table; a missing one reads as 0 with a
// log line rather than reading past the table.
int enemy_spawner::table(const std::vector<int>& t, const char* what) const {
  if (level_no >= 0 && level_no < static_cast<int>(t.size()))
    return t[static_cast<size_t>(level_no)];
  eng::log_warning("MISSION", "enemy_spawner: {} has no entry for level {}", what, level_no);
  return 0;
}

void enemy_spawner::update() {
  // can_gen_enemies off means waiting for the field to clear. With it on, wave_active tells
  // whether the wave is still to be requested or the vehicles are next.
  if (!can_gen_enemies)
    begin_cycle_when_clear();
  else if (wave_active)
    release_wave();
  else
    bring_vehicles();
}

void enemy_spawner::begin_cycle_when_clear() {
  // The first four updates only count. The counter is not set back here, so later cycles check the
  // field on their first waiting frame.
  if (++counter <= 4) return;
  // A negative min_enemies counts as 0; converted to size_t, -1 would become a huge number and the
  // field would look clear however many enemies were left.
  int limit = min_enemies < 0 ? 0 : min_enemies;
  if (world().count_with_tag(k_enemy_soldier) > static_cast<size_t>(limit)) return;
  if (world().count_with_tag(k_Enemy) > static_cast<size_t>(limit)) return;
  wave_active = true;
  start_rand = 0;
  can_gen_enemies = true;
}

void enemy_spawner::release_wave() {
  eng::SceneObject* env = root_of(world().find_with_tag(k_env));
  // A result of 0 is taken to mean that nothing handled the request. The cycle carries on
  // regardless, so vehicles still come without a wave manager.
  if (env && world().send_message(env, k_enable_next_wave, {}, false) == 0 && !told_no_waves_) {
    told_no_waves_ = true;  // once: the cycle asks again every few frames
    eng::log_debug("MISSION", "enemy_spawner: the environment {} has no wave manager", env->name());
  }
  ++start_rand;
  if (start_rand >= max_start_pos) start_rand = 0;
  // can_gen_enemies stays on, so the next update goes to bring_vehicles().
  wave_active = false;
}

void enemy_spawner::bring_vehicles() {
  // Sends the next update back to waiting, whatever is made below.
  can_gen_enemies = false;
  ++current_wave;
  int helis = table(number_of_helis, "number_of_helis");
  int humvees = table(number_of_humvees, "number_of_humvees");
  if (heli_generated < helis) make_heli();
  if (humvee_generated < humvees) make_humvee();
  // With 3 waves and 5 humvees, waves 1 and 2 bring one each, and wave 3 brings one and then the
  // remaining two. Later cycles still request waves but find the allowance used up. A max_waves of
  // 0 brings everything in the first cycle.
  if (current_wave >= max_waves) {
    while (humvee_generated < humvees) make_humvee();
    while (heli_generated < helis) make_heli();
  }
}

// Makes one vehicle at start point `index` of `points`, tells it the index
// through `id_message` and moves `index` to the next point. The vehicle counts
// as made even when it cannot be (no template or no start point), so the
// allowance always runs out.
void enemy_spawner::make_vehicle(const eng::PrefabRef& tmpl, class_of_trans* points, int& index,
                                 int& made, eng::Name id_message) {
  ++made;
  int n = points ? points->count() : 0;
  // An empty list or an index outside it gives no point, which is logged below with the index and
  // the list length.
  eng::SceneObject* at = n > 0 && index >= 0 && index < n ? points->point(index) : nullptr;
  if (!tmpl || !at) {
    eng::log_warning(
        "MISSION",
        "enemy_spawner: cannot make a vehicle for {} (template {}, start point {} of {})",
        id_message.str(), tmpl ? "set" : "missing", index, n);
  } else if (eng::SceneObject* v =
                 world().instantiate(tmpl, at->position(), eng::Quat::identity())) {
    // Sent before the index moves on, so the id names the point the vehicle was made at.
    world().send_message(v, id_message, index);
  }
  // Moves on even after a failure, so one bad point does not hold up the rest. With 3 points, 2 is
  // followed by 0; the test avoids a division by zero.
  if (n > 0) index = (index + 1) % n;
}

void enemy_spawner::make_heli() {
  make_vehicle(heli_template, heli_start_points.get(), ran_heli_start_pos, heli_generated,
               k_my_spawn_id);
}

void enemy_spawner::make_humvee() {
  make_vehicle(humvee_template, humvee_start_points.get(), humvee_rand_pos, humvee_generated,
               k_set_spawn_id);
}

// Draws a new random start point first, then sets the delayed calls: 3 humvees come after 10, 20
// and 30 s. Each call raises humvee_generated, so bring_vehicles() has fewer left to make.
void enemy_spawner::invoke_humvees() {
  humvee_rand_pos = eng::rng().range(0, max_humvee_start_pos);
  int n = table(number_of_humvees, "number_of_humvees");
  for (int i = 1; i <= n; ++i) invoke(k_make_humvee, 10.f * static_cast<float>(i));
}

// Keeps the current start point, unlike invoke_humvees(). Two helicopters come after 12 and 24 s.
void enemy_spawner::invoke_heli() {
  int n = table(number_of_helis, "number_of_helis");
  for (int i = 1; i <= n; ++i) invoke(k_make_heli, 12.f * static_cast<float>(i));
}

void enemy_spawner::reflect(eng::ClassBuilder<enemy_spawner>& c) {
  c.static_field("max_rockets", &enemy_spawner::max_rockets)
      .field("number_of_waves", &enemy_spawner::number_of_waves)
      .field("number_of_humvees", &enemy_spawner::number_of_humvees)
      .field("number_of_helis", &enemy_spawner::number_of_helis)
      .field("max_number_of_waves", &enemy_spawner::max_number_of_waves)
      .field("min_enemies", &enemy_spawner::min_enemies)
      .field("max_start_pos", &enemy_spawner::max_start_pos)
      .field("humvee_template", &enemy_spawner::humvee_template)
      .field("heli_template", &enemy_spawner::heli_template)
      .field("level_no", &enemy_spawner::level_no)
      .field("counter", &enemy_spawner::counter)
      .field("can_gen_enemies", &enemy_spawner::can_gen_enemies)
      .field("wave_active", &enemy_spawner::wave_active)
      .field("current_wave", &enemy_spawner::current_wave)
      .field("max_waves", &enemy_spawner::max_waves)
      .field("max_of_wave", &enemy_spawner::max_of_wave)
      .field("humvee_generated", &enemy_spawner::humvee_generated)
      .field("heli_generated", &enemy_spawner::heli_generated)
      .field("humvee_rand_pos", &enemy_spawner::humvee_rand_pos)
      .field("ran_heli_start_pos", &enemy_spawner::ran_heli_start_pos)
      .field("max_humvee_start_pos", &enemy_spawner::max_humvee_start_pos)
      .field("max_heli_start_pos", &enemy_spawner::max_heli_start_pos)
      .field("start_rand", &enemy_spawner::start_rand)
      .op("make_heli", &enemy_spawner::make_heli)
      .op("make_humvee", &enemy_spawner::make_humvee)
      .op("invoke_humvees", &enemy_spawner::invoke_humvees)
      .op("invoke_heli", &enemy_spawner::invoke_heli);
}

ENG_REGISTER(enemy_spawner);
