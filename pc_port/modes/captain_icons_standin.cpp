// The model table names no icon picture yet, so the HUD keeps a
// creature-model captain's face.
#include "Game/hooks/modes.h"

const char* captains_model_icon(int) { return nullptr; }
