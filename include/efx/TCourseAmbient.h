// The courses' ambient effects: snow on the first course, blossom in the
// forest, autumn leaves on the last, each following a position (the active
// captain's). Until the particle library is built, an effect only keeps
// whether it was made and what it follows.
#pragma once

#include "Vector3.h"
#include "efx/TSync.h"

namespace efx {

// An effect that follows a position; without one it is made where it stands.
class TChasePos : public TSync {
public:
    TChasePos(const char* name, int effectId) : mName(name), mEffectId(effectId) {}
    bool create(Arg*) override {
        created = true;
        return true;
    }
    void forceKill() override { created = false; }
    void fade() override { created = false; }
    void setPosPtr(const Vector3f* position) { followed = position; }

    const char* mName;
    int mEffectId;
    const Vector3f* followed = nullptr;
    bool created = false;
};

struct TTutorialSnow : TChasePos {
    TTutorialSnow() : TChasePos("TTutorialSnow", 626) {}
};
struct TForestSakura : TChasePos {
    TForestSakura() : TChasePos("TForestSakura", 91) {}
};
struct TLastMomiji : TChasePos {
    TLastMomiji() : TChasePos("TLastMomiji", 636) {}
};

} // namespace efx
