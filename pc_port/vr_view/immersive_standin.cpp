// The views an immersive cutscene would lend the section's one shown camera
// (from the head at the scene camera, the lead-in, the tail at the captain's
// eyes): none yet, so the section keeps its own camera's view.
#include "Game/hooks/vr_view.h"

bool bw_view_immersive_head_view(const float[3][4], float[3][4]) { return false; }
bool bw_view_immersive_lead_in_view(float[3][4]) { return false; }
bool bw_view_immersive_tail_view(float, float, float, float, float[3][4]) { return false; }
