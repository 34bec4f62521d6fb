// Until the VR view exists the listener always stays the camera's own.
#include "SysShape/hooks/vr_view.h"

bool bw_view_listener_override(Vector3f*, Matrix34f*) { return false; }
