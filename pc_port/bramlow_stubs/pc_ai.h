// The audio interface's pump: the retrace wait calls it once per retrace to
// have the audio library's DMA callback prepare as much audio as the output
// needs.
#pragma once

void pc_ai_pump();
