// The setting the section's draw passes ask for: the settings menu does not
// offer it yet, so it keeps its default.
#include "Game/hooks/settings.h"

int settings_get_shadows() { return 1; }
