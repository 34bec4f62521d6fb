// The friend link between two copies of the game. No link is ever opened yet,
// so leaving has nobody to say goodbye to.
#include "pc_port/bramlow_stubs/hooks/coop.h"

void bw_coop_net_leave() {}
