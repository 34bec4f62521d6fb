// What the system layer asks of the VR view (pc_port/vr_view).
#pragma once

// The headset music gain (the music volume squared) while VR is on, else 1.
float bw_view_music_gain();
