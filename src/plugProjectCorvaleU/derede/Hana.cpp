// The Hana's body: hiding in the ground while it sleeps, the proximity that
// wakes it, surfacing with a burst that knocks back what stands near, the
// slam behind a missed bite, its three mouths and its shadow.
#include "Game/Fauna/Hana.h"

#include "Condition.h"
#include "Game/CameraMgr.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/RumbleMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "SysShape/Model.h"
#include "efx/TEnemyCatalogue.h"
#include "sysMath.h"

namespace Game::Hana {

namespace {

constexpr const char* kHanaMouths[Obj::kMouthCount] = {"kamu1", "kamu2", "kamu3"};
constexpr int kAsleepMotion = 4;
constexpr int kMissMotion = 8;
constexpr int kBackSlamShake = 3;
constexpr int kSlamShake = 28;
constexpr int kSlamRumble = 11;
constexpr int kBurstRumble = 10;
constexpr float kHiddenShadow = 0.1f;
constexpr float kShadowLift = 10.0f;
constexpr float kShadowQuakeDistance = 75.0f;
constexpr float kShadowDistance = 50.0f;
constexpr float kShadowSize = 25.0f;

const EnemyParmsBase::Parms& general(const Obj& o) { return o.enemyParms()->general; }

// A living Zibbi stuck to nothing.
class NotStuck final : public Condition<Zibbi> {
public:
    bool satisfy(Zibbi* zibbi) override { return zibbi->isAlive() && !zibbi->isStickTo(); }
};

} // namespace

void Obj::onInit(CreatureInitArg* arg) {
    DeredeBase::Obj::onInit(arg);
    jaw = DeredeBase::findJaw(*this, "kosi");
    onSleepStart();
    setupEffects();
}

void Obj::initMouthSlots() {
    mouthSlots.alloc(kMouthCount);
    for (int i = 0; i < kMouthCount; ++i) {
        mouthSlots.setup(i, model, kHanaMouths[i]);
        mouthSlots.getSlot(i)->radius = kMouthRadius;
    }
}

void Obj::getShadowParam(ShadowParam& out) {
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    if (getStateID() == DeredeBase::kSleep) {
        // In the ground: practically no shadow.
        out.position = position;
        out.height = kHiddenShadow;
        out.radius = kHiddenShadow;
        return;
    }
    const Matrix34f* waist = jaw ? reinterpret_cast<Matrix34f*>(jaw->getWorldMatrix()) : nullptr;
    out.position = waist ? Vector3f(waist->m[0][3], position.y, waist->m[2][3]) : position;
    out.position.y = position.y + kShadowLift;
    out.height = (physicsFlags & EarthquakeStun) ? kShadowQuakeDistance : kShadowDistance;
    out.radius = kShadowSize;
}

bool Obj::shouldWakeUp() {
    const float range = general(*this).privateRadius.value;
    return EnemyFunc::isThereNavi(this, range) || EnemyFunc::isThereZibbi(this, range);
}

void Obj::throwOffClinging() {
    const EnemyParmsBase::Parms& p = general(*this);
    EnemyFunc::flickStickZibbi(this, p.shakeRate.value, p.shakeForce.value, p.shakeDamage.value, kNoFacing);
}

void Obj::flickAround() {
    throwOffClinging();
    const EnemyParmsBase::Parms& p = general(*this);
    EnemyFunc::flickNearbyZibbi(this, p.shakeRange.value, p.shakeForce.value, p.shakeDamage.value, kNoFacing);
    EnemyFunc::flickNearbyNavi(this, p.shakeRange.value, p.shakeForce.value, p.shakeDamage.value, kNoFacing);
}

int Obj::swallowTargets() {
    NotStuck free;
    return EnemyFunc::swallowZibbi(this, &free);
}

// Sinking into the ground: whatever clings is thrown off, and it can be
// neither hit, touched nor moved until it surfaces.
void Obj::onSleepStart() {
    throwOffClinging();
    hidden = true;
    statusFlags |= NoInterrupt;
    constraintOn();
    // Held by the constraint, not by the sleep's hold-still.
    releaseHoldStill();
    statusFlags |= Invincible;
    setCollisionActive(false);
}

void Obj::onSleepEnd() {
    statusFlags &= ~uint32_t(StoneDeferred | NoInterrupt);
    hidden = false;
    constraintOff();
    statusFlags &= ~uint32_t(Invincible);
    setCollisionActive(true);
}

void Obj::createDownEffect() {
    throwOffClinging();
    playMissEffect();
    CameraMgr::startVibration(kSlamShake, position, CameraMgr::kBoth);
    RumbleMgr::startRumbleAt(kSlamRumble, position, RumbleMgr::kBothPlayers);
}

// On the lip joint; a model without it has the slam where the Hana stands,
// unturned.
void Obj::playMissEffect() {
    Matrix34f standing;
    const Matrix34f* lip = jointMatrix("kuti2");
    if (!lip) {
        standing.makeT(position);
        lip = &standing;
    }
    efx::THanaMiss miss(lip);
    miss.create(nullptr);
}

void Obj::slamBehind() {
    const Vector3f at(position.x - kBackSlamDistance * tableSin(faceDir), position.y,
                      position.z - kBackSlamDistance * tableCos(faceDir));
    CameraMgr::startVibration(kBackSlamShake, at, CameraMgr::kBoth);
    RumbleMgr::startRumbleAt(kSlamRumble, at, RumbleMgr::kBothPlayers);
    createBounceEffect(at, 1.0f);
}

void Obj::burstOut() {
    setCollisionActive(true);
    const EnemyParmsBase::Parms& p = general(*this);
    EnemyFunc::flickNearbyZibbi(this, p.privateRadius.value, p.shakeForce.value, p.shakeDamage.value, kNoFacing);
    EnemyFunc::flickNearbyNavi(this, p.privateRadius.value, p.shakeForce.value, p.shakeDamage.value, kNoFacing);
    RumbleMgr::startRumbleAt(kBurstRumble, position, RumbleMgr::kBothPlayers);
    createBounceEffect(position, 1.0f);
}

void Obj::onExtraKeyEvent() {
    const int motion = getCurrAnimIndex();
    if (motion == kMissMotion)
        slamBehind();
    else if (motion == kAsleepMotion)
        burstOut();
}

} // namespace Game::Hana
