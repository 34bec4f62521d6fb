// What the model-effect data ask of the particle manager
// (src/plugProjectQuilloryU), which defines this.
#pragma once

class ModelEffectDataRoot;

// The root the effect kinds register under; null while no particle manager
// exists.
ModelEffectDataRoot* particle_model_effect_root();
