// The bosses' effects beyond their ids: the King's rises and flops turned
// to his facing at his size, the DangoMushi's crash turned along its roll,
// the Houdai's debris stretched between two points and its shell shot
// along its direction; and the King's drool.
//
// The King's drool: a drop that falls below the ground ends there in a
// ground splash, one below the water surface in a splash on the surface;
// a drop landing on ground under water makes both. The splashes are
// shared-emitter effects over position lists the drool keeps.
#pragma once

#include <cstdint>

#include "efx/Arg.h"
#include "efx/TCatalogue.h"
#include "efx/TEnemyCatalogue.h"
#include "efx/TOneEmitter.h"
#include "efx/TSimple.h"
#include "efx/TSync.h"

namespace efx {

// One-shots turned about Y by an `ArgRotYScale`'s angle at its point, at
// its scale; `kLine` is the check's line as the crash reports name it.
template <int N, int kLine>
class TTurnedScaled : public TSimpleN<N> {
public:
    bool create(Arg* arg) override;
};
extern template class TTurnedScaled<3, 204>;
extern template class TTurnedScaled<5, 227>;
extern template class TTurnedScaled<2, 181>;

// The King rising from sand or water, and flopping on sand.
struct TKchApSand : TTurnedScaled<3, 204> {
    TKchApSand() { this->mEffectIds[0] = 526, mEffectIds[1] = 527, mEffectIds[2] = 528; }
};
struct TKchApWat : TTurnedScaled<5, 227> {
    TKchApWat() {
        const std::uint16_t ids[5] = {529, 530, 531, 532, 533};
        for (int i = 0; i < 5; ++i) mEffectIds[i] = ids[i];
    }
};
struct TKchFlickSand : TTurnedScaled<2, 181> {
    TKchFlickSand() { mEffectIds[0] = 552, mEffectIds[1] = 553; }
};

// The DangoMushi crashing into a wall: both emitters face along the roll's
// direction (an `ArgDir`), upright.
struct TDangoCrash : TSimple2 {
    TDangoCrash() : TSimple2(675, 676) {}
    bool create(Arg* arg) override;
};

// The Houdai's debris flying from A to B (an `ArgPosPos`): standing between
// them, its Z axis along A to B, stretched by the distance over 100.
template <int N, int kLine>
class TStretchedDebris : public TSimpleN<N> {
public:
    bool create(Arg* arg) override;
};
extern template class TStretchedDebris<1, 484>;
extern template class TStretchedDebris<2, 512>;
extern template class TStretchedDebris<1, 132>;
struct THdamaDeadHahen1 : TStretchedDebris<1, 484> {
    THdamaDeadHahen1() { mEffectIds[0] = 509; }
};
struct THdamaDeadHahen2 : TStretchedDebris<2, 512> {
    THdamaDeadHahen2() { mEffectIds[0] = 510, mEffectIds[1] = 511; }
};

// BigTreasure's leg blowing off, stretched along the leg.
struct TOootaBombLeg : TStretchedDebris<1, 132> {
    TOootaBombLeg() { mEffectIds[0] = 610; }
};

// The King hit and sinking down, at his size (an `ArgScale`).
struct TKchDamage : TScaledShot<TSimpleMtx4, EfxUnit::EnemyBoss, 296> {
    explicit TKchDamage(const Matrix34f* mtx = nullptr) : TScaledShot(538, 539, 540, 541, mtx) {}
};
struct TKchDownsmoke : TScaledShot<TSimple1, EfxUnit::EnemyBoss, 323> {
    TKchDownsmoke() : TScaledShot(551) {}
};
// The UmiMushi's flick, bite and melting, at its size.
struct TUmiFlick : TScaledShot<TSimple3, EfxUnit::Enemy, 80> {
    TUmiFlick() : TScaledShot(475, 476, 477) {}
};
struct TUmiAttack : TScaledShot<TSimpleMtx1, EfxUnit::Enemy, 97> {
    explicit TUmiAttack(const Matrix34f* mtx = nullptr) : TScaledShot(467, mtx) {}
};
struct TUmiDeadmelt : TScaledShot<TSimple1, EfxUnit::Enemy, 134> {
    TUmiDeadmelt() : TScaledShot(469) {}
};

// BigTreasure's fire breath on its mouth joint, at its size (an `ArgScale`;
// the argument must be given).
struct TOootaFire : TChaseMtx6 {
    explicit TOootaFire(const Matrix34f* mtx = nullptr) : TChaseMtx6(mtx, {268, 269, 270, 271, 599, 272}) {}
    bool create(Arg* arg) override;
};

// The DangoMushi turning, turned about Y by an `ArgRotY`'s angle.
struct TDangoTurn : TSimple2 {
    TDangoTurn() : TSimple2(683, 684) {}
    bool create(Arg* arg) override;
};

// The Houdai's shot landing in water, upright along the ground's normal (an
// `ArgDir`), with its shot's flash.
struct THdamaHit2W : TSimple3 {
    THdamaHit2W() : TSimple3(145, 146, 147) {}
    bool create(Arg* arg) override;
};
// The Houdai's aiming sight, standing on the point its shot would hit.
struct THdamaSight : TForever {
    THdamaSight() : TForever(159) {}
    void setPosNormal(const Vector3f& at, const Vector3f& normal);
};

// The water wraith melting away, in the colour it was given (an
// `ArgPrmColor`).
struct TKageDead2 : TSimple1 {
    TKageDead2() : TSimple1(664) {}
    bool create(Arg* arg) override;
};

// The Houdai's shell in flight, following it; its emitter's direction is
// the shot's (an `ArgDir`, as given).
struct THdamaShell : TChasePos {
    explicit THdamaShell(const Vector3f* at = nullptr) : TChasePos(at, 155) {}
    bool create(Arg* arg) override;
};

constexpr std::int32_t kSplashCapacity = 10;

struct TKchYodareHitGr : TOneEmitterSimple {
    explicit TKchYodareHitGr(Vector3f* positions) : TOneEmitterSimple(556, positions, kSplashCapacity) {}
};
struct TKchYodareHitWat : TOneEmitterSimple {
    explicit TKchYodareHitWat(Vector3f* positions) : TOneEmitterSimple(557, positions, kSplashCapacity) {}
};

// Looks at every drop on every tick. The water surface starts at -1000,
// below any ground, so that no drop splashes on water.
class TParticleCallBack_KchYodare : public QPAParticleCallBack {
public:
    static constexpr float kNoWater = -1000.0f;
    TParticleCallBack_KchYodare() : mHitGr(mGroundAt), mHitWat(mWaterAt) {}
    TParticleCallBack_KchYodare(const TParticleCallBack_KchYodare&) = delete;
    TParticleCallBack_KchYodare& operator=(const TParticleCallBack_KchYodare&) = delete;
    void execute(QPABaseEmitter* emitter, QPABaseParticle* particle) override;

    Vector3f mGroundAt[kSplashCapacity];
    Vector3f mWaterAt[kSplashCapacity];
    TKchYodareHitGr mHitGr;
    TKchYodareHitWat mHitWat;
    float mWaterHeight = kNoWater;
};

// A drool on a matrix of the King (his mouth, his tongue).
class TKchYodareBaseChaseMtx : public TChaseMtx {
public:
    TKchYodareBaseChaseMtx(const Matrix34f* mtx, std::uint16_t id) : TChaseMtx(mtx, id) {}
    // Takes an `ArgKchYodare` (the water surface's height); makes both
    // splashes' kept emitters and the drool's, which gets the callback.
    // True always.
    bool create(Arg* arg) override;
    // The drool's kill or fade, then each splash's.
    void forceKill() override;
    void fade() override;
    // The drool's hidden bit, and both splashes' no-draw bit.
    void hide() override;
    void show() override;
    void setParticleScale(float scale);

    TParticleCallBack_KchYodare mCallBack;
};

struct TKchYodare : TKchYodareBaseChaseMtx {
    explicit TKchYodare(const Matrix34f* mtx = nullptr) : TKchYodareBaseChaseMtx(mtx, 555) {}
};
struct TKchAttackYodare : TKchYodareBaseChaseMtx {
    explicit TKchAttackYodare(const Matrix34f* mtx = nullptr) : TKchYodareBaseChaseMtx(mtx, 534) {}
};
struct TKchDeadYodare : TKchYodareBaseChaseMtx {
    explicit TKchDeadYodare(const Matrix34f* mtx = nullptr) : TKchYodareBaseChaseMtx(mtx, 544) {}
};

} // namespace efx
