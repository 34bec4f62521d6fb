// The software DSP's output level: the factor its mixer applies to the mixed
// signal before the conversion to 16 bits. The audio library's level setter
// writes it from any thread; the mixer reads it on the audio thread.
#pragma once

// Stores the level; negative values become 0. It is 1.2 until first set.
void pc_dsp_set_output_level(float level);
double pc_dsp_output_level();
