// The effects of the onions, the pod and the ship: the light column and
// spot of an onion, the pod's opening, spot and glitter, the ship's spot,
// pod and gas effects, and their one-shots (eating, sucking, laying a seed,
// puffs). The one-shots make their emitters; no kept effect is made yet: a
// kept effect's start is written into the effect log under its class name,
// and it remembers whether it runs.
#pragma once

#include "Vector3.h"
#include "efx/TObject.h"
#include "efx/TSimple.h"

namespace efx {

// A kept effect of one or two emitters.
struct OnyonEffect {
    void set(const char* name_, int firstId, int secondId = -1) {
        name = name_;
        ids[0] = firstId;
        ids[1] = secondId;
    }
    // Once while it runs; a second start changes nothing.
    void create(const Vector3f& at);
    void fade();

    const char* name = nullptr;
    int ids[2] = {-1, -1};
    bool alive = false;
    int starts = 0;
    int fades = 0;
};

// The one-shots: an onion eating (two kinds), laying a seed and its two
// puffs; the pod's and the ship's eating and sucking. Those made on a joint
// start at the object's point, turned nowhere.
struct TOnyonEatAB : TSimpleMtx2 {
    TOnyonEatAB() : TSimpleMtx2(254, 255) {}
};
struct TOnyonEatC : TSimpleMtx1 {
    TOnyonEatC() : TSimpleMtx1(256) {}
};
struct TOnyonLay : TSimple2 {
    TOnyonLay() : TSimple2(257, 258) {}
};
struct TOnyonPuffKira : TSimple1 {
    TOnyonPuffKira() : TSimple1(259) {}
};
struct TOnyonPuffPuff : TSimpleMtx1 {
    TOnyonPuffPuff() : TSimpleMtx1(260) {}
};
struct TPodGepu : TSimple2 {
    TPodGepu() : TSimple2(382, 383) {}
};
struct TPodSuck : TSimple2 {
    TPodSuck() : TSimple2(389, 390) {}
};
struct TUfoPodGepu : TSimpleMtx2 {
    TUfoPodGepu() : TSimpleMtx2(452, 453) {}
};
struct TUfoPodSuck : TSimpleMtx1 {
    TUfoPodSuck() : TSimpleMtx1(457) {}
};

template <int N>
bool createAt(TSimpleN<N>& effect, const Vector3f& at) {
    Arg arg(at);
    return effect.create(&arg);
}
template <int N>
bool createAt(TSimpleMtxN<N>& effect, const Vector3f& at) {
    return createTurnedAt(effect, at, 0.0f);
}
// A one-shot of that class at a point.
template <class Effect>
void oneShotAt(const Vector3f& at) {
    Effect effect;
    createAt(effect, at);
}

// The kept effects an onion, the pod or the ship owns; each type sets only
// its own.
struct OnyonEffects {
    OnyonEffect lightColumn, lightColumnAct, spot;
    OnyonEffect podOpenA, podOpenB, podSpot, podKira;
    OnyonEffect ufoSpot, ufoSpotAct, ufoPodOpen, ufoPodOpenSuck, gasIn, gasOut;
};

// What the VR onion hook reads of an onion and may change: its colour, the
// body animation playing, the Zibbis stored, the height above the onion of
// the point (0, -49.804, 0) of its "body_1" joint (when it has the joint),
// and the spot's height scale.
struct OnyonVrView {
    int colour = 0;
    int animation = -1;
    int stored = 0;
    bool hasBodyJoint = false;
    float bodyHeight = 0.0f;
    float spotHeightScale = 1.0f;
};
// Once per onion per frame: with BRIMWATER_DEBUG_ONION every 200th call per
// colour logs the onion's idle state; in VR (and without
// BRIMWATER_TEST_NO_BEAM_FOLLOW) the spot's height follows the body.
void onyonVrHook(OnyonVrView& view, bool vrActive);

} // namespace efx
