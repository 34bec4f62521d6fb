// The kept 2D effects of a cave floor's title letters, one per letter, each
// started where its letter first settles: the story caves' falling letters
// (three emitters), the challenge caves' waving letters (one) and the battle
// stages' clashing row (two). The letters put them in their group before
// they are created.
#pragma once

#include "efx/efx2dBase.h"

namespace efx2d {

class T2DCvnameCave : public TForever3 {
public:
    T2DCvnameCave() {
        mItems[0].mEffectID = 18;
        mItems[1].mEffectID = 19;
        mItems[2].mEffectID = 20;
    }
};

class T2DCvnameChal : public TForever {
public:
    T2DCvnameChal() : TForever(21) {}
};

class T2DCvnameVs : public TForever2 {
public:
    T2DCvnameVs() {
        mItems[0].mEffectID = 22;
        mItems[1].mEffectID = 23;
    }
};

} // namespace efx2d
