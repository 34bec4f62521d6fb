// No audio library registers a DMA callback yet, and the pump only ever
// calls that callback; until then there is nothing to pump.
#include "pc_port/bramlow_stubs/pc_ai.h"

void pc_ai_pump() {}
