// The HUD's one-shot 2D bursts of the treasure sensor and the spray panel,
// each started at a point of the screen: the pick-up sparkle, the floor's
// completion flash, the beat's ripple, and a refilled spray's sparkle.
#pragma once

#include "efx/efx2dBase.h"

namespace efx2d {

class T2DSensorGet : public TSimple3 {
public:
    T2DSensorGet() {
        mEffectIds[0] = 26;
        mEffectIds[1] = 27;
        mEffectIds[2] = 28;
    }
};

class T2DSensorComp : public TSimple2 {
public:
    T2DSensorComp() {
        mEffectIds[0] = 36;
        mEffectIds[1] = 37;
    }
};

class T2DSensorAct : public TSimple2 {
public:
    T2DSensorAct() {
        mEffectIds[0] = 24;
        mEffectIds[1] = 25;
    }
};

class T2DSprayset : public TSimple2 {
public:
    T2DSprayset() {
        mEffectIds[0] = 34;
        mEffectIds[1] = 35;
    }
};

} // namespace efx2d
