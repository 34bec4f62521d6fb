// What the host asks of the VR controls (pc_port/vr_controls): whether VR play
// is on, the pads it fills and the names of its controls.
#pragma once

#include <cstddef>

#include "pc_port/host/pc_pad.h"

bool bw_play_vr_on();
void bw_play_fill_pad(pc_pad_status status[PC_PAD_CHANNELS]);
bool bw_play_glyph_text(char glyph, char* buffer, size_t size);
