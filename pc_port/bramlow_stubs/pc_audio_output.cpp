#include "pc_port/bramlow_stubs/pc_audio_output.h"

// No output device is opened yet, so there is nothing to close.
void pc_audio_shutdown() {}
