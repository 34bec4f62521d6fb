// The helmet visor's state for the visor draw: filled once a present from
// the hour's sun, the frame's world and the play mode; the script's fog on
// the glass clears in 2 seconds. Main thread only.
#pragma once

// BRIMWATER_TEST_HELMET (else ZIBBET_VR_TEST_HELMET) when it is a number of
// 0 or more, else the settings' Helmet Strength (0 with the HUD hidden or the
// helmet off, at least 0.1 otherwise); at most 1.
float bw_render_helmet_strength();
// Fills the visor state (overlays.h) for this frame: `sunHead` is the unit
// sun direction in head space, the elevation in degrees.
void bw_render_update_visor(float dt, bool worldDrawn, const float sunHead[3], float sunElevationDegrees, bool inCave);
// The present's step: the sun of the hour turned into head space, then the
// update above with the cave of the stage.
void bw_render_update_visor_for_frame(float dt, bool worldDrawn);
// The fade and the fog back to their start; tests only.
void bw_render_visor_reset_for_tests();
