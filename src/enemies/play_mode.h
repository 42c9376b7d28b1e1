// play_mode.h - whether enemies may act: only while the mission is being
// played (the HUD's Mode is 0). Without a HUD (a bare test level) they act.
#pragma once

#include "mission/in_game_gui.h"

inline bool mission_in_play(const InGameGUI* hud) { return !hud || hud->Mode == 0; }

// The HUD on the object tagged "ingamegui", or null.
InGameGUI* find_hud(const eng::World& w);
