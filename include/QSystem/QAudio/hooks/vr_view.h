// What the audio library's tracks ask of the VR view (pc_port/vr_view): the
// headset's gain for the sounds of a track's tree, by which every channel's
// track volume is multiplied.
#pragma once

// 1 while VR is off; otherwise the gain of the tree the track belongs to.
float bw_view_sound_gain(const void* track);
