// The King's drool: a drop that falls below the ground ends there in a
// ground splash, one below the water surface in a splash on the surface;
// a drop landing on ground under water makes both. The splashes are
// shared-emitter effects over position lists the drool keeps.
#pragma once

#include <cstdint>

#include "efx/Arg.h"
#include "efx/TOneEmitter.h"
#include "efx/TSync.h"

namespace efx {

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
