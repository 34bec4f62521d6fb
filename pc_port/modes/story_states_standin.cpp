// The title's challenge start as the story's states ask it, until that
// service is built: the title never asks for a challenge start.
#include "Game/hooks/modes.h"

bool speedrun_take_challenge_start() { return false; }
