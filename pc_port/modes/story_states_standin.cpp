// The title's challenge start as the story's states ask it. No step of the
// speedrun mode or the title raises that request, so it is never pending: a
// Challenge-category run reaches the challenge mode through the speedrun
// settings screen instead.
#include "Game/hooks/modes.h"

bool speedrun_take_challenge_start() { return false; }
