// Whether a movie plays, for the presentation's movie dump and statistics:
// the game core's movie player answers, as the system layer keeps none.
#include "hooks/game.h"
#include "pc_port/present/hooks/system.h"

bool isCutscenePlaying() { return game_cutscene_in_playing_state(); }
