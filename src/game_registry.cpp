// Defines one global integer, starting at zero, visible to other sources.
int sniper_game_anchor = 0;
