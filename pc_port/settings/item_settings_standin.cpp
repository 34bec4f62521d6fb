// The settings the sprouts and the section's draw passes ask for: the
// settings menu does not offer them yet, so each keeps its default.
#include "Game/hooks/settings.h"

bool settings_get_whistlePluck() { return false; }
int settings_get_shadows() { return 1; }
