// What the system layer asks of the VR view (pc_port/vr_view): the wipes'
// headset fades, the hold while the headset is off and the movie player's
// music gain.
#pragma once

// True when screen fades are shown in the headset instead of on the flat
// picture; false without VR.
bool bw_view_headset_fades();
// True while a cutscene plays in the headset's immersive view (the cameras
// ask it too; one definition serves both).
bool bw_view_immersive_cutscene();
// True while the headset is off the head in play and the stage is held.
bool bw_view_headset_off_hold();
// The headset music gain (the music volume squared) while VR is on, else 1.
float bw_view_music_gain();
