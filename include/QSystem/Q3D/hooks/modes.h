// What the 3D library's packets ask of the game modes (pc_port/modes), which
// defines this.
#pragma once

class Q3DModel;

// True, with an RGB colour, when `model` is a remembered captain model with a
// colour override.
bool captains_model_tint(const Q3DModel* model, float rgb[3]);
