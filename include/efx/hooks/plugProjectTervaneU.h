// What the effects ask of the game core (src/plugProjectTervaneU): the
// height of the map's ground, for the whistle ring's dots.
#pragma once

// The ground's height at (x, z) into *y; false (and *y untouched) while no
// map is loaded.
bool efx_ground_height(float x, float z, float* y);
