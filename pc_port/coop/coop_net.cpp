// The friend link between two copies of the game. No link is ever opened yet,
// so leaving has nobody to say goodbye to.
#include "pc_port/bramlow_stubs/os_hooks.h"

void bw_coop_net_leave() {}
