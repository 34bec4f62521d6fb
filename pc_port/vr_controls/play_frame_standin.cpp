// The VR play frame has no controls to read yet: no mode is stored.
#include "pc_port/vr/hooks/vr_controls.h"

void bw_play_frame() {}
