// Fake of include/hooks/frontend.h: scriptable front-end managers. Each
// manager's answers are fields the test sets between frames; the calls the
// sections make are logged ("title_open_menu 0 5", ...).
#pragma once

#include "tests/support/fakes/fixed_log.h"

namespace zbtest::fake::sysVTU {

struct Frontend {
    // Progressive-scan prompt.
    bool progreFinished = true;
    bool progreYes = true;
    bool progreDecided = false;
    int progreState = -1;
    // Title manager.
    bool titleClosed = false;
    int titleScreenState = -1;
    int titleMenuRow = -1;
    int titleSelected = -1;
    bool titleMusicStop = false;
    int season = -2;
    // Options and extras.
    bool optionFinished = false;
    bool optionMusicStop = false;
    bool omakeFinished = false;
    bool omakeMusicStop = false;
    bool omakeMovie = false;
    int omakeSelection = 0;
    int titleUpdates = 0;
    FixedLog log;
};
Frontend& frontend();

} // namespace zbtest::fake::sysVTU
