// game_manager1.h - the process-wide audio levels and two shared flags.
//
// GameManager1 is a holder: its instance does nothing. Its statics live for
// the whole run and are shared by every scene.
#pragma once

#include "platform/object.h"

class GameManager1 : public eng::Behaviour {
 public:
  // Current music and effect levels, 0..1. Every sound player is silent while
  // sound_volume is 0 or less.
  static float music_volume;
  static float sound_volume;
  // Mute switches of the main menu.
  static bool isMusicMute;
  static bool isSoundMute;
  // Cleared when a rewarded video grants a revive.
  static bool revive_ads;
  // Set when the player goes on to the next mission.
  static bool make_weapon_selection;

  static void reflect(eng::ClassBuilder<GameManager1>& c);
};
