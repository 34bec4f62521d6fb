// What the viewports ask of the co-op unit (pc_port/coop).
#pragma once

// True while a VR back end runs and both captains are in play (a co-op
// story stage, or the two-player modes): the headset and the monitor each
// draw one full view, so a split that is still moving gives both viewports
// the whole screen.
bool bw_coop_full_screen_viewports();
