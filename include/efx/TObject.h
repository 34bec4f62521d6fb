// The effects of the world's objects that their owners make: a treasure
// coming out of the ground, a plant's growth, a honey drop's landing, and
// the work items' effects (a rock's level glow, hits and dust, a gate's
// fall, a bridge's new stage, a geyser's spout, a down floor's puffs, a
// barrel's burst).
#pragma once

#include <cstdint>

#include "efx/TSimple.h"
#include "efx/TSync.h"

namespace efx {

// The emitter's global scale on all three axes and its particles' on both.
void scaleEmitter(QPABaseEmitter* emitter, float scale);

// A treasure coming out of the ground, small or large by its size (its
// carry radius): below 35 two emitters, from 35 on three, each scaled by
// size / 35. The effect keeps no emitter.
class TZudarurApS : public TSimple2 {
public:
    TZudarurApS() : TSimple2(298, 299) {}
    bool create(Arg* arg) override; // an ArgScale
};
class TZudarurApL : public TSimple3 {
public:
    TZudarurApL() : TSimple3(295, 296, 297) {}
    bool create(Arg* arg) override; // an ArgScale
};
class TZudarurAp : public TBase {
public:
    static constexpr float kLargeSize = 35.0f;
    bool create(Arg* arg) override; // an ArgScale of the size
    void forceKill() override {}
    void fade() override {}
};

// A berry plant's growth: reviving, at its point turned to its face; the
// first and the second stage, on the plant's matrix.
class TTsuyuGrow0 : public TSimple1 {
public:
    TTsuyuGrow0() : TSimple1(444) {}
    bool create(Arg* arg) override; // an ArgRotY
};
struct TTsuyuGrow1 : TSimpleMtx2 {
    TTsuyuGrow1() : TSimpleMtx2(445, 446) {}
};
struct TTsuyuGrow2 : TSimpleMtx2 {
    TTsuyuGrow2() : TSimpleMtx2(447, 448) {}
};

// A pellet or fruit sinking into water, at the surface, scaled by its
// size: each emitter by size / 35.
class TZudarurDive : public TSimple3 {
public:
    TZudarurDive() : TSimple3(633, 634, 635) {}
    bool create(Arg* arg) override; // an ArgScale of the size
};

// The glow of a pellet growing out of a plant's stem.
struct TTsuyuGrowon : TSimple1 {
    TTsuyuGrowon() : TSimple1(449) {}
};

// A honey drop's landing: yellow honey, the red and the dark purple spray.
struct THoneydownY : TSimple1 {
    THoneydownY() : TSimple1(181) {}
};
struct THoneydownR : TSimple1 {
    THoneydownR() : TSimple1(180) {}
};
struct THoneydownB : TSimple1 {
    THoneydownB() : TSimple1(179) {}
};

// A rock: the kept glow of its level (3 at level 0, 2 at 1, 1 at 2), the
// hit scaled by the rock's size, the dust of a level breaking away.
struct TKouhai1 : TForever2 {
    TKouhai1() : TForever2({199, 200}) {}
};
struct TKouhai2 : TForever2 {
    TKouhai2() : TForever2({201, 202}) {}
};
struct TKouhai3 : TForever2 {
    TKouhai3() : TForever2({203, 204}) {}
};
class TKouhaiDamage : public TSimple1 {
public:
    TKouhaiDamage() : TSimple1(205) {}
    // An ArgKouhai of size 0-2: scale 0.35, 0.6, 1 (larger sizes as 2).
    bool create(Arg* arg) override;
};
struct TKouhaiFuku : TSimple2 {
    TKouhaiFuku() : TSimple2(208, 209) {}
};

// A gate's segment falling, on the gate's model matrix: kind 0's and the
// others'.
struct TGate1Down : TSimpleMtx2 {
    TGate1Down() : TSimpleMtx2(120, 121) {}
};
struct TGate2Down : TSimpleMtx2 {
    TGate2Down() : TSimpleMtx2(124, 125) {}
};

// An electric gate's crackle: one emitter on the gate's joint, and a pair
// standing at the gate turned to its face.
class TEgateA : public TChaseMtx {
public:
    TEgateA() : TChaseMtx(nullptr, 70) {}
};
class TEgateBC : public TForever2 {
public:
    TEgateBC() : TForever2({71, 72}) {}
    bool create(Arg* arg) override; // an ArgRotY
};

// The swirl over a cave entrance or a hole: four kept emitters where it
// was made. The way sets their rates by an index 0-2 (near to far, say);
// with the switch on the third member makes nothing.
class WarpZone : public TForever4 {
public:
    enum class Switch : bool { Off = false, On = true };
    static constexpr int kRateIndices = 3;
    WarpZone() : TForever4({175, 176, 177, 178}) {}
    void setRate(int index, Switch onOff);
};

// A geyser's spout: three kept emitters standing where it opened.
struct TGeyserAct : TForever3 {
    TGeyserAct() : TForever3({127, 128, 129}) {}
};

// A down floor's puffs on its model matrix as it wobbles, sinks and rises,
// by kind (0, 1, and the paper bag 2), dry or in water.
struct TDownf1On : TSimpleMtx1 {
    TDownf1On() : TSimpleMtx1(55) {}
};
struct TDownf1Updown : TSimpleMtx1 {
    TDownf1Updown() : TSimpleMtx1(56) {}
};
struct TDownf1WOn : TSimpleMtx1 {
    TDownf1WOn() : TSimpleMtx1(57) {}
};
struct TDownf1WUpdown : TSimpleMtx1 {
    TDownf1WUpdown() : TSimpleMtx1(58) {}
};
struct TDownf2On : TSimpleMtx1 {
    TDownf2On() : TSimpleMtx1(59) {}
};
struct TDownf2Updown : TSimpleMtx1 {
    TDownf2Updown() : TSimpleMtx1(60) {}
};
struct TDownf2WOn : TSimpleMtx1 {
    TDownf2WOn() : TSimpleMtx1(61) {}
};
struct TDownf2WUpdown : TSimpleMtx1 {
    TDownf2WUpdown() : TSimpleMtx1(62) {}
};
struct TDownf3Updown : TSimpleMtx1 {
    TDownf3Updown() : TSimpleMtx1(64) {}
};
struct TDownf3WOn : TSimpleMtx1 {
    TDownf3WOn() : TSimpleMtx1(65) {}
};
struct TDownf3WUpdown : TSimpleMtx1 {
    TDownf3WUpdown() : TSimpleMtx1(66) {}
};
struct TPbagOn : TSimpleMtx2 {
    TPbagOn() : TSimpleMtx2(652, 653) {}
};
struct TPbagDown : TSimpleMtx3 {
    TPbagDown() : TSimpleMtx3(649, 650, 651) {}
};

// A barrel bursting, at its point.
struct TBarrelDead : TSimple3 {
    TBarrelDead() : TSimple3(5, 6, 7) {}
};

// A bridge's stage built, at the stage's point turned to the bridge's face.
struct TBridgeSet : TSimpleMtx1 {
    TBridgeSet() : TSimpleMtx1(17) {}
};

// A one-shot made on the matrix turned by `angle` about Y and standing at
// `at` (the matrix is the call's own; the emitters keep what it gave).
template <int N>
bool createTurnedAt(TSimpleMtxN<N>& effect, const Vector3f& at, float angle) {
    Matrix34f m;
    m.makeSRT(Vector3f(1.0f, 1.0f, 1.0f), Vector3f(0.0f, angle, 0.0f), at);
    effect.mMtx = &m;
    const bool made = effect.create(nullptr);
    effect.mMtx = nullptr;
    return made;
}

} // namespace efx
