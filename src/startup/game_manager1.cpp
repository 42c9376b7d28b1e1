// game_manager1.cpp - the shared audio levels and flags.
#include "startup/game_manager1.h"

// Defines the process-wide audio levels and flags, which scenes share through the class itself and
// not through an instance. Both levels begin at 0, and start-up raises one to 0.5 only when its
// stored key is missing.
float GameManager1::music_volume = 0.f;
float GameManager1::sound_volume = 0.f;
bool GameManager1::isMusicMute = false;
bool GameManager1::isSoundMute = false;
bool GameManager1::revive_ads = false;
bool GameManager1::make_weapon_selection = false;

void GameManager1::reflect(eng::ClassBuilder<GameManager1>& c) {
  c.static_field("music_volume", &GameManager1::music_volume)
      .static_field("sound_volume", &GameManager1::sound_volume)
      .static_field("isMusicMute", &GameManager1::isMusicMute)
      .static_field("isSoundMute", &GameManager1::isSoundMute)
      .static_field("revive_ads", &GameManager1::revive_ads)
      .static_field("make_weapon_selection", &GameManager1::make_weapon_selection);
}

ENG_REGISTER(GameManager1);
