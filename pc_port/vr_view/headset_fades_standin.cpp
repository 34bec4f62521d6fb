// Until the VR view exists fades are always drawn on the flat picture.
#include "hooks/vr_view.h"

bool bw_view_headset_fades() { return false; }
