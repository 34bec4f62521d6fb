// Stand-ins for the parts of the VR start that come later: no emulated
// headset (ZIBBET_VR=emulate plays flat and says so), no elevated Steam is
// ever found, no optics file and no driver note, no SteamVR Input (the
// controllers would be read raw) and no controller models to free.
#include "pc_port/vr/pcvr.h"

bool bw_vr_emulated_start() {
    bw_vr_message("the emulated headset is not part of this build yet; playing flat");
    return false;
}

unsigned long bw_vr_elevated_steam_pid() { return 0; }
void bw_vr_write_optics() {}
void bw_vr_note_headset_driver(const char*) {}
bool bw_vr_input_setup() { return false; }
void bw_vr_reset_controller_models() {}
