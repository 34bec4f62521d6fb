// Until the VR view exists no cutscene plays immersive.
#include "Game/hooks/vr_view.h"
#include "SysShape/hooks/vr_view.h"

bool bw_view_immersive_cutscene() { return false; }

// Nor is there a view of its own to give the section's camera.
bool bw_view_immersive_head_view(const float[3][4], float[3][4]) { return false; }
bool bw_view_immersive_lead_in_view(float[3][4]) { return false; }
bool bw_view_immersive_tail_view(float, float, float, float, float[3][4]) { return false; }
