// Stand-ins for the controllers' part of the SteamVR frame step, which the
// controller input replaces: no hand is read (both stay as they are, not
// connected) and no controller model is loaded.
#include "pc_port/vr/vr_frame.h"

void bw_vr_read_controllers() {}
void bw_vr_load_controller_model(int /*hand*/) {}
