// Back to the Ship until the quirk driver carries it out: refused with "VR
// is off" in flat play, and every request refused.
#include "pc_port/quirks/back_to_ship.h"

#include "pc_port/vr/pcvr.h"

const char* bw_quirks_back_to_ship_refusal() { return bw_vr_active() ? nullptr : "VR is off"; }
bool bw_quirks_request_back_to_ship() { return false; }
