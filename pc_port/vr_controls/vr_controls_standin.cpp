// VR controls are never in use yet: they add nothing to the pads and name no
// controls.
#include "pc_port/host/hooks/vr_controls.h"

bool bw_play_vr_on() { return false; }
void bw_play_fill_pad(pc_pad_status*) {}
bool bw_play_glyph_text(char, char*, size_t) { return false; }
