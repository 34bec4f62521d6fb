#include "pc_port/bramlow_stubs/pc_thp.h"

void pc_thp_mix_into_output(int16_t*, uint32_t, int) {}
