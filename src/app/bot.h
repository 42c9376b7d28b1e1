// bot.h - a player that plays one mission through the touch screen.
//
//   sniper --headless --level N --bot        plays and prints the outcome
//   sniper --bot --level N --screenshot F.png --frames K
//                                            the same in the window, drawing frame K
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/app.h"

namespace eng {
class World;
}

namespace app {

// The bot's hands on one World. It equips the first sniper rifle (as the
// weapon screen would), loads the mission scene and then, before each frame,
// decides what its fingers do.
class BotPlayer {
 public:
  // Null (with a line on stderr) when the scene or the input services are missing.
  static std::unique_ptr<BotPlayer> start(eng::World& w, const std::string& scene);
  virtual ~BotPlayer() = default;
  // One decision before a frame; false once the mission has ended and settled.
  virtual bool think() = 0;
  // {"bot":"done","level":..,"outcome":"won"|"lost"|"timeout","kills":..,...}
  virtual nlohmann::json report() const = 0;
};

// Plays the mission of --level N headless and prints the report as one JSON
// line; 0 when the mission was won.
int run_bot(const Options& o);

}  // namespace app
