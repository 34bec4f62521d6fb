// Whether a movie plays, for the presentation's movie dump and statistics.
// The movie player's section object is not built yet, so none ever plays.
#include "pc_port/present/hooks/system.h"

bool isCutscenePlaying() { return false; }
