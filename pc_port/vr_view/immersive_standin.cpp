// Until the VR view exists no cutscene plays immersive.
#include "SysShape/hooks/vr_view.h"

bool bw_view_immersive_cutscene() { return false; }
