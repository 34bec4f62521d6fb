// The least the host's retrace needs of the settings' parts not built yet:
// the crash-copy line draws nothing.
#include "Game/hooks/settings.h"
#include "pc_port/host/hooks/settings.h"

void overlay_crash_copy_frame() {}
