// bot.h - a player that plays one mission through the touch screen.
//
//   sniper --headless --level N --bot [--human]   plays and prints the outcome
//                                            (--human: with a person's limits)
//   sniper --bot --level N --screenshot F.png --frames K
//                                            the same in the window, drawing frame K
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "app/app.h"

namespace eng {
class World;
}

namespace app {

// How closely the bot plays like a person. Off, it aims exactly and at once
// (the single-mission runs of the tests). On (the campaign), it reacts no
// sooner than a quarter second after a target comes into view, turns at most
// 180 degrees a second (a third of that in the scope), aims with an error that
// grows with the distance and shrinks while it holds still in the scope,
// takes time to zoom and to find the next target after a kill, and now and
// then jerks a shot.
struct HumanLimits {
  bool on = false;
  uint64_t seed = 1;  // the bot's own draws, apart from the game's
};

// The bot's hands on one World. It equips the first sniper rifle (as the
// weapon screen would), loads the mission scene and then, before each frame,
// decides what its fingers do.
class BotPlayer {
 public:
  // Null (with a line on stderr) when the scene or the input services are missing.
  static std::unique_ptr<BotPlayer> start(eng::World& w, const std::string& scene,
                                          HumanLimits limits = {});
  // The bot for the mission scene already loaded in `w` (reached through the
  // menus, with the weapon the player chose there); null without the input
  // and UI services.
  static std::unique_ptr<BotPlayer> in_mission(eng::World& w, HumanLimits limits);
  virtual ~BotPlayer() = default;
  // One decision before a frame; false once the mission has ended and settled.
  virtual bool think() = 0;
  // {"bot":"done","level":..,"outcome":"won"|"lost"|"timeout","kills":..,...}
  virtual nlohmann::json report() const = 0;
};

// Plays the mission of --level N headless and prints the report as one JSON
// line; 0 when the mission was won.
int run_bot(const Options& o);
// Plays the campaign from the first scene on a fresh save (campaign.cpp);
// 0 when every level was won.
int run_campaign(const Options& o);
// The same, writing to `out`; returns the tries' lines (null when the game
// could not start). o.seconds, when set, bounds the campaign in unscaled game seconds.
nlohmann::json play_campaign(const Options& o, std::ostream& out);
// What the tries of one campaign add up to: {"campaign":"summary","levels":..,
// "levels_won":.., "damage_rho": Spearman's rho of the damage taken on each
// level (over all its tries) against the level number, "median_time",
// "lowest_level_median" / "highest_level_median" (of the levels' mission
// times), "coins_earned" (missions and videos), "coins_from_videos",
// "coins_left", "unspent_share", "weapons_bought", "medic_kits_used",
// "air_strikes_used"}.
nlohmann::json campaign_summary(const nlohmann::json& tries);

}  // namespace app
