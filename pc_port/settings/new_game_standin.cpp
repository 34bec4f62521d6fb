// The New Game screen (the rules and randomizer choices of a new run) until
// the overlay is built: opening it shows nothing, and it answers at once
// with a standard run, Hard not chosen.
#include "qil/hooks/settings.h"

namespace {
constexpr int kStandardRun = 1;
}

void overlay_new_game_open() {}
int overlay_new_game_result() { return kStandardRun; }
bool overlay_new_game_hard() { return false; }
