#include "Game/hooks/modes.h"

// No speedrun runs, so nothing is ever asked of the story section.
bool speedrun_take_request(int) { return false; }
