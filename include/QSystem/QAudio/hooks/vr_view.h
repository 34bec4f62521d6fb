// What the audio library asks of the VR view (pc_port/vr_view): the
// headset's gain for the sounds of a track's tree, by which every channel's
// track volume is multiplied, and the headset music gain the stream output
// is multiplied by.
#pragma once

// 1 while VR is off; otherwise the gain of the tree the track belongs to.
float bw_view_sound_gain(const void* track);
// The music volume squared while VR is on, else 1. The system layer asks the
// same of the same provider (include/hooks/vr_view.h), whose fake answers
// both.
float bw_view_music_gain();
