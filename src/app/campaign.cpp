// campaign.cpp - the bot plays the whole campaign on one fresh save, as a
// player lives it: through the start-up, the menus and the twenty missions.
//
//   sniper --headless --campaign --bot [--seed S] [--data-dir D]
//
// It starts the game from its first scene on an empty save, answers the
// consent prompt, picks English, and then for each level 1-20 in order: opens
// the level pages, taps the level, shops on the weapon screen and in the item
// store by the policy below, presses play and plays the mission with human
// limits (bot.h). A lost level is played again, up to three tries in all;
// a level lost three times ends the campaign. It only taps the touch screen:
// what it knows of its coins and prices it reads from the stored coin count
// and the price labels on screen, and it writes no stored value.
//
// Buying policy, each time it is on the weapon screen before a mission:
//   1. once the first rifle's damage is at level 3, save for the next weapon
//      in the order SR-50 heavy sniper, RL-7 rocket launcher, MG-4 machine
//      gun, and buy it as soon as the coins reach its price;
//   2. otherwise upgrade the rifle in hand (the heavy sniper once owned): the
//      next step of damage, else clip size, else stability, else zoom, the
//      first whose price leaves at least a fifth of the coins;
//   3. keep one medic kit and one air strike in stock: buy the smallest pack
//      in the item store when the count is 0 and the coins allow;
//   4. hold the best sniper rifle owned (the heavy sniper, else the first).
// It watches no video offers (headless runs have no video to show).
//
// Output: one JSON line per try, then a Markdown table of the tries (level,
// try, outcome, mission time, kills, head shots, health left, damage taken,
// coins earned and spent, purchases). Exit code 0 when all twenty levels
// were won.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/bot.h"
#include "menus/inventory.h"
#include "menus/level_unlocked_handler.h"
#include "mission/in_game_gui.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "startup/stored_keys.h"

namespace app {

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int kLevels = 20;
constexpr int kTries = 3;
constexpr int kTapFinger = 4;
constexpr int kStepPatience = 600;  // frames a step may wait for its button
constexpr double kMissionLimit = 900;  // seconds of play before a mission is given up
const std::string kWeapons = "Canvas/Weapon_Selection/weapon_button";
const std::string kUpgrades = "Canvas/Weapon_Selection/upgrade_panel";
const std::string kStore = "Canvas/store_panel/dialog";
const char* const kStats[] = {"damage", "clipsize", "stability", "zoom"};
const eng::Name k_yes_consent{"yes_consent"};
const eng::Name k_set_language{"set_language"};
const eng::Name k_level_btn_pressed_2{"level_btn_pressed_2"};
const eng::Name k_home_btn_pressed{"home_btn_pressed"};
const eng::Name k_open_fail_panel{"open_fail_panel"};
const eng::Name k_close_pressed{"close_pressed"};  // an advert's close button
const eng::Name k_yes_or_no{"yes_or_no"};
const eng::Name k_paused_btn_pressed{"paused_btn_pressed"};
const eng::Name k_share_close_btn{"share_close_btn"};

// One finger for the menus: a tap is a touch held two frames on a shown,
// enabled button's centre.
struct Hands {
  eng::World& w;
  eng::Input& in;
  eng::UiSystem& ui;
  int down = 0;  // frames the finger has been down (0: up)
  int wait = 0;  // frames before the next tap
  eng::Vec2 at{};

  bool busy() const { return down > 0 || wait > 0; }
  void frame() {
    if (down > 0 && ++down > 2) {
      in.feed_touch(kTapFinger, eng::TouchPhase::ended, at);
      down = 0;
      wait = 10;
    } else if (wait > 0) {
      --wait;
    }
  }
  static eng::Button* shown(eng::SceneObject* o) {
    if (!o || !o->active_in_hierarchy()) return nullptr;
    auto* b = o->get_component<eng::Button>();
    return b && b->enabled() && b->interactable ? b : nullptr;
  }
  eng::Button* shown(const std::string& path) const { return shown(w.find(path, true)); }
  // The first shown button calling `operation` (and passing `test`).
  eng::Button* calling(eng::Name operation,
                       const std::function<bool(const eng::UiCall&, eng::Button*)>& test = {}) {
    std::vector<eng::Button*> buttons;
    w.find_objects_of_type(buttons);
    for (eng::Button* b : buttons) {
      if (!shown(b->object())) continue;
      for (const eng::UiCall& c : b->on_click.calls)
        if (c.operation == operation && (!test || test(c, b))) return b;
    }
    return nullptr;
  }
  bool tap(eng::Button* b) {
    if (!b || busy()) return false;
    eng::Vec2 c[4];
    if (!ui.screen_corners(b->object(), c)) return false;
    at = (c[0] + c[2]) * 0.5f;
    in.feed_touch(kTapFinger, eng::TouchPhase::began, at);
    down = 1;
    return true;
  }
  bool tap(const std::string& path) { return tap(shown(path)); }
};

// A step of a menu errand: tap `path` until `done` holds.
struct Step {
  std::function<bool()> done;
  std::string path;
};

struct Try {
  int level = 0, attempt = 0;
  nlohmann::json mission;  // the bot's report
  int coins_at_menu = 0, coins_at_start = 0, coins_after = 0;
  std::vector<std::string> purchases;
  int spent() const { return std::max(0, coins_at_menu - coins_at_start); }
  int earned() const { return std::max(0, coins_after - coins_at_start); }
};

nlohmann::json line_of(const Try& t);

class Campaign {
 public:
  Campaign(eng::World& w, Hands h, uint64_t seed, std::ostream& out)
      : w_(w), hands_(h), seed_(seed), out_(out) {}
  // One decision before a frame; false when the campaign is over.
  bool think();
  const std::vector<Try>& tries() const { return tries_; }
  bool all_won() const { return won_all_; }

 private:
  enum class Phase { to_level, shop, play, mission, results };

  eng::Settings& stored() const { return w_.settings(); }
  int coins() const { return stored().get_int(keys::total_coins); }
  int level_of(int weapon, const char* stat) const {
    return std::max(1, stored().get_int(keys::weapon_stat(weapon, stat)));
  }
  bool owns(int weapon) const { return stored().get_int(keys::weapons_unlocked(weapon)) == 1; }
  bool active(const std::string& path) const {
    eng::SceneObject* o = w_.find(path, true);
    return o && o->active_in_hierarchy();
  }
  std::string gun(int n) const { return kWeapons + "/gun_" + std::to_string(n); }
  int label_number(const std::string& path) const;
  // The price of the next step of `stat` on weapon `n` (-1 at its top).
  int upgrade_price(int n, const char* stat) const;

  bool close_dialogs();
  void plan_shopping();
  void plan_to_level();
  void plan_play(int weapon);
  void buy_weapon(int n, int price);
  void upgrade(int n, const char* stat, int price);
  void buy_item(int page, const char* count_key, const char* what, int price);
  bool run_steps();
  void mission_frame();
  void start_try();

  eng::World& w_;
  Hands hands_;
  uint64_t seed_;
  std::ostream& out_;
  int level_ = 1, attempt_ = 1;
  Phase phase_ = Phase::to_level;
  std::vector<Step> steps_;
  int patience_ = 0;
  std::unique_ptr<BotPlayer> bot_;
  bool bot_done_ = false;
  double mission_opened_ = 0;  // world time when the mission's bot began
  Try current_;
  std::vector<Try> tries_;
  bool done_ = false, won_all_ = false;
};

int Campaign::label_number(const std::string& path) const {
  eng::SceneObject* o = w_.find(path, true);
  auto* t = o ? o->get_component<eng::Text>() : nullptr;
  int v = -1;
  if (!t || std::sscanf(t->text.c_str(), "%d", &v) != 1) return -1;
  return v;
}

int Campaign::upgrade_price(int n, const char* stat) const {
  // The upgrade page's row of that statistic knows its prices by level.
  eng::SceneObject* tab =
      w_.find(kUpgrades + "/upgrade_" + std::to_string(n) + "/tab_" + stat, true);
  auto* row = tab ? tab->get_component<inventory>() : nullptr;
  if (!row) return -1;
  int next = level_of(n, stat) + 1;
  if (next > row->final_value || next >= static_cast<int>(row->upgrade_prices.size())) return -1;
  return row->upgrade_prices[static_cast<size_t>(next)];
}

bool Campaign::close_dialogs() {
  for (const char* path :
       {"Canvas/level_unlocked_panel/dialog/ok_btn",
        "Canvas/Weapon_Selection/upgrade_message/dialog/ok_btn",
        "Canvas/Weapon_Selection/weapon_unlocked/dialog/ok_btn",
        "Canvas/not_enough_panel/dialog/ok_btn", "Canvas/free_coins_panel/dialog/back_btn",
        "Canvas/want_to_rate/dialog/no_btn", "Canvas/rate_us_panel/dialog/back_btn"})
    if (hands_.tap(path)) return true;
  return false;
}

void Campaign::plan_to_level() {
  const int level = level_;
  steps_.push_back(
      {[this] { return !active("Canvas/main_menu_panel"); }, "Canvas/main_menu_panel/play_btn"});
  // On the level pages: the level's button, or the next page.
  steps_.push_back({[this, level] {
                      if (active("Canvas/Weapon_Selection")) return true;
                      eng::Button* b = hands_.calling(
                          k_level_btn_pressed_2, [level](const eng::UiCall&, eng::Button* b) {
                            auto* h = b->get_component<LevelUnlockedHandler>();
                            return h && h->MyLevel == level;
                          });
                      if (!hands_.tap(b)) hands_.tap("Canvas/level_selection_panel/next_btn");
                      return false;
                    },
                    ""});
}

void Campaign::buy_weapon(int n, int price) {
  steps_.push_back({[this, n] { return active(gun(n)); }, kWeapons + "/next_btn"});
  steps_.push_back({[this, n] { return owns(n); }, gun(n) + "/locked/buy_btn"});
  current_.purchases.push_back("weapon " + std::to_string(n) + " (" + std::to_string(price) + ")");
}

void Campaign::upgrade(int n, const char* stat, int price) {
  std::string page = kUpgrades + "/upgrade_" + std::to_string(n);
  int before = level_of(n, stat);
  steps_.push_back(
      {[this, n, page] { return active(gun(n)) || active(page); }, kWeapons + "/next_btn"});
  steps_.push_back({[this, page] { return active(page); }, gun(n) + "/unlocked/upgrade_btn"});
  steps_.push_back({[this, page, stat] { return hands_.shown(page + "/upgrade_btn_" + stat); },
                    page + "/tab_" + stat});
  steps_.push_back({[this, n, stat, before] { return level_of(n, stat) > before; },
                    page + "/upgrade_btn_" + stat});
  steps_.push_back({[this] { return !active("Canvas/Weapon_Selection/upgrade_message"); },
                    "Canvas/Weapon_Selection/upgrade_message/dialog/ok_btn"});
  steps_.push_back({[this, page] { return !active(page); }, kUpgrades + "/back_btn"});
  current_.purchases.push_back("weapon " + std::to_string(n) + " " + stat + " " +
                               std::to_string(before + 1) + " (" + std::to_string(price) + ")");
}

void Campaign::buy_item(int page, const char* count_key, const char* what, int price) {
  std::string p = kStore + "/page_" + std::to_string(page);
  std::string key = count_key;
  int before = stored().get_int(key);
  steps_.push_back({[this] { return active("Canvas/store_panel"); }, kWeapons + "/store_btn"});
  steps_.push_back({[this, p] { return active(p); }, kStore + "/tab_" + std::to_string(page)});
  steps_.push_back({[this, key, before] { return stored().get_int(key) > before; }, p + "/pack_0"});
  steps_.push_back({[this] { return !active("Canvas/store_panel"); }, kStore + "/back_btn"});
  current_.purchases.push_back(std::string(what) + " (" + std::to_string(price) + ")");
}

void Campaign::plan_play(int weapon) {
  steps_.push_back({[this, weapon] { return active(gun(weapon)); }, kWeapons + "/next_btn"});
  steps_.push_back({[this, weapon] { return !hands_.shown(gun(weapon) + "/unlocked/equip_btn"); },
                    gun(weapon) + "/unlocked/equip_btn"});
  steps_.push_back(
      {[this] { return !active("Canvas/Weapon_Selection"); }, gun(weapon) + "/unlocked/play_btn"});
}

// The buying policy (see the top of the file): one purchase at a time, each
// decided on the coins left by the one before; none left to make: play.
void Campaign::plan_shopping() {
  const int have = coins();
  const int held = owns(3) ? 3 : 1;
  if (level_of(1, keys::stat_damage) >= 3)
    for (int n : {3, 2, 4}) {
      if (owns(n)) continue;
      int price = label_number(gun(n) + "/locked/price_box/price");
      if (price > 0 && price <= have) return buy_weapon(n, price);
      break;  // saving for it
    }
  // The first statistic in the order of the list whose next step is
  // affordable: damage first, as long as the weapon to save for allows.
  bool saving = level_of(1, keys::stat_damage) >= 3 && !(owns(2) && owns(3) && owns(4));
  for (const char* stat : kStats) {
    int price = upgrade_price(held, stat);
    if (price > 0 && !saving && price <= have - have / 5) return upgrade(held, stat, price);
  }
  // The item store's smallest packs: read their prices from the labels.
  int medic = label_number(kStore + "/page_1/pack_0/price_box/price");
  if (stored().get_int(keys::medic_pack_count) < 1 && medic > 0 && medic <= have)
    return buy_item(1, keys::medic_pack_count, "medic kit", medic);
  int strike = label_number(kStore + "/page_2/pack_0/price_box/price");
  if (stored().get_int(keys::air_strike_count) < 1 && strike > 0 && strike <= have)
    return buy_item(2, keys::air_strike_count, "air strike", strike);
  current_.coins_at_start = have;
  plan_play(held);
  phase_ = Phase::play;
}

bool Campaign::run_steps() {
  while (!steps_.empty() && steps_.front().done()) {
    steps_.erase(steps_.begin());
    patience_ = 0;
  }
  if (steps_.empty()) return false;
  if (!steps_.front().path.empty()) hands_.tap(steps_.front().path);
  if (++patience_ > kStepPatience) {
    eng::log_warning("CAMPAIGN", "gave up waiting to tap {}", steps_.front().path);
    steps_.clear();
    patience_ = 0;
  }
  return true;
}

void Campaign::start_try() {
  current_ = {};
  current_.level = level_;
  current_.attempt = attempt_;
  current_.coins_at_menu = coins();
  phase_ = Phase::to_level;
}

void Campaign::mission_frame() {
  if (!bot_ && !bot_done_) {
    bot_ = BotPlayer::in_mission(w_, {true, seed_ * 100 + uint64_t(level_ * kTries + attempt_)});
    mission_opened_ = w_.time().time;
    if (!bot_) {
      done_ = true;
      return;
    }
  }
  // A mission still going after a quarter of an hour of play is left
  // through the pause panel (and counts as lost).
  if (bot_ && w_.time().time - mission_opened_ > kMissionLimit) {
    current_.mission = bot_->report();
    bot_.reset();
    bot_done_ = true;
  }
  if (bot_ && !bot_->think()) {
    current_.mission = bot_->report();
    bot_.reset();
    bot_done_ = true;
  }
  if (!bot_done_) return;
  // The results: no to the rating prompt and the share offer, no paid
  // revive; home to the menu.
  if (hands_.tap(hands_.calling(k_yes_or_no,
                                [](const eng::UiCall& c, eng::Button*) { return c.int_arg == 0; })))
    return;
  if (hands_.tap(hands_.calling(k_share_close_btn))) return;
  if (hands_.tap(hands_.calling(k_open_fail_panel))) return;
  if (hands_.tap(hands_.calling(k_home_btn_pressed))) return;
  if (current_.mission.value("outcome", "") == "timeout" &&
      hands_.tap(hands_.calling(k_paused_btn_pressed)))
    return;
  if (++patience_ % 600 == 0 && std::getenv("SNIPER_BOT_TRACE")) {
    std::vector<eng::Button*> buttons;
    w_.find_objects_of_type(buttons);
    for (eng::Button* b : buttons)
      if (Hands::shown(b->object())) std::cerr << "campaign: shown " << b->object()->path() << "\n";
  }
}

bool Campaign::think() {
  hands_.frame();
  if (done_) return false;
  const std::string scene = w_.active_scene();
  // An advert over the screen: close it as soon as it lets the player.
  if (hands_.tap(hands_.calling(k_close_pressed))) return true;
  if (scene == "preloading") {
    hands_.tap(hands_.calling(k_yes_consent,
                              [](const eng::UiCall& c, eng::Button*) { return c.int_arg == 1; }));
    return true;
  }
  if (scene == "assult_scene") {
    phase_ = Phase::mission;
    mission_frame();
    return true;
  }
  if (scene != "main_menu") return true;
  if (phase_ == Phase::mission) {
    // Back from a mission: note the try, then the next level or the same again.
    if (!bot_done_) return true;
    bot_done_ = false;
    current_.coins_after = coins();
    bool won = current_.mission.value("outcome", "") == "won";
    tries_.push_back(current_);
    out_ << line_of(current_).dump() << std::endl;
    if (won) {
      ++level_;
      attempt_ = 1;
    } else if (++attempt_ > kTries) {
      done_ = true;
      return false;
    }
    if (level_ > kLevels) {
      won_all_ = true;
      done_ = true;
      return false;
    }
    start_try();
    return true;
  }
  if (current_.level == 0) start_try();
  if (active("Canvas/languages_panel")) {
    hands_.tap(hands_.calling(
        k_set_language, [](const eng::UiCall& c, eng::Button*) { return c.string_arg == "en"; }));
    return true;
  }
  if (hands_.busy() || close_dialogs()) return true;
  if (run_steps()) return true;
  if (phase_ == Phase::to_level) {
    plan_to_level();
    phase_ = Phase::shop;
  } else if (phase_ == Phase::shop && active("Canvas/Weapon_Selection")) {
    plan_shopping();
  }
  return true;
}

nlohmann::json line_of(const Try& t) {
  return {{"campaign", "try"},
          {"level", t.level},
          {"try", t.attempt},
          {"outcome", t.mission.value("outcome", "")},
          {"mission_time", t.mission.value("mission_time", 0.0)},
          {"kills", t.mission.value("kills", 0)},
          {"head_shots", t.mission.value("head_shots", 0)},
          {"health", t.mission.value("health", 0)},
          {"damage_taken", 100 - t.mission.value("health", 0)},
          {"coins_earned", t.earned()},
          {"coins_spent", t.spent()},
          {"coins", t.coins_after},
          {"purchases", t.purchases}};
}

std::string table(const std::vector<Try>& tries) {
  std::string out =
      "| level | try | outcome | time (s) | kills | head shots | health left | damage taken | "
      "coins earned | coins spent | purchases |\n"
      "|---|---|---|---|---|---|---|---|---|---|---|\n";
  char line[256];
  for (const Try& t : tries) {
    std::string bought;
    for (const std::string& p : t.purchases) bought += (bought.empty() ? "" : ", ") + p;
    std::snprintf(line, sizeof line, "| %d | %d | %s | %.1f | %d | %d | %d | %d | %d | %d | ",
                  t.level, t.attempt, t.mission.value("outcome", "").c_str(),
                  t.mission.value("mission_time", 0.0), t.mission.value("kills", 0),
                  t.mission.value("head_shots", 0), t.mission.value("health", 0),
                  100 - t.mission.value("health", 0), t.earned(), t.spent());
    out += line + bought + " |\n";
  }
  return out;
}

}  // namespace

nlohmann::json play_campaign(const Options& o, std::ostream& out) {
  Options fresh = o;
  fresh.fresh_data = true;  // one fresh save
  fresh.level = 0;
  auto w = make_world(fresh);
  auto* in = w->system<eng::Input>();
  auto* ui = w->system<eng::UiSystem>();
  if (!in || !ui || !w->load_scene_now(kStartupScene)) {
    std::cerr << "sniper: the campaign needs the input and UI services and the start-up scene\n";
    return nullptr;
  }
  Campaign c(*w, Hands{*w, *in, *ui}, o.seed, out);
  // Twenty levels of at most three tries, each well under the bot's own limit.
  const double limit = o.seconds > 0 ? o.seconds : 4 * 3600.0;
  while (c.think() && w->time().unscaled_time < limit && !w->quit_requested()) w->step(kFrame);
  out << table(c.tries()) << std::flush;
  nlohmann::json lines = nlohmann::json::array();
  for (const Try& t : c.tries()) lines.push_back(line_of(t));
  return lines;
}

int run_campaign(const Options& o) {
  nlohmann::json tries = play_campaign(o, std::cout);
  if (!tries.is_array()) return 2;
  int won = 0;
  for (const auto& t : tries) won += t.value("outcome", "") == "won";
  return won == kLevels ? 0 : 1;
}

}  // namespace app
