// The pillarbox side strips belong to the overlays, which are not built yet:
// nothing is ever saved, so there is nothing to forget.
#include "pc_port/gx/hooks/present.h"

void pc_gx_forget_side_strips() {}
