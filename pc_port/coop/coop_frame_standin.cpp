// No second player on the monitor and no friend link run per VR frame yet.
#include "pc_port/vr/hooks/coop.h"

void bw_coop_frame() {}
void bw_coop_net_frame() {}
