// Fake of pc_port/bramlow_stubs/hooks/photo.h: no photo is ever being written.
#include "pc_port/bramlow_stubs/hooks/photo.h"

void bw_photo_wait_for_writers() {}
