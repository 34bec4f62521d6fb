// The creatures have no quirks to play yet, and nothing asks to go back to
// the ship.
#include "pc_port/vr/hooks/vr_quirks.h"

void bw_quirks_frame() {}
