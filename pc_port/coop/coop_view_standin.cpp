// Until the VR co-op view exists the monitor never shows the one full
// picture of both players.
#include "hooks/coop.h"

bool bw_coop_monitor_view() { return false; }
