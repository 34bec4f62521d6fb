// The captain-health setting of the settings store: until the store keeps
// it, the standard 100 percent.
#include "Game/hooks/settings.h"

int settings_get_naviHealthPct() { return 100; }
