// bot.h - a player that plays one mission headless (sniper --headless --bot).
#pragma once

#include "app/app.h"

namespace app {

// Plays the mission of --level N (default: as stored) through the touch
// screen and prints one JSON line with the outcome; 0 when the mission was won.
int run_bot(const Options& o);

}  // namespace app
