// wave_manager.cpp
#include "mission/wave_manager.h"

#include "enemies/enemy_attacking_1.h"
#include "enemies/this_position_points.h"
#include "mission/game_manager.h"
#include "mission/game_starter.h"
#include "mission/in_game_gui.h"
#include "platform/log.h"
#include "platform/random.h"

namespace {
// Turns a list of scene objects into successive groups of soldiers and reports the win once the
// list is used up. start() hides the waves, finds the HUD and the template holder, then releases
// the first wave; after that the level moves on through CheckForEnemies, which either releases the
// next wave or sets survivors running. wave_count is the shared progress marker: it moves on after
// a wave has been spawned, and reaching the size of the list means the win.
const eng::Name k_Player{"Player"};
const eng::Name k_ingamegui{"ingamegui"};
const eng::Name k_enemy_soldier{"enemy_soldier"};

// The point itself, then every descendant, depth first in child order.
void collect_path(eng::SceneObject* o, std::vector<eng::Ref<eng::SceneObject>>& out) {
  // Parents go in before their children, so the first entry is the spawn point itself. A point P
  // with children A (which has a child A1) and B gives P, A, A1, B.
  out.emplace_back(o);
  for (eng::SceneObject* c : o->children()) collect_path(c, out);
}
}  // namespace

void Wave_manager::start() {
  for (auto& w : wave)
    if (w) w->set_active(false);
  player = world().find_with_tag(k_Player);
  // The HUD must be looked up before show_escaping_text, which does nothing while gui is null.
  if (eng::SceneObject* g = world().find_with_tag(k_ingamegui)) gui = g->get_component<InGameGUI>();
  show_escaping_text(false);
  starter = world().find_object_of_type<game_starter>(true);
  if (!starter)
    eng::log_warning("MISSION", "no game_starter in the scene: waves have no soldier templates");
  // Comes last because spawn_soldier makes nothing until starter is set.
  enable_next_wave();
}

void Wave_manager::enable_next_wave() {
  if (!wave.empty() && wave_count < static_cast<int>(wave.size())) {
    // An empty entry stops the waves there: it is neither released nor skipped.
    if (eng::SceneObject* w = wave[static_cast<size_t>(wave_count)].get()) {
      w->set_active(true);
      spawn_wave(*w);
      w->set_active(false);
      ++wave_count;
    }
    // Returning here even for an empty entry keeps the win from being reported while wave_count is
    // below the list size.
    return;
  }
  eng::SceneObject* g = world().find_with_tag(k_ingamegui);
  GameManager* manager = g ? g->get_component<GameManager>() : nullptr;
  if (!manager) {
    eng::log_warning("MISSION", "no GameManager on \"ingamegui\": the win cannot be reported");
    return;
  }
  manager->game_win_called();
}

void Wave_manager::spawn_wave(eng::SceneObject& wave_obj) {
  auto* points = wave_obj.get_component<ThisPositionPoints>();
  if (!points) {
    eng::log_warning("MISSION", "wave {} has no ThisPositionPoints", wave_obj.name());
    return;
  }
  for (auto& p : points->positionPoints)
    if (p) spawn_soldier(*p);
}

void Wave_manager::spawn_soldier(eng::SceneObject& point) {
  // No starter or no templates means no soldier, and it also keeps an empty range from reaching
  // the random pick below.
  if (!starter || starter->enemy_templates.empty()) return;
  int n = static_cast<int>(starter->enemy_templates.size());
  eng::SceneObject* soldier =
      starter->instantiate_enemy(eng::rng().range(0, n), point.position(), point.rotation());
  if (!soldier) return;
  auto* walker = soldier->get_component<enemy_attacking_1>();
  if (!walker) return;
  static std::vector<eng::Ref<eng::SceneObject>> path;  // kept: a spawn allocates nothing
  path.clear();
  collect_path(&point, path);
  walker->SaveNextPosition(path);
}

void Wave_manager::CheckForEnemies() {
  static std::vector<eng::SceneObject*> soldiers;  // kept: a check allocates nothing
  soldiers.clear();
  world().find_all_with_tag(k_enemy_soldier, soldiers);
  if (soldiers.empty()) {
    show_escaping_text(false);
    enable_next_wave();
    return;
  }
  alert_survivors(soldiers);
}

int Wave_manager::escapers_at(int level) const {
  if (escapers_per_death >= 0) return escapers_per_death;
  // Integer division: level 4 gives 0, level 5 gives 1 + 0 = 1, level 12 gives 1 + 2 = 3. A field
  // value of 0 or more overrides this, so 0 turns escapes off.
  return level < 5 ? 0 : 1 + level / 6;
}

void Wave_manager::alert_survivors(const std::vector<eng::SceneObject*>& soldiers) {
  // Level number 0 counts as level 1, which sends nobody running by the formula.
  int level = GameManager::level_no == 0 ? 1 : GameManager::level_no;
  const int runners = escapers_at(level);
  if (runners <= 0) return;
  for (int i = 0; i < runners; ++i) {
    // Fewer survivors than runners simply means that the whole list has been gone through.
    if (i >= static_cast<int>(soldiers.size())) break;
    eng::SceneObject* s = soldiers[static_cast<size_t>(i)];
    if (!s || s->is_destroy_pending()) continue;
    if (auto* walker = s->get_component<enemy_attacking_1>())
      walker->StartEscaping(escape_point.get());
  }
  // The warning stands while a survivor runs for the exit. Soldiers who
  // cannot run (a helicopter's door gunners, whose deaths never report here)
  // would otherwise raise it with nobody escaping and leave it up for good.
  bool running = false;
  // Looks at the whole list and not just this call's runners, so someone sent off by an earlier
  // death keeps the warning up.
  for (eng::SceneObject* s : soldiers) {
    auto* walker = s ? s->get_component<enemy_attacking_1>() : nullptr;
    running = running || (walker && walker->iam_escaping && !s->is_destroy_pending());
  }
  show_escaping_text(running);
}

void Wave_manager::show_escaping_text(bool on) {
  if (gui && gui->escapingText) gui->escapingText->set_active(on);
}

void Wave_manager::reflect(eng::ClassBuilder<Wave_manager>& c) {
  c.field("wave", &Wave_manager::wave)
      .field("escape_point", &Wave_manager::escape_point)
      .field("wave_count", &Wave_manager::wave_count)
      .field("escapers_per_death", &Wave_manager::escapers_per_death)
      .field("starter", &Wave_manager::starter)
      .field("player", &Wave_manager::player)
      .field("gui", &Wave_manager::gui)
      .op("enable_next_wave", &Wave_manager::enable_next_wave)
      .op("CheckForEnemies", &Wave_manager::CheckForEnemies)
      .op("show_enemy", &Wave_manager::show_enemy);
}

ENG_REGISTER(Wave_manager);
