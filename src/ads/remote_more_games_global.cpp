// remote_more_games_global.cpp
#include "ads/remote_more_games_global.h"

// Registers remote_more_games_global with remote_more_games as its base class.
ENG_REGISTER_BASE(remote_more_games_global, remote_more_games);
