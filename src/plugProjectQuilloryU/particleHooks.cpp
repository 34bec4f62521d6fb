// What the shapes ask of the particle manager. Apart from the manager, so
// that a program that reaches the manager does not take over the hook.
#include "ParticleMgr.h"
#include "SysShape/hooks/plugProjectQuilloryU.h"

ModelEffectDataRoot* particle_model_effect_root() { return particleMgr ? &particleMgr->dataRoot : nullptr; }
