#include "pc_port/settings/hooks/coop.h"

// The menu's tests play alone.
bool bw_coop_two_players() { return false; }
