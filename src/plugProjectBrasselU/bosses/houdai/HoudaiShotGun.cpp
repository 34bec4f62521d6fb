// The Houdai's cannon and its shells: aiming at a limited rate, the sight
// on the ground, firing from the free list and the shells' flight, burst and
// hits.
#include "Game/Fauna/HoudaiShotGun.h"

#include <cassert>
#include <cmath>
#include <cstdio>

#include "Game/Bosses/BossFrame.h"
#include "Game/Bosses/BossSignals.h"
#include "Game/CellPyramid.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/RumbleMgr.h"
#include "Game/Map/seaMgr.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "Sys/Sphere.h"
#include "Sys/Triangle.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"
#include "efx/TOnyon.h"

namespace Game {

namespace {

// The map code attribute of ground whose burst is the second kind.
constexpr int kHardGround = 6;

constexpr float kTwoPi = 2.0f * kPi;
// The angle steps below are meant for a frame of this length, and frameScale converts them to the
// real one.
constexpr float kNominalFrame = 1.0f / 30.0f;
constexpr float kShellRadius = 10.0f;
constexpr float kShellSpeed = 600.0f;
constexpr float kMuzzle = 45.0f;
constexpr float kAimStep = 0.05f;
constexpr float kReturnStep = 0.025f;
constexpr float kRestSlack = 0.01f;
constexpr float kOwnHit = 500.0f;
constexpr int kBothPlayers = 2;

// The cannon whose joints the model now being calculated turns.
Houdai::HoudaiShotGunMgr* g_current = nullptr;

// A frame of 1/60 gives 0.5, so kAimStep becomes 0.025 and the cannon turns equally fast at any
// frame rate.
float frameScale() { return Creature::frameTime() / kNominalFrame; }

float wrap(float a) {
    // fmod keeps the sign of its input, so a negative remainder needs one more turn: -0.5 becomes
    // about 5.78.
    a = std::fmod(a, kTwoPi);
    return a < 0.0f ? a + kTwoPi : a;
}

float clampStep(float d, float limit) { return d > limit ? limit : (d < -limit ? -limit : d); }

Vector3f unit(const Vector3f& v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector comes back unchanged instead of being divided by zero.
    return l > 0.0f ? Vector3f(v.x / l, v.y / l, v.z / l) : v;
}

float dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector3f cross(const Vector3f& a, const Vector3f& b) {
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// An angle moved toward its rest (0 at or below pi, else 2 pi: the same
// pose) by at most one step; less than a step away it lands on the rest.
float towardRest(float a, float step) {
    if (a <= kPi) return a < step ? 0.0f : a - step;
    return kTwoPi - a < step ? kTwoPi : a + step;
}

// Both ends count, because towardRest brings an angle above pi to 2 pi and not to 0.
bool atRest(float a) { return a < kRestSlack || kTwoPi - a < kRestSlack; }

} // namespace

// Turns the joint about its own origin, on top of the animated pose. The axis lengths are taken
// out before the turn and put back after it, since turning unevenly scaled axes would mix their
// scales and skew the model.
void turnJointKeepingScale(Q3DJoint* joint, char axis, float angle) {
    if (!joint || !Q3DMtxCalc::sMtxBuffer) return;
    pc_mtx34& world = Q3DMtxCalc::sMtxBuffer->jointMatrices[joint->index];
    float lengths[3];
    for (int c = 0; c < 3; ++c) {
        lengths[c] = std::sqrt(world[0][c] * world[0][c] + world[1][c] * world[1][c] + world[2][c] * world[2][c]);
        // An axis of zero length is left undivided, and multiplying by that length later makes it
        // zero again.
        if (lengths[c] > 0.0f)
            for (int r = 0; r < 3; ++r) world[r][c] /= lengths[c];
    }
    pc_mtx34 turn;
    pc_mtx_rotate(turn, axis, angle);
    pc_mtx34 turned;
    pc_mtx_concat(world, turn, turned);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) turned[r][c] *= lengths[c];
    pc_mtx_copy(turned, world);
    // The calculator's current matrix must match the buffered one, or whatever is computed from it
    // next would continue from the pose before the turn.
    pc_mtx_copy(world, Q3DMtxCalc::sCurrentMtx);
}

// Radius of the sphere around the sweep's middle that reaches the corners of the box tested by
// holds. A sweep of 20 with a reach of 30 gives 40 along and 30 on both other axes, so about 58.3.
float shellSearchRadius(float sweep, float reach) {
    const float along = 0.5f * sweep + reach;
    return std::sqrt(along * along + 2.0f * reach * reach);
}

ShellSweep::ShellSweep(const Vector3f& a_, const Vector3f& b_) : a(a_) {
    const Vector3f d(b_.x - a.x, b_.y - a.y, b_.z - a.z);
    length = std::sqrt(dot(d, d));
    middle = Vector3f((a.x + b_.x) * 0.5f, (a.y + b_.y) * 0.5f, (a.z + b_.z) * 0.5f);
    forward = unit(d);
    // Horizontal and at right angles to the flight: a sweep along +z has its side along +x.
    side = unit(Vector3f(forward.z, 0.0f, -forward.x));
    up = unit(cross(forward, side));
}

bool ShellSweep::holds(const Vector3f& p, float reach, float& across) const {
    const Vector3f q(p.x - a.x, p.y - a.y, p.z - a.z);
    // Signed distance from the flight line, written even when the result is false; pushAway needs
    // its sign. Along the flight, a length of 20 and a reach of 30 accept values between -30 and
    // 50.
    across = dot(q, side);
    const float along = dot(q, forward);
    return std::fabs(across) < reach && std::fabs(dot(q, up)) < reach && -reach < along && along < length + reach;
}

// Points horizontally away from the flight line, on the side where the target stands. With side
// +x, an offset of -5 gives -x; an offset of 0 counts as positive.
Vector3f ShellSweep::pushAway(float across) const {
    const Vector3f flat = unit(Vector3f(side.x, 0.0f, side.z));
    const float s = across < 0.0f ? -1.0f : 1.0f;
    return Vector3f(s * flat.x, 0.0f, s * flat.z);
}

namespace Houdai {

HoudaiShotGunMgr::HoudaiShotGunMgr(EnemyBase* owner_, BossSignals& signals_) : owner(owner_), signals(signals_) {
    // All shells are made here and afterwards only move between the free and flying lists, so the
    // size of this array limits how many can be in the air.
    for (HoudaiShotGunNode*& shell : shells) {
        shell = new HoudaiShotGunNode(owner);
        free.add(shell);
    }
    g_current = nullptr;
}

HoudaiShotGunMgr::~HoudaiShotGunMgr() {
    // The joint callbacks read g_current and must not find a manager that is gone.
    if (g_current == this) g_current = nullptr;
    sight.forceKill();
    for (HoudaiShotGunNode* shell : shells) {
        shell->effect.forceKill();
        // The shell may be in either list, so it is unlinked before it is deleted.
        shell->removeFromParent();
        delete shell;
    }
}

void HoudaiShotGunMgr::init(SysShape::Model* model) {
    active = ready = returning = false;
    turn = elevation = 0.0f;
    SysShape::Joint* aimAt = model ? model->getJoint("tamajnt") : nullptr;
    SysShape::Joint* gunAt = model ? model->getJoint("gun") : nullptr;
    missingJoint = !aimAt || !gunAt || !aimAt->q3dJoint || !gunAt->q3dJoint;
    if (missingJoint) {
        aimJoint = gunJoint = nullptr;
        if (!reportedMissing)
            std::printf("[Enemy] Houdai: the model lacks \"%s\": its cannon stays still\n", aimAt ? "gun" : "tamajnt");
        // Keeps the message from being printed again by later calls of init.
        reportedMissing = true;
        return;
    }
    // The matrices are kept by pointer, so the gun's position and axis are read from the joint's
    // matrix as it stands at each call.
    aimJoint = aimAt->getWorldMatrix();
    gunJoint = gunAt->getWorldMatrix();
    // The callbacks are static and receive only the joint and a phase, so they reach their cannon
    // through g_current; without setCurrent before the model's calculation the angles have no
    // effect.
    aimAt->q3dJoint->callback = aimJointCallBack;
    gunAt->q3dJoint->callback = gunJointCallBack;
}

void HoudaiShotGunMgr::startAim() {
    // With a joint missing, active stays false, and so update never reaches the null matrices.
    if (missingJoint) return;
    active = true;
    ready = returning = false;
    turn = elevation = 0.0f;
}

void HoudaiShotGunMgr::startReturn() {
    // The cannon remains active, because update has to walk the angles back; ready becomes true
    // again once they are at rest.
    ready = false;
    returning = true;
}

Vector3f HoudaiShotGunMgr::gunPosition() const {
    const pc_mtx34& m = *gunJoint;
    return Vector3f(m[0][3], m[1][3], m[2][3]);
}

Vector3f HoudaiShotGunMgr::gunAxis() const {
    const pc_mtx34& m = *gunJoint;
    // The joint's x axis, made unit length because the matrix may carry scale.
    return unit(Vector3f(m[0][0], m[1][0], m[2][0]));
}

void HoudaiShotGunMgr::update() {
    if (!active) return;
    if (returning) {
        if (returnToRest()) {
            // From here on the callbacks leave the joints to the animation. The angles are within
            // kRestSlack of rest, so the change does not show.
            active = false;
            ready = true;
        }
        fadeSight();
        return;
    }
    aim();
    // Set after the first aiming step, whether or not the gun already points at the target; the
    // shot state adds its own pause before it fires.
    ready = true;
    updateSight();
}

bool HoudaiShotGunMgr::returnToRest() {
    // At the nominal frame, an angle of 0.5 takes 20 steps of 0.025 to get back.
    const float step = kReturnStep * frameScale();
    turn = towardRest(turn, step);
    elevation = towardRest(elevation, step);
    return atRest(turn) && atRest(elevation);
}

void HoudaiShotGunMgr::aim() {
    const float limit = kAimStep * frameScale();
    const Vector3f g = gunPosition();
    const pc_mtx34& a = *aimJoint;
    const float heading = tableAtan2(a[0][1], a[2][1]);
    // The heading error is measured on the joint's matrix, which already contains the turn applied
    // so far, so turn is corrected by the error and not set to a goal. At the nominal frame an
    // error of 0.2 takes four steps of 0.05.
    const float h = angleDifference(heading, tableAtan2(g.x - target.x, g.z - target.z));
    turn = wrap(turn - clampStep(h, limit));
    const float flat = std::hypot(target.x - g.x, target.z - g.z);
    // The elevation has an absolute goal: a target level with the gun gives pi / 2 + pi, or 1.5
    // pi.
    const float o = wrap(tableAtan2(flat, target.y - g.y) + kPi);
    elevation = wrap(elevation - clampStep(angleDifference(elevation, o), limit));
}

// The first of 60 probes along the gun's axis with ground above it holds
// the sight; with none the sight fades while the aiming goes on.
void HoudaiShotGunMgr::updateSight() {
    const Vector3f g = gunPosition();
    const Vector3f d = gunAxis();
    bool found = false;
    for (int k = 1; k <= 60 && !found; ++k) {
        // Probes run from 60 to 650 units from the gun. Without a map the ground lies at -128000,
        // so none of them matches.
        const float reach = 50.0f + 10.0f * float(k);
        sightPoint = Vector3f(g.x + reach * d.x, g.y + reach * d.y, g.z + reach * d.z);
        const float ground = mapMgr ? mapMgr->getMinY(sightPoint) : -128000.0f;
        if (ground > sightPoint.y) {
            sightPoint.y = ground;
            found = true;
        }
    }
    if (found) {
        sightDir = Vector3f(-d.x, -d.y, -d.z);
        efx::Arg at(sightPoint);
        sight.create(&at);
        sight.setPosNormal(sightPoint, sightDir);
    } else {
        fadeSight();
    }
    // Plays without a hit as well; sightPoint is then the last probe, 650 units out.
    bossSoundAt(signals, 12373, sightPoint);
}

bool HoudaiShotGunMgr::fire() {
    auto* shell = static_cast<HoudaiShotGunNode*>(free.child);
    // The joint test must come before gunAxis and gunPosition, which read through gunJoint
    // unchecked.
    if (!shell || missingJoint) return false;
    const float spread = owner->enemyParms()->general.attackHitAngle.value;
    Vector3f d = gunAxis();
    // Each component is shifted separately, by up to 0.1 either way for a spread of 0.1. The
    // result is made unit length again, so the spread changes the direction but not the speed.
    d.x += (2.0f * pc_rand_fraction() - 1.0f) * spread;
    d.y += (2.0f * pc_rand_fraction() - 1.0f) * spread;
    d.z += (2.0f * pc_rand_fraction() - 1.0f) * spread;
    d = unit(d);
    const Vector3f g = gunPosition();
    shell->removeFromParent();
    shell->setPosition(Vector3f(g.x + kMuzzle * d.x, g.y + kMuzzle * d.y, g.z + kMuzzle * d.z));
    shell->setVelocity(Vector3f(kShellSpeed * d.x, kShellSpeed * d.y, kShellSpeed * d.z));
    // Comes after position and velocity are set, since the effect is created from both.
    shell->startEffect();
    flying.add(shell);
    efx::THdamaShoot shoot(reinterpret_cast<const Matrix34f*>(gunJoint));
    shoot.create(nullptr);
    return true;
}

void HoudaiShotGunMgr::updateShells() {
    const float dt = Creature::frameTime();
    stepShells<HoudaiShotGunNode>(flying, free, [&](HoudaiShotGunNode& shell) { return shell.update(signals, dt); });
}

void HoudaiShotGunMgr::killShells() {
    dropShells<HoudaiShotGunNode>(flying, free);
    fadeSight();
}

int HoudaiShotGunMgr::flyingCount() { return flying.getChildCount(); }

void HoudaiShotGunMgr::setCurrent() {
    // Only one cannon can be current: clearCurrent has to run before another one takes over.
    assert(!g_current || g_current == this);
    g_current = this;
}
void HoudaiShotGunMgr::clearCurrent() { g_current = nullptr; }
HoudaiShotGunMgr* HoudaiShotGunMgr::current() { return g_current; }

void HoudaiShotGunMgr::showEffects() {
    for (HoudaiShotGunNode* shell : shells) shell->effect.show();
    showSight();
}
void HoudaiShotGunMgr::hideEffects() {
    for (HoudaiShotGunNode* shell : shells) shell->effect.hide();
    hideSight();
}
void HoudaiShotGunMgr::showSight() { sight.show(); }
void HoudaiShotGunMgr::hideSight() { sight.hide(); }
void HoudaiShotGunMgr::fadeSight() { sight.fade(); }

void HoudaiShotGunMgr::aimJointCallBack(Q3DJoint* joint, int phase) {
    // Other phases are ignored, so the turn is not applied a second time to the same joint.
    if (phase != 0 || !g_current || !g_current->active) return;
    turnJointKeepingScale(joint, 'x', -g_current->turn);
}

void HoudaiShotGunMgr::gunJointCallBack(Q3DJoint* joint, int phase) {
    if (phase != 0 || !g_current || !g_current->active) return;
    turnJointKeepingScale(joint, 'z', g_current->elevation);
}

void HoudaiShotGunNode::startEffect() {
    efx::ArgDir along(position, unit(velocity));
    effect.create(&along);
}

bool HoudaiShotGunNode::update(BossSignals& signals, float frameTime) {
    const Vector3f before = position;
    Sys::Sphere sphere(position, kShellRadius);
    MoveInfo info;
    info.sphere = &sphere;
    info.velocity = &velocity;
    info.bounceFactor = 0.6f;
    info.floorLimit = 0.7071f;
    info.wallLimit = 0.7071f;
    info.creature = owner;
    if (mapMgr) mapMgr->traceMove(info, frameTime);
    position = sphere.center;
    bool ended = false;
    if (info.floorTriangle || info.wallTriangle) {
        // burst looks for water where the trace ended, not at the height corrected below.
        const Vector3f traced = position;
        const float ground = mapMgr->getMinY(position);
        // Near the ground the shell is set to rest on it: with ground at 100, a height of 115
        // becomes 110, and burst, which subtracts the radius, puts its effect at exactly 100. Hits
        // higher up a wall keep their height.
        if (position.y - ground < 20.0f) position.y = ground + kShellRadius;
        burst(signals, traced, info.floorTriangle != nullptr,
              info.floorTriangle ? info.floorTriangle->code.getAttribute() : -1,
              info.wallTriangle ? info.wallTriangle->trianglePlane.normal : Vector3f(0.0f, 1.0f, 0.0f));
        ended = true;
    } else {
        const Vector3f o = owner->position;
        // Too far from the owner, the shell ends without a burst, sound or rumble.
        if (std::fabs(position.x - o.x) > 1500.0f || std::fabs(position.y - o.y) > 1000.0f ||
            std::fabs(position.z - o.z) > 1500.0f) {
            effect.fade();
            ended = true;
        }
    }
    // Runs in the shell's last frame too, so creatures along the final stretch are still hit. A
    // shell that did not move is left out, as its sweep would have no direction.
    if (position.x != before.x || position.y != before.y || position.z != before.z) hitAlong(before);
    return ended;
}

void HoudaiShotGunNode::burst(BossSignals& signals, const Vector3f& traced, bool floor, int floorAttribute,
                              const Vector3f& wallNormal) {
    Vector3f at(position.x, position.y - kShellRadius, position.z);
    WaterBox* water = mapMgr->findWater(Sys::Sphere(traced, kShellRadius));
    // Water comes before any ground or wall: the effect moves up or down to the surface and has
    // its own sound. Otherwise a floor hit wins over a wall hit in the same frame.
    if (water) {
        at.y = water->getSeaLevel();
        efx::oneShotAt<efx::THdamaHit3>(at);
        bossSoundAt(signals, 22533, position);
    } else {
        if (floor && floorAttribute == kHardGround) {
            efx::oneShotAt<efx::THdamaHit2>(at);
        } else if (floor) {
            efx::oneShotAt<efx::THdamaHit1>(at);
        } else {
            efx::ArgDir along(at, wallNormal);
            efx::THdamaHit2W().create(&along);
        }
        bossSoundAt(signals, 22837, position);
    }
    effect.fade();
    RumbleMgr::startRumbleAt(11, at, kBothPlayers);
}

// The box ahead of the sweep's start: `fp22` to the side and above and
// below, from `fp22` behind the start to `fp22` past the end.
void HoudaiShotGunNode::hitAlong(const Vector3f& from) {
    if (!cellPyramid) return;
    const ShellSweep sweep(Vector3f(from.x, from.y - kShellRadius, from.z),
                           Vector3f(position.x, position.y - kShellRadius, position.z));
    const EnemyParmsBase::Parms& g = owner->enemyParms()->general;
    const float reach = g.attackHitRange.value;
    // The cell search only gathers candidates from a sphere; holds then applies the exact box.
    CellIteratorArg arg(Sys::Sphere(sweep.middle, shellSearchRadius(sweep.length, reach)));
    CellIterator it(arg);
    for (it.first(); !it.isDone(); it.next()) {
        auto* c = static_cast<Creature*>(*it);
        float across = 0.0f;
        if (!c->isAlive() || c == owner || !sweep.holds(c->getPosition(), reach, across)) continue;
        // A Zibbi that cannot be attacked matches neither branch below and is passed over.
        const bool zibbi = c->isZibbi() && c->isAttackable();
        if (c->isNavi() || zibbi) {
            const Vector3f away = sweep.pushAway(across);
            // The push is 100 sideways, away from the flight line; only a Zibbi is also thrown 100
            // upward.
            InteractBomb bomb(owner, g.attackPower.value,
                              Vector3f(100.0f * away.x, zibbi ? 100.0f : 0.0f, 100.0f * away.z));
            c->stimulate(bomb);
        } else if (!c->isZibbi() && c->isLivingThing()) {
            // Other living things take the fixed kOwnHit instead of the attack power, and no push.
            InteractBomb bomb(owner, kOwnHit, Vector3f(0.0f, 0.0f, 0.0f));
            c->stimulate(bomb);
        }
    }
}

} // namespace Houdai

} // namespace Game
