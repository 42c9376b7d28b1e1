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
//   0. open the free-coins panel and watch its video when one is ready (the
//      offer shows only then), to its end;
//   1. work down one list of goals, saving for the first not reached yet:
//      the first rifle's damage and clip size to level 3, the RL-7 rocket
//      launcher, the rifle's damage to 4, the SR-50 heavy sniper, the
//      rifle's clip size to 4, its stability and zoom, every step of the heavy
//      sniper (damage, clip size, stability, zoom), the MG-4 machine gun;
//   2. a weapon is bought as soon as the coins reach its price, an upgrade
//      when its price leaves at least a fifth of the coins;
//   3. saving does not stop the item store: keep one air strike in stock
//      and one medic kit (two from level 10, three from level 15, four from
//      level 18), buying the smallest pack when short and the coins allow;
//   4. hold the first rifle until every step of it is bought, then the
//      heavy sniper once its damage is above the first rifle's (its steps
//      are then the ones bought).
//
// Output: one JSON line per try, a summary line (campaign_summary, bot.h),
// then a Markdown table of the tries (level, try, outcome, mission time,
// kills, head shots, health left, damage taken, coins earned and spent,
// purchases) with the summary under it. Exit code 0 when all twenty levels
// were won.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/app.h"
#include "ads/test_ad_screen.h"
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
const std::string kWeaponScreen = "Canvas/Weapon_Selection";
const std::string kWeapons = kWeaponScreen + "/weapon_button";
const std::string kUpgrades = "Canvas/Weapon_Selection/upgrade_panel";
const std::string kStore = "Canvas/store_panel/dialog";
const std::string kFreeCoins = "Canvas/free_coins_panel";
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
  int video_coins = 0;  // paid by the free-coins video before the mission
  std::vector<std::string> purchases;
  int spent() const { return std::max(0, coins_at_menu + video_coins - coins_at_start); }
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
  // A video offer a player can see: shown, and its picture on (it hides while
  // no video is ready).
  bool offer_ready(const std::string& path) const {
    eng::Button* b = hands_.shown(path);
    auto* img = b ? b->get_component<eng::Image>() : nullptr;
    return img && img->enabled();
  }
  // A rewarded video playing: its screen says when the reward is earned.
  bool video_playing() const;
  std::string gun(int n) const { return kWeapons + "/gun_" + std::to_string(n); }
  int label_number(const std::string& path) const;
  // The price of the next step of `stat` on weapon `n` (-1 at its top).
  int upgrade_price(int n, const char* stat) const;

  bool close_dialogs();
  void plan_shopping();
  int held_weapon() const;
  void plan_to_level();
  void plan_play(int weapon);
  void buy_weapon(int n, int price);
  void upgrade(int n, const char* stat, int price);
  void buy_item(int page, const char* count_key, const char* what, int price);
  void watch_free_coins();
  bool run_steps();
  void mission_frame();
  void start_try();

  eng::World& w_;
  Hands hands_;
  uint64_t seed_;
  std::ostream& out_;
  int level_ = 1, attempt_ = 1;
  bool video_asked_ = false;  // the free-coins panel opened on this visit
  int coins_before_video_ = 0;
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

bool Campaign::video_playing() const {
  auto* ad = w_.find_object_of_type<test_ad_screen>();
  return ad && ad->rewarded && ad->countdown &&
         ad->countdown->text.rfind("Reward earned", 0) == std::string::npos;
}

void Campaign::watch_free_coins() {
  const std::string d = kFreeCoins + "/dialog";
  steps_.push_back({[this] {
                      coins_before_video_ = coins();
                      return true;
                    },
                    ""});
  steps_.push_back({[this] { return active(kFreeCoins); }, kWeaponScreen + "/free_coins_btn"});
  // Watch when the offer shows (it checks for a video as the panel opens).
  steps_.push_back({[this, d] { return active(d + "/paid") || !offer_ready(d + "/watch_btn"); },
                    d + "/watch_btn"});
  steps_.push_back({[this, d] { return !active(d + "/paid"); }, d + "/paid/close_btn"});
  steps_.push_back({[this, d] { return !active(kFreeCoins); }, d + "/back_btn"});
  steps_.push_back({[this] {
                      int paid = coins() - coins_before_video_;
                      current_.video_coins += paid;
                      if (paid > 0) current_.purchases.push_back("video +" + std::to_string(paid));
                      return true;
                    },
                    ""});
}

bool Campaign::close_dialogs() {
  for (const char* path :
       {"Canvas/level_unlocked_panel/dialog/ok_btn",
        "Canvas/Weapon_Selection/upgrade_message/dialog/ok_btn",
        "Canvas/Weapon_Selection/weapon_unlocked/dialog/ok_btn",
        "Canvas/not_enough_panel/dialog/ok_btn", "Canvas/want_to_rate/dialog/no_btn",
        "Canvas/rate_us_panel/dialog/back_btn"})
    if (hands_.tap(path)) return true;
  // The free-coins panel, unless the bot opened it to watch its video.
  return steps_.empty() && hands_.tap(kFreeCoins + "/dialog/back_btn");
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
  if (!video_asked_) {
    video_asked_ = true;
    return watch_free_coins();
  }
  const int have = coins();
  // 1-2. The first goal of the list not reached yet, bought once the coins
  // allow (an upgrade leaving a fifth of them); until then the bot saves.
  struct Goal {
    int weapon;
    const char* stat;  // null: buy the weapon
    int level;         // the statistic's level to reach (0: its top)
  };
  static const Goal kGoals[] = {
      {1, keys::stat_damage, 3}, {1, keys::stat_clipsize, 3}, {2, nullptr, 0},
      {1, keys::stat_damage, 4}, {3, nullptr, 0},              {1, keys::stat_clipsize, 4},
      {1, kStats[2], 0},         {1, kStats[3], 0},           {3, kStats[0], 0},
      {3, kStats[1], 0},         {3, kStats[2], 0},           {3, kStats[3], 0},
      {4, nullptr, 0}};
  for (const Goal& g : kGoals) {
    if (!g.stat) {
      if (owns(g.weapon)) continue;
      int price = label_number(gun(g.weapon) + "/locked/price_box/price");
      if (price > 0 && price <= have) return buy_weapon(g.weapon, price);
      break;
    }
    int price = upgrade_price(g.weapon, g.stat);
    if (price < 0 || (g.level > 0 && level_of(g.weapon, g.stat) >= g.level)) continue;
    if (price <= have - have / 5) return upgrade(g.weapon, g.stat, price);
    break;
  }
  // 3. The item store's smallest packs: read their prices from the labels.
  const int medics = level_ >= 18 ? 4 : level_ >= 15 ? 3 : level_ >= 10 ? 2 : 1;
  int medic = label_number(kStore + "/page_1/pack_0/price_box/price");
  if (stored().get_int(keys::medic_pack_count) < medics && medic > 0 && medic <= have)
    return buy_item(1, keys::medic_pack_count, "medic kit", medic);
  int strike = label_number(kStore + "/page_2/pack_0/price_box/price");
  if (stored().get_int(keys::air_strike_count) < 1 && strike > 0 && strike <= have)
    return buy_item(2, keys::air_strike_count, "air strike", strike);
  current_.coins_at_start = have;
  plan_play(held_weapon());
  phase_ = Phase::play;
}

int Campaign::held_weapon() const {
  // 4. The first rifle until it is done, then the heavy sniper once it hits harder.
  bool first_done = true;
  for (const char* stat : kStats) first_done = first_done && upgrade_price(1, stat) < 0;
  if (first_done && owns(3) && level_of(3, keys::stat_damage) > level_of(1, keys::stat_damage))
    return 3;
  return 1;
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
  video_asked_ = false;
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
  // An advert over the screen: close it as soon as it lets the player, a
  // rewarded video once it has paid.
  if (video_playing()) return true;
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
          {"damage_taken", t.mission.value("damage_taken", 100 - t.mission.value("health", 0))},
          {"coins_earned", t.earned()},
          {"coins_from_videos", t.video_coins},
          {"coins_spent", t.spent()},
          {"medic_kits", t.mission.value("medic_kits", 0)},
          {"air_strikes", t.mission.value("air_strikes", 0)},
          {"coins", t.coins_after},
          {"purchases", t.purchases}};
}

// Ranks from 1, ties sharing the mean of their ranks.
std::vector<double> ranks(const std::vector<double>& v) {
  std::vector<size_t> order(v.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return v[a] < v[b]; });
  std::vector<double> r(v.size());
  for (size_t i = 0; i < order.size();) {
    size_t j = i;
    while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]]) ++j;
    for (size_t k = i; k <= j; ++k) r[order[k]] = (double(i + j) / 2) + 1;
    i = j + 1;
  }
  return r;
}

std::string summary_text(const nlohmann::json& s) {
  char line[512];
  std::snprintf(line, sizeof line,
                "\nDamage taken on each level (all its tries) against the level number: Spearman "
                "rho %.2f over %d levels. Median mission time %.1f s (levels' medians %.1f-%.1f "
                "s). Coins earned %d (%d from videos), left unspent %d (%.0f %%). Items used: "
                "%d medic kits, %d air strikes.\n",
                s.value("damage_rho", 0.0), s.value("levels", 0), s.value("median_time", 0.0),
                s.value("lowest_level_median", 0.0), s.value("highest_level_median", 0.0),
                s.value("coins_earned", 0), s.value("coins_from_videos", 0),
                s.value("coins_left", 0), 100 * s.value("unspent_share", 0.0),
                s.value("medic_kits_used", 0), s.value("air_strikes_used", 0));
  std::string bought;
  for (const auto& w : s["weapons_bought"]) bought += (bought.empty() ? "" : ", ") + w.get<std::string>();
  return line + std::string("Weapons bought: ") + (bought.empty() ? "none" : bought) + ".\n";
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
                  t.mission.value("damage_taken", 0), t.earned(), t.spent());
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
  nlohmann::json lines = nlohmann::json::array();
  for (const Try& t : c.tries()) lines.push_back(line_of(t));
  nlohmann::json summary = campaign_summary(lines);
  out << summary.dump() << "\n" << table(c.tries()) << summary_text(summary) << std::flush;
  return lines;
}

nlohmann::json campaign_summary(const nlohmann::json& tries) {
  std::map<int, std::vector<const nlohmann::json*>> by_level;
  int earned = 0, videos = 0, medics = 0, strikes = 0, left = 0, won = 0;
  nlohmann::json weapons = nlohmann::json::array();
  std::vector<double> times;
  for (const auto& t : tries) {
    by_level[t.value("level", 0)].push_back(&t);
    earned += t.value("coins_earned", 0) + t.value("coins_from_videos", 0);
    videos += t.value("coins_from_videos", 0);
    medics += t.value("medic_kits", 0);
    strikes += t.value("air_strikes", 0);
    left = t.value("coins", 0);
    won += t.value("outcome", "") == "won";
    times.push_back(t.value("mission_time", 0.0));
    for (const auto& p : t.value("purchases", nlohmann::json::array())) {
      std::string what = p.get<std::string>();
      // "weapon N (price)": a weapon bought (an upgrade names its statistic).
      int n = 0, price = 0;
      if (std::sscanf(what.c_str(), "weapon %d (%d)", &n, &price) == 2) weapons.push_back(what);
    }
  }
  auto median = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
  };
  std::vector<double> levels, damage;
  double lowest = 1e9, highest = 0;
  for (const auto& [level, ts] : by_level) {
    double sum = 0;
    std::vector<double> level_times;
    for (const auto* t : ts) {
      sum += t->value("damage_taken", 0);
      level_times.push_back(t->value("mission_time", 0.0));
    }
    levels.push_back(level);
    damage.push_back(sum);
    lowest = std::min(lowest, median(level_times));
    highest = std::max(highest, median(level_times));
  }
  // Spearman's rho: the correlation of the ranks.
  double rho = 0;
  if (levels.size() > 1) {
    std::vector<double> a = ranks(levels), b = ranks(damage);
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
    ma /= double(a.size());
    mb /= double(b.size());
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      sab += (a[i] - ma) * (b[i] - mb);
      saa += (a[i] - ma) * (a[i] - ma);
      sbb += (b[i] - mb) * (b[i] - mb);
    }
    rho = saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
  }
  return {{"campaign", "summary"},
          {"levels", int(by_level.size())},
          {"levels_won", won},
          {"damage_rho", std::round(rho * 1000) / 1000},
          {"median_time", median(times)},
          {"lowest_level_median", by_level.empty() ? 0 : lowest},
          {"highest_level_median", highest},
          {"coins_earned", earned},
          {"coins_from_videos", videos},
          {"coins_left", left},
          {"unspent_share", earned > 0 ? std::round(1000.0 * left / earned) / 1000 : 0.0},
          {"weapons_bought", weapons},
          {"medic_kits_used", medics},
          {"air_strikes_used", strikes}};
}

int run_campaign(const Options& o) {
  nlohmann::json tries = play_campaign(o, std::cout);
  if (!tries.is_array()) return 2;
  int won = 0;
  for (const auto& t : tries) won += t.value("outcome", "") == "won";
  return won == kLevels ? 0 : 1;
}

}  // namespace app
