// The tabletop view is never on: no headset view exists on this line yet.
#include "Game/hooks/vr_view.h"

bool bw_view_tabletop_on() { return false; }
