// The pellets' one-shot effects: the fruits' fall (a berry eaten or rotten)
// and the treasure's appearance out of the ground. No particle library exists
// yet: each goes to the effect log, which the callers' tests read.
#pragma once

#include "Vector3.h"
#include "efx/TSimple.h"
#include "efx/TZbkEffect.h"

namespace efx {

// Two emitters each (99 and 100; 101 and 102): R for a fruit of colour 0,
// P for the others.
struct TFruitsDownP : TSimple1 {
    TFruitsDownP() : TSimple1("TFruitsDownP", 99) {}
};
struct TFruitsDownR : TSimple1 {
    TFruitsDownR() : TSimple1("TFruitsDownR", 101) {}
};

// A treasure coming out of the ground, scaled by its carry radius.
struct TZudarurAp {
    static bool create(const ArgScale& arg) {
        noteEffect("TZudarurAp", arg.position);
        effectLog().scale = arg.scale;
        return true;
    }
};

} // namespace efx
