// What the viewports ask of the co-op unit (pc_port/coop).
#pragma once

// True while a VR back end runs and the monitor shows one full picture of
// both co-op players (both in play, or the unit's modes 1 and 3): a split
// that is still moving then gives both viewports the whole screen.
bool bw_coop_monitor_view();
