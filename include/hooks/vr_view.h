// What the wipes ask of the VR view (pc_port/vr_view).
#pragma once

// True when screen fades are shown in the headset instead of on the flat
// picture; false without VR.
bool bw_view_headset_fades();
// True while a cutscene plays in the headset's immersive view (the cameras
// ask it too; one definition serves both).
bool bw_view_immersive_cutscene();
