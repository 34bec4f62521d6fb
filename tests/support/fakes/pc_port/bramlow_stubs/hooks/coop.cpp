// Fake of pc_port/bramlow_stubs/hooks/coop.h: no friend link is ever open.
#include "pc_port/bramlow_stubs/hooks/coop.h"

void bw_coop_net_leave() {}
