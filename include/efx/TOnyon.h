// The effects of the onions, the pod and the ship: the light column and
// glow of an onion, the pod's opening, spot and glitter, the ship's spot,
// pod and gas effects, and their one-shots (eating, sucking, laying a seed,
// puffs). The kept effects live as long as their object, which creates,
// fades and kills them as its states change; those on a joint follow the
// matrix the object gives them.
#pragma once

#include "Vector3.h"
#include "efx/TObject.h"
#include "efx/TSimple.h"
#include "efx/TSync.h"

namespace efx {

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

// The onion's glow and its active glow, by onion type (0-2); another type
// keeps the ids it holds.
class Container : public TForever {
public:
    static constexpr std::uint16_t kTypeEmitters[3] = {261, 262, 263};
    Container() : TForever(kTypeEmitters[0]) {}
    bool create(Arg* arg) override;
};
class ContainerAct : public TForever2 {
public:
    static constexpr std::uint16_t kTypeEmitters[3][2] = {{248, 249}, {250, 251}, {252, 253}};
    ContainerAct() : TForever2(kTypeEmitters[0]) {}
    bool create(Arg* arg) override;
};

// The pod's glitter and second opening on its "pot_ctr" joint, its first
// opening where it stands and its spot turned with it.
struct TPodKira : TChaseMtx {
    TPodKira() : TChaseMtx(nullptr, 384) {}
};
struct TPodOpenA : TForever {
    TPodOpenA() : TForever(385) {}
};
struct TPodOpenB : TChaseMtx {
    TPodOpenB() : TChaseMtx(nullptr, 386) {}
};
struct TPodSpot : TChasePosYRot2 {
    TPodSpot() : TChasePosYRot2(nullptr, nullptr, {387, 388}) {}
};

// The ship's gas at its "in1" and "out" joints, the pod's opening and its
// suction at "pmotion3" and "start1", and its spot at "start1".
struct TUfoGasIn : TChaseMtx {
    TUfoGasIn() : TChaseMtx(nullptr, 450) {}
};
struct TUfoGasOut : TChaseMtx {
    TUfoGasOut() : TChaseMtx(nullptr, 451) {}
};
struct TUfoPodOpenSuck : TChaseMtx {
    TUfoPodOpenSuck() : TChaseMtx(nullptr, 456) {}
};
struct TUfoPodOpen : TChaseMtx2 {
    TUfoPodOpen() : TChaseMtx2(nullptr, {454, 455}) {}
};
struct TUfoSpotact_ver01 : TChaseMtx2 {
    TUfoSpotact_ver01() : TChaseMtx2(nullptr, {458, 459}) {}
};
struct TUfoSpot : TChaseMtx2 {
    TUfoSpot() : TChaseMtx2(nullptr, {460, 461}) {}
};

// The kept effects an onion, the pod or the ship owns; each type starts
// only its own.
struct OnyonEffects {
    Container lightColumn;
    ContainerAct lightColumnAct;
    TPodOpenA podOpenA;
    TPodOpenB podOpenB;
    TPodSpot podSpot;
    TPodKira podKira;
    TUfoSpot ufoSpot;
    TUfoSpotact_ver01 ufoSpotAct;
    TUfoPodOpen ufoPodOpen;
    TUfoPodOpenSuck ufoPodOpenSuck;
    TUfoGasIn gasIn;
    TUfoGasOut gasOut;

    // Every particle effect ended at once (the object is going away).
    void killAll();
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
// The point of the "body_1" joint whose height above the onion the beam
// follows.
inline constexpr float kBeamBodyPointY = -49.804f;
// Once per onion per frame: with BRIMWATER_DEBUG_ONION the 1st, 201st,
// 401st... call per colour logs the onion's idle state; in VR (and without
// BRIMWATER_TEST_NO_BEAM_FOLLOW) the beam's height follows the body, from
// 85 to 115 percent.
void onyonBeamFollow(OnyonVrView& view, bool vrActive);

} // namespace efx
