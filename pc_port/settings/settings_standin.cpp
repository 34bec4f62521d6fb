// The least the host's retrace needs of the settings' parts not built yet:
// the crash-copy and notice lines draw nothing.
#include "Game/hooks/settings.h"
#include "pc_port/host/hooks/settings.h"

void overlay_crash_copy_frame() {}
void overlay_notice_frame() {}
