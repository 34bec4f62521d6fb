// How an enemy moves: its velocity steers towards the target under gravity,
// the map and the platforms trace its collision sphere, it lands, meets
// walls, enters and leaves water, and two guards report and repair numeric
// faults.
#include <cmath>
#include <cstdio>

#include "CollInfo.h"
#include "Game/Zibbi/AIConstants.h"
#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyDrops.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Map/MapMgr.h"
#include "Game/Map/PlatMgr.h"
#include "Game/Map/seaMgr.h"
#include "efx/TEnemy.h"
#include "Sys/Sphere.h"
#include "Game/Enemies/EnemyLifeCycle.h"

namespace Game {

namespace {

// Beyond this a component is taken for a runaway value.
constexpr float kNumberLimit = 1000000.0f;
// Both caps count lines for all enemies together, so one broken enemy cannot flood the log but can
// use up the lines of the others.
constexpr int kVelocityLines = 20;
constexpr int kNumberLines = 30;
// The two fixed limits of the trace request: walls and floors.
constexpr float kWallLimit = 0.70710677f;
constexpr float kFloorLimit = 0.6f;
// The kill of an enemy fallen out of the world: no death effect, no carcass
// and no statistics.
constexpr int kFallOutKillFlags = 0x70000000;

struct Diagnostics {
    int velocityLines = 0;
    int numberLines = 0;
};
Diagnostics g_diag;

// Within the limit; a NaN or an infinity fails the comparison too. Every
// enemy asks this several times a frame, so it is one comparison per component.
inline bool isGood(float v) { return std::fabs(v) <= kNumberLimit; }
inline bool isGood(const Vector3f& v) { return isGood(v.x) && isGood(v.y) && isGood(v.z); }

// Without parameters the radius is 0 and the collision sphere shrinks to a point.
float mapRadius(EnemyBase& enemy) {
    EnemyParmsBase* p = enemy.enemyParms();
    return p ? p->general.mapCollRadius.value : 0.0f;
}

// The time constant that the velocity steps divide by, so the parameter must not be zero.
float accelTime(EnemyBase& enemy) {
    EnemyParmsBase* p = enemy.enemyParms();
    return p ? p->property.accel.value : 0.1f;
}

float wallReflection(EnemyBase& enemy) {
    EnemyParmsBase* p = enemy.enemyParms();
    return p ? p->property.wallReflection.value : 0.0f;
}

// An enemy in either state falls under triple gravity, does not bounce off walls and is not kept
// in place by HoldStill.
bool fallsHard(const EnemyBase& enemy) {
    return (enemy.physicsFlags & (EnemyBase::EarthquakeStun | EnemyBase::FallImpact)) != 0;
}

float seaLevel(EnemyBase& enemy, float otherwise) { return enemy.waterBox ? enemy.waterBox->getSeaLevel() : otherwise; }

// The pushed velocity loses the push's length, keeping its direction.
void removePush(Vector3f& velocity, const Vector3f& push) {
    if (push.x == 0.0f && push.y == 0.0f && push.z == 0.0f) return;
    const float traced = velocity.length();
    const float pushed = push.length();
    if (traced == 0.0f) return;
    // A traced length of 5 with a push of 3 keeps 2, a factor of 0.4. When the trace left no more
    // than the push's length, the factor is 1 and the velocity stays as it is.
    const float kept = (pushed > 0.0f && traced > pushed) ? traced - pushed : traced;
    velocity = velocity * (kept / traced);
}

} // namespace

void resetEnemyDiagnosticsForTest() { g_diag = Diagnostics(); }

// --- velocity steps ------------------------------------------------------------------

void EnemyBase::updateVelocity(float dt) {
    // The share of the gap to the target closed in this step. With the fallback time of 0.1 and a
    // dt of 1/30 it is a third: from 0 towards 90 the speed goes to 30, then 50. It is a fraction
    // only while dt is shorter than the time constant.
    const float k = dt / accelTime(*this);
    velocity.x += (targetVelocity.x - velocity.x) * k;
    velocity.z += (targetVelocity.z - velocity.z) * k;
    // Height is not steered towards the target; gravity alone changes it here.
    const float g = aiGravity() * dt;
    velocity.y -= fallsHard(*this) ? 3.0f * g : g;
}

// Steers all three axes and applies no gravity, so the target velocity also decides whether the
// enemy rises or sinks.
void EnemyBase::updateVelocityUnderground(float dt) {
    const float k = dt / accelTime(*this);
    velocity += (targetVelocity - velocity) * k;
}

void EnemyBase::updateVelocityStuck(float dt) { updateVelocityUnderground(dt); }

// --- the frame's simulation ---------------------------------------------------------

void EnemyBase::livingSimulation(float dt) {
    // A hard fall overrides HoldStill, so a stunned or falling enemy still comes down. Constrained
    // is tested apart from this and is not overridden.
    const bool holds = (statusFlags & HoldStill) && !fallsHard(*this);
    if ((statusFlags & Constrained) || holds) {
        if (isViewCalcNeeded()) simulateConstrained(dt);
    } else if (isViewCalcNeeded()) {
        moveAndTrace(dt);
        updateWater();
    }
    // Checked even when the movement above was skipped. The Alive test keeps an enemy that is
    // already dead from being killed again, which the manager answers with a panic.
    if (checkFallOutOfWorld(false) == kOutOfWorld && (statusFlags & Alive)) recoverFallOut();
}

void EnemyBase::moveAndTrace(float dt) {
    checkVelocity("enter", dt);
    // A stuck enemy goes where its velocity takes it with no map or platform trace, and any push
    // waiting in acceleration is thrown away.
    if (isStickTo()) {
        acceleration = Vector3f(0.0f, 0.0f, 0.0f);
        updateVelocityStuck(dt);
        // Whole, not scaled by the frame time: the stuck step is a nudge.
        position += velocity;
        updateStick();
        takeBoundsFromCollision();
        updateCell();
        return;
    }
    if (statusFlags & Underground) {
        updateVelocityUnderground(dt);
        statusFlags &= ~uint32_t(Airborne);
    } else {
        updateVelocity(dt);
        checkVelocity("ground", dt);
    }

    collisionOffset = getCollisionOffset();
    const float r = mapRadius(*this);
    // The centre is raised by the radius so that the sphere's bottom rests at position plus
    // offset. With no offset, a position at height 10 and a radius of 5 give a centre at 15; if
    // the trace moves it to 12, the position becomes 7. The end of this method must subtract the
    // same offset and radius.
    Sys::Sphere sphere(position + collisionOffset + Vector3f(0.0f, r, 0.0f), r);
    // A push acts only sideways; its vertical part is dropped before it is added to the velocity.
    acceleration.y = 0.0f;
    // The trace works on the velocity in place: the push is added for this
    // step and taken off again below.
    velocity += acceleration;
    MoveInfo info;
    info.sphere = &sphere;
    info.velocity = &velocity;
    info.bounceFactor = fallsHard(*this) ? 0.0f : wallReflection(*this);
    info.wallLimit = kWallLimit;
    info.floorLimit = kFloorLimit;
    info.creature = this;

    if (mapMgr) mapMgr->traceMove(info, dt);
    checkVelocity("mapTrace", dt);
    // Has to come before acceleration is cleared, as that still holds the push to take off.
    removePush(velocity, acceleration);
    acceleration = Vector3f(0.0f, 0.0f, 0.0f);

    Sys::Triangle* floorBefore = floorTriangle;
    // Landing is the change from no floor to a floor, so standing on one does not call onLand
    // every frame. The member is stored only afterwards, so during onLand floorTriangle is still
    // null.
    if (!floorBefore && info.floorTriangle) onLand(info.floorTriangle);
    floorTriangle = info.floorTriangle;
    if (!wallTriangle && info.wallTriangle) wallCallback(info);
    wallTriangle = info.wallTriangle;

    if ((statusFlags & PlatformTrace) && platMgr) {
        // The map's hits are already stored, so the request is emptied to tell what the platforms
        // add. A map floor or wall found this frame takes precedence over a platform's.
        info.floorTriangle = nullptr;
        info.wallTriangle = nullptr;
        platMgr->traceMove(info, dt);
        checkVelocity("platTrace", dt);
        if (!floorTriangle && info.floorTriangle) {
            onLand(info.floorTriangle);
            floorTriangle = info.floorTriangle;
        }
        if (!wallTriangle && info.wallTriangle) wallTriangle = info.wallTriangle;
    }

    // A trace that lost the centre stops the enemy where it stands.
    if (std::isnan(sphere.center.x) || std::isnan(sphere.center.y) || std::isnan(sphere.center.z))
        velocity = Vector3f(0.0f, 0.0f, 0.0f);
    else
        position = sphere.center - collisionOffset - Vector3f(0.0f, r, 0.0f);
    takeBoundsFromCollision();
}

// With Constrained set, only the bounds and water are kept up to date. An enemy merely holding
// still moves when it is pushed sideways, and then keeps being traced while Airborne until it has
// a floor.
void EnemyBase::simulateConstrained(float dt) {
    if (!(statusFlags & Constrained)) {
        if (acceleration.x != 0.0f || acceleration.z != 0.0f) {
            statusFlags |= Airborne;
            moveAndTrace(dt);
        } else if (floorTriangle) {
            statusFlags &= ~uint32_t(Airborne);
        } else if (statusFlags & Airborne) {
            moveAndTrace(dt);
        }
    }
    takeBoundsFromCollision();
    // The qualified call runs this class's version even if a species overrides it.
    EnemyBase::updateWater();
}

// --- landing -----------------------------------------------------------------------------

void EnemyBase::takeHardHit() {
    if (!(statusFlags & Invincible)) {
        // The hit adds no damage of its own, but the enemy is still marked Damaged. An invincible
        // enemy skips this block and gets just the HardHit mark.
        frameDamage += 0.0f;
        if (statusFlags & CountShakeHits) shakeHitCount += 1.0f;
        statusFlags |= Damaged;
    }
    statusFlags |= HardHit;
}

void EnemyBase::finishFallImpact(bool snapToGround) {
    // Both onLand and collisionCallback can end the fall. The flag is cleared below, so whichever
    // comes second does nothing.
    if (!(physicsFlags & FallImpact)) return;
    takeHardHit();
    Vector3f at = boundingSphere.center;
    // A landing puts the effect on the ground under the enemy; a collision in mid-air leaves it at
    // the centre of the bounding sphere.
    if (snapToGround && mapMgr) at.y = mapMgr->getMinY(at);
    createBounceEffect(at, getDownSmokeScale());
    physicsFlags &= ~uint32_t(FallImpact);
    velocity = Vector3f(0.0f, 0.0f, 0.0f);
}

void EnemyBase::onLand(Sys::Triangle* floor) {
    // Runs before the flags change, so the callback can still see that the enemy was airborne or
    // in a fall impact. The state machine is told last, once flags, velocity and mass are settled.
    bounceCallback(floor);
    statusFlags &= ~uint32_t(Airborne);
    finishFallImpact(true);
    mass = defaultMass;
    physicsFlags &= ~uint32_t(MassSuspended);
    stateMachine->onLand(this, floor);
}

void EnemyBase::collisionCallback(CollEvent& event) {
    if (physicsFlags & FallImpact) finishFallImpact(false);
    setCollisionEvent(event);
}

// --- effects of landing and water -----------------------------------------------------

void EnemyBase::createDownSmokeEffect(const Vector3f& at, float effectScale) {
    efx::Arg place(at);
    efx::TEnemyDownSmoke(effectScale).create(&place);
    if (soundObj) soundObj->startLandingSound(false, effectScale);
}

void EnemyBase::createDropEffect(const Vector3f& at, float effectScale) {
    // The splash sits on the water surface above or below the given point; with no water box it
    // stays at the point's own height.
    const Vector3f surface(at.x, seaLevel(*this, at.y), at.z);
    efx::ArgScale splash(surface, effectScale);
    efx::TEnemyDownWat().create(&splash);
    if (soundObj) soundObj->startLandingSound(true, effectScale);
}

void EnemyBase::createBounceEffect(const Vector3f& at, float effectScale) {
    // Written as a negated comparison so that a NaN scale is turned away along with zero and
    // negative ones.
    if (!(effectScale > 0.0f)) return;
    if (waterBox)
        createDropEffect(at, effectScale);
    else
        createDownSmokeEffect(at, effectScale);
}

void EnemyBase::inWaterCallback(WaterBox*) {
    const float s = getDownSmokeScale();
    if (s > 0.0f) createDropEffect(position, s);
}

void EnemyBase::outWaterCallback() {
    const float s = getDownSmokeScale();
    if (s > 0.0f) createDropEffect(position, s);
}

void EnemyBase::updateWater() {
    Sys::Sphere sphere(position + collisionOffset, mapRadius(*this));
    if (waterBox) {
        if (!waterBox->inWater(sphere)) {
            // Passing straight from one water box into another only swaps the pointer: no splash,
            // and the water effect carries on.
            WaterBox* other = mapMgr ? mapMgr->findWater(sphere) : nullptr;
            if (other) {
                waterBox = other;
            } else {
                // Called while waterBox is still set, because the splash takes its height from
                // that box. For the same reason the entry below stores the box before its
                // callback.
                outWaterCallback();
                waterBox = nullptr;
                finishWaterEffect();
            }
        }
        updateEffects();
        return;
    }
    WaterBox* box = mapMgr ? mapMgr->findWater(sphere) : nullptr;
    if (!box) return;
    waterBox = box;
    inWaterCallback(box);
    startWaterEffect();
}

// --- guards ---------------------------------------------------------------------------------

namespace {

// The reports are out of line: the guards run several times an enemy a
// frame and almost never report.
[[gnu::noinline]] void reportVelocity(EnemyBase& e, const char* stage, float dt) {
    if (g_diag.velocityLines >= kVelocityLines) return;
    ++g_diag.velocityLines;
    const Vector3f& velocity = e.velocity;
    const Vector3f& acceleration = e.acceleration;
    const Vector3f& targetVelocity = e.targetVelocity;
    std::fprintf(stderr,
                 "[VEL] Enemy %s stage=%s vel=(%g,%g,%g) accel=(%g,%g,%g) target=(%g,%g,%g) frameRate=%g dt=%g "
                 "mass=%g\n",
                 e.getCreatureName(), stage, double(velocity.x), double(velocity.y), double(velocity.z),
                 double(acceleration.x), double(acceleration.y), double(acceleration.z), double(targetVelocity.x),
                 double(targetVelocity.y), double(targetVelocity.z), double(dt), double(Creature::frameTime()),
                 double(e.mass));
    std::fflush(stderr);
}

} // namespace

// Only reports; the velocity is left as it is, and the stage name tells which step spoiled it. The
// repair is made by checkNumbers.
void EnemyBase::checkVelocity(const char* stage, float dt) {
    if (!isGood(velocity)) [[unlikely]]
        reportVelocity(*this, stage, dt);
}

void EnemyBase::checkNumbers() {
    const bool good = isGood(scale) && isGood(targetVelocity) && isGood(acceleration) && isGood(position) &&
                      isGood(velocity) && isGood(rotation) && !std::isnan(scaleFactor) && !std::isnan(faceDir);
    if (good) [[likely]] {
        // Saved only when every value passed, so repairNumbers never falls back on a snapshot that
        // is partly bad.
        lastGoodFaceDir = faceDir;
        lastGoodScale = scale;
        lastGoodScaleFactor = scaleFactor;
        lastGoodPosition = position;
        lastGoodValid = 1;
        return;
    }
    repairNumbers();
}

void EnemyBase::repairNumbers() {
    // The cap limits the printing alone; the repair below is made every time.
    if (g_diag.numberLines < kNumberLines) {
        ++g_diag.numberLines;
        std::fprintf(stderr,
                     "[NAN] Enemy %s pos=(%f,%f,%f) vel=(%f,%f,%f) rot=(%f,%f,%f) face=%f scale=(%f,%f,%f)x%f "
                     "health=%f stuckZibbet=%d\n",
                     getCreatureName(), double(position.x), double(position.y), double(position.z), double(velocity.x),
                     double(velocity.y), double(velocity.z), double(rotation.x), double(rotation.y), double(rotation.z),
                     double(faceDir), double(scale.x), double(scale.y), double(scale.z), double(scaleFactor),
                     double(life), int(stuckZibbiCount));
        std::fflush(stderr);
    }
    targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    acceleration = Vector3f(0.0f, 0.0f, 0.0f);
    velocity = Vector3f(0.0f, 0.0f, 0.0f);
    // The facing is mended first because the rotation on the next line is rebuilt from it.
    if (std::isnan(faceDir)) faceDir = lastGoodValid ? lastGoodFaceDir : 0.0f;
    if (!isGood(rotation)) rotation = Vector3f(0.0f, faceDir, 0.0f);
    // An enemy that has never had a good frame has nothing to go back to, so its scale and
    // position stay as they are.
    if (!lastGoodValid) return;
    if (!isGood(scale)) scale = lastGoodScale;
    if (std::isnan(scaleFactor)) scaleFactor = lastGoodScaleFactor;
    // The position goes back to the last good one whichever value failed, so a bad velocity alone
    // also undoes this frame's movement.
    onSetPosition(lastGoodPosition);
}

void EnemyBase::recoverFallOut() {
    std::printf("[PC Port] Enemy fell out of the map: type=%d pos=(%.1f %.1f %.1f)\n", getEnemyTypeID(),
                double(position.x), double(position.y), double(position.z));
    std::fflush(stdout);
    // Done before the kill, while the enemy is still alive.
    throwupItem();
    EnemyKillArg arg(kFallOutKillFlags);
    kill(&arg);
}

} // namespace Game
