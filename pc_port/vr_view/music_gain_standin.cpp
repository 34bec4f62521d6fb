// Until the VR view exists VR is never on, so the music plays at its own level.
#include "hooks/vr_view.h"

float bw_view_music_gain() { return 1.0f; }
