// Fake of include/hooks/game2d.h: the 2D facade's calls go into the screen
// fake's log (tests/support/fakes/include/hooks/screen.h); no scene exists,
// so the game core's own interface answers what its test set.
#pragma once

#include "tests/support/fakes/include/hooks/screen.h"
