// The movie audio's music gain, in a unit of its own so that a program may
// link its own answer beside the rest of the sound levels.
#include "hooks/vr_view.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_view/vr_sound.h"

float bw_view_music_gain() { return bw_vr_active() ? bw_view_music_level() : 1.0f; }
