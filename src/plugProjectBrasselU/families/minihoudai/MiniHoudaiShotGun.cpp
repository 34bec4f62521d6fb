// The MiniHoudai's mouth cannon: the arc's speed and elevation toward the
// aim point, the joint's turn, volleys of three from a pool of six, and the
// shells' flight, impact, hits and blast.
#include <cassert>
#include <cmath>
#include <cstdio>

#include "Game/CameraMgr.h"
#include "Game/CellPyramid.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Fauna/HoudaiShotGun.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/Fauna/MiniHoudai.h"
#include "Game/RumbleMgr.h"
#include "Game/Map/seaMgr.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "Sys/Sphere.h"
#include "SysShape/Model.h"
#include "System.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"
#include "efx/TEnemy.h"
#include "efx/TOnyon.h"

namespace Game::MiniHoudai {

namespace {

constexpr float kTwoPi = 2.0f * kPi;
// Turn steps and gravity are written for this frame of 1/30 s; frameFactor() and the division in
// the shell's update fit them to the real frame time.
constexpr float kNominalFrame = 1.0f / 30.0f;
constexpr float kShellRadius = 10.0f;
constexpr float kOwnerBox = 1000.0f;
constexpr float kOtherHit = 100.0f;
constexpr int kBothPlayers = 2;
constexpr uint32_t kWaterSound = 0x380d;
constexpr uint32_t kImpactSound = 0x5800;
constexpr uint32_t kFlightSound = 0x5125;

MiniHoudaiShotGunMgr* g_current = nullptr;

float frameFactor() { return Creature::frameTime() / kNominalFrame; }

// fmod keeps the sign of its input, so a negative remainder is lifted by one turn: -0.5 becomes
// about 5.78.
float wrap(float a) {
    a = std::fmod(a, kTwoPi);
    return a < 0.0f ? a + kTwoPi : a;
}

// A zero vector comes back unchanged instead of being divided by zero; the blast relies on this
// for a creature exactly above or below the shell.
Vector3f unit(const Vector3f& v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 0.0f ? Vector3f(v.x / l, v.y / l, v.z / l) : v;
}

// aim() divides by this, so a zero or negative system value is replaced by 1/30.
float nominalFrameTime() {
    const float t = System::getNominalFrameTime();
    return t > 0.0f ? t : kNominalFrame;
}

} // namespace

MiniHoudaiShotGunMgr::MiniHoudaiShotGunMgr(Obj* owner_) : owner(owner_) {
    for (MiniHoudaiShotGunNode& shell : shells) {
        shell.owner = owner;
        free.add(&shell);
    }
}

// The shells are members and die with this object, so each is unlinked first. g_current is cleared
// so that the joint callback cannot reach a dead manager.
MiniHoudaiShotGunMgr::~MiniHoudaiShotGunMgr() {
    if (g_current == this) g_current = nullptr;
    for (MiniHoudaiShotGunNode& shell : shells) {
        shell.effect.forceKill();
        shell.removeFromParent();
    }
}

// Without the joint, cannonMatrix is null, cannonPosition falls back to the owner's position and
// fireVolley launches nothing. reportedMissing stays set, so later resets do not repeat the
// message.
void MiniHoudaiShotGunMgr::reset(SysShape::Model* model) {
    aiming = aimDone = returning = false;
    shotSpeed = angle = 0.0f;
    SysShape::Joint* kuti = model ? model->getJoint("kuti") : nullptr;
    missingJoint = !kuti || !kuti->q3dJoint;
    if (missingJoint) {
        cannonMatrix = nullptr;
        if (!reportedMissing) std::printf("[Enemy] MiniHoudai: the model lacks \"kuti\": its cannon stays still\n");
        reportedMissing = true;
        return;
    }
    cannonMatrix = kuti->getWorldMatrix();
    kuti->q3dJoint->callback = kutiJointCallBack;
}

void MiniHoudaiShotGunMgr::startAim() {
    aiming = true;
    returning = false;
    shotSpeed = angle = 0.0f;
}

// aiming stays true, because update() and the joint callback both need it while the cannon turns
// back. aimDone is dropped so that it can signal the end of the return.
void MiniHoudaiShotGunMgr::startReturn() {
    aimDone = false;
    returning = true;
}

Vector3f MiniHoudaiShotGunMgr::cannonPosition() const {
    if (!cannonMatrix) return owner->position;
    const pc_mtx34& m = *cannonMatrix;
    return Vector3f(m[0][3], m[1][3], m[2][3]);
}

// The launch speed for the distance, and the elevation of that launch
// approached at a limited rate.
bool MiniHoudaiShotGunMgr::aim() {
    const EnemyParmsBase::Parms& g = owner->enemyParms()->general;
    const Vector3f c = cannonPosition();
    const float d0 = std::hypot(aimPoint.x - c.x, aimPoint.z - c.z);
    // The arc is computed for a point 50 short of the target; the minimum of 1 keeps the distance
    // positive for a target nearer than that.
    float d = std::fmax(d0 - 50.0f, 1.0f);
    const float h = 0.5f * g.searchRadius.value;
    float v = 250.0f;
    if (d < h) {
        const float q = d / h;
        // Under half the search radius v shrinks in a line from 250 toward 1. It stays above zero,
        // so the division by vy below holds: with d = 150 and h = 300, v is 125.5.
        v = 250.0f * q + (1.0f - q);
        if (d < g.attackHitRange.value) d *= 0.1f;
    }
    const float t = nominalFrameTime();
    const float vy = v / t / 20.0f;
    // vy / 20 is the number of nominal frames the shell climbs, since its update takes 20 from the
    // speed per frame. With v = 250, t = 1/30 and d = 300, vy is 375, the climb 18.75 frames, vx
    // 216, shotSpeed about 433 and the elevation about 1.05 rad (60 degrees).
    const float vx = 0.45f * d / (vy / 20.0f) / t;
    shotSpeed = std::sqrt(vx * vx + vy * vy);
    const float wanted = kHalfPi - std::atan2(vx, vy);
    const float diff = angleDifference(angle, wanted);
    const float limit = 0.1f * frameFactor();
    // At most 0.1 rad per nominal frame: from 0 toward 1.05, ten calls reach 1.0 and the eleventh
    // takes the last 0.05.
    const float step = std::fabs(diff) > limit ? (diff < 0.0f ? -limit : limit) : diff;
    angle = wrap(angle - step);
    // The difference is the one from before this call's step, so the call that closes the gap
    // still returns false and the next one returns true.
    return std::fabs(diff) < 0.01f;
}

void MiniHoudaiShotGunMgr::update() {
    if (!aiming) return;
    if (!returning) {
        if (aim()) aimDone = true;
        return;
    }
    // Back to the nearer rest: 0, or 2 pi (-2 pi for a negative angle).
    const float rest = std::fabs(angle) <= kPi ? 0.0f : (angle < 0.0f ? -kTwoPi : kTwoPi);
    // A quarter of the aiming rate: from 1.05 the return takes about 42 nominal frames. A
    // remainder smaller than one step lands exactly on the rest angle, so the cannon does not
    // swing around it.
    const float step = 0.025f * frameFactor();
    const float left = rest - angle;
    angle = std::fabs(left) < step ? rest : angle + (left < 0.0f ? -step : step);
    if (std::fabs(rest - angle) < 0.01f) {
        // Ends the callback's turn as well, so the joint follows its animation alone from here.
        aiming = false;
        aimDone = true;
    }
}

// Takes shells from the head of the free list and returns how many left. With too few free shells
// the volley is shorter, down to none.
int MiniHoudaiShotGunMgr::fireVolley() {
    int fired = 0;
    const Vector3f mouth = cannonPosition();
    while (fired < kVolley && !missingJoint) {
        auto* shell = static_cast<MiniHoudaiShotGunNode*>(free.child);
        if (!shell) break;
        const pc_mtx34& m = *cannonMatrix;
        // The first column of the matrix is the joint's x axis, the line of fire; normalising it
        // removes any scale of the joint.
        const Vector3f a = unit(Vector3f(m[0][0], m[1][0], m[2][0]));
        Vector3f d = a;
        // For draws of 0 to 32767 each component shifts by -0.1 to just under 0.1, and 16384
        // shifts it by 0. The second unit() restores length 1, so the scatter bends the path
        // without changing the speed.
        d.x += float(pc_rand()) * 0.2f / 32768.0f - 0.1f;
        d.y += float(pc_rand()) * 0.2f / 32768.0f - 0.1f;
        d.z += float(pc_rand()) * 0.2f / 32768.0f - 0.1f;
        d = unit(d);
        shell->removeFromParent();
        shell->velocity = Vector3f(d.x * shotSpeed, d.y * shotSpeed, d.z * shotSpeed);
        // The volley starts from one point, 25 ahead of the mouth along the unscattered axis.
        shell->position = Vector3f(mouth.x + 25.0f * a.x, mouth.y + 25.0f * a.y, mouth.z + 25.0f * a.z);
        // Only the first shell carries the flight sound, the camera shake and the rumble, so a
        // volley gives them once.
        shell->lead = fired == 0;
        efx::ArgDir along(shell->position, d);
        shell->effect.create(&along);
        active.add(shell);
        ++fired;
    }
    owner->playOnJoint<efx::TChibiShoot>("kuti");
    return fired;
}

void MiniHoudaiShotGunMgr::updateShells() {
    const float dt = Creature::frameTime();
    stepShells<MiniHoudaiShotGunNode>(active, free, [&](MiniHoudaiShotGunNode& shell) { return shell.update(dt); });
}

void MiniHoudaiShotGunMgr::killShells() { dropShells<MiniHoudaiShotGunNode>(active, free); }

void MiniHoudaiShotGunMgr::hideShellEffects() {
    for (MiniHoudaiShotGunNode& shell : shells) shell.effect.hide();
}

void MiniHoudaiShotGunMgr::showShellEffects() {
    for (MiniHoudaiShotGunNode& shell : shells) shell.effect.show();
}

int MiniHoudaiShotGunMgr::flyingCount() { return active.getChildCount(); }

// The joint callback receives only a joint and a phase, so g_current tells it whose angle to
// apply. The assert stops a second manager from taking over before clearCurrent.
void MiniHoudaiShotGunMgr::setCurrent() {
    assert(!g_current || g_current == this);
    g_current = this;
}
void MiniHoudaiShotGunMgr::clearCurrent() { g_current = nullptr; }
MiniHoudaiShotGunMgr* MiniHoudaiShotGunMgr::current() { return g_current; }

void MiniHoudaiShotGunMgr::kutiJointCallBack(Q3DJoint* joint, int phase) {
    if (phase != 0 || !g_current || !g_current->aiming) return;
    turnJointKeepingScale(joint, 'z', g_current->angle);
}

bool MiniHoudaiShotGunNode::update(float frameTime) {
    BossSignals& signals = owner->signals;
    // Kept for hitAlong, which tests the whole stretch flown this frame, so a fast shell does not
    // jump past a creature.
    const Vector3f before = position;
    Sys::Sphere sphere(position, kShellRadius);
    MoveInfo info;
    info.sphere = &sphere;
    info.velocity = &velocity;
    info.bounceFactor = 0.6f;
    info.creature = owner;
    if (mapMgr) mapMgr->traceMove(info, frameTime);
    position = sphere.center;
    // Gravity comes after the move, so the first frame flies at the launch velocity. It takes 20
    // per nominal frame, or 10 in a frame of 1/60 s.
    velocity.y -= 20.0f * frameTime / kNominalFrame;
    bool ended = false;
    if (info.floorTriangle || info.wallTriangle) {
        const float floor = mapMgr->getMinY(position);
        // Near the floor the shell is set to rest on it: with the floor at 100, a height of 115
        // becomes 110. A hit high on a wall keeps its height.
        if (position.y - floor < 20.0f) position.y = floor + kShellRadius;
        if (WaterBox* water = mapMgr->findWater(Sys::Sphere(position, kShellRadius))) {
            efx::oneShotAt<efx::THdamaHit3>(Vector3f(position.x, water->getSeaLevel(), position.z));
            bossSplashAt(signals, kWaterSound, position, 1.3f, 0.7f);
        } else {
            efx::ArgScale below(Vector3f(position.x, position.y - 10.0f, position.z), 1.0f);
            efx::TChibiHit().create(&below);
        }
        bossSoundAt(signals, kImpactSound, position);
        if (lead) {
            CameraMgr::startVibration(15, kBothPlayers);
            RumbleMgr::startRumbleAt(14, position, kBothPlayers);
        }
        ended = true;
    } else {
        const Vector3f o = owner->position;
        // More than 1000 from the owner's present position on any axis ends the flight without
        // impact sound or smoke, but the blast in hitAlong still follows.
        ended = std::fabs(position.x - o.x) > kOwnerBox || std::fabs(position.y - o.y) > kOwnerBox ||
                std::fabs(position.z - o.z) > kOwnerBox;
    }
    if (ended) effect.fade();
    hitAlong(before, ended);
    if (!ended && lead) bossSoundAt(signals, kFlightSound, position);
    return ended;
}

// Inside the sweep's box a hit with `fp24` (others 100); at the end of the
// flight a push for what stands within `fp23` of the shell. The search
// covers both, so what is hit does not depend on how the cells are cut. A
// captain or Zibbi that takes the hit or the push is the species' first
// attack (the log says it once a run).
void MiniHoudaiShotGunNode::hitAlong(const Vector3f& from, bool blast) {
    if (!cellPyramid) return;
    const ShellSweep sweep(Vector3f(from.x, from.y - kShellRadius, from.z),
                           Vector3f(position.x, position.y - kShellRadius, position.z));
    if (sweep.length == 0.0f && !blast) return;
    const EnemyParmsBase::Parms& g = owner->enemyParms()->general;
    const float reach = g.attackHitRange.value;
    const float blastRadius = g.attackHitAngle.value;
    float radius = shellSearchRadius(sweep.length, reach);
    // The search is centred on the sweep's middle and the blast on its far end, hence the added
    // half length: 40 flown and a blast radius of 50 give 70.
    if (blast) radius = std::fmax(radius, 0.5f * sweep.length + blastRadius);
    CellIteratorArg arg(Sys::Sphere(sweep.middle, radius));
    CellIterator it(arg);
    bool reachedTarget = false;
    for (it.first(); !it.isDone(); it.next()) {
        auto* c = static_cast<Creature*>(*it);
        if (!c->isAlive() || c == owner) continue;
        const Vector3f p = c->getPosition();
        // A Zibbi that cannot be attacked is no target, and the branches for other creatures
        // exclude it too, so the shell does nothing to it.
        const bool target = c->isNavi() || (c->isZibbi() && c->isAttackable());
        float across = 0.0f;
        if (sweep.length > 0.0f && sweep.holds(p, reach, across)) {
            if (target) {
                const Vector3f away = sweep.pushAway(across);
                InteractBomb bomb(owner, g.attackPower.value,
                                  Vector3f(150.0f * away.x, c->isZibbi() ? 100.0f : 0.0f, 150.0f * away.z));
                // With |= every target still receives its hit after a first success; a
                // short-circuiting || would skip the later ones.
                reachedTarget |= c->stimulate(bomb);
            } else if (!c->isZibbi() && c->isLivingThing()) {
                InteractBomb bomb(owner, kOtherHit, Vector3f(0.0f, 0.0f, 0.0f));
                c->stimulate(bomb);
            }
            // A creature hit in the box does not take the blast as well.
            continue;
        }
        if (!blast) continue;
        const float r = std::sqrt((p.x - position.x) * (p.x - position.x) + (p.y - position.y) * (p.y - position.y) +
                                  (p.z - position.z) * (p.z - position.z));
        if (target && r < blastRadius) {
            // The push falls from 150 at the centre to 75 at the rim, 112.5 halfway. r <
            // blastRadius implies a radius above zero, so the division holds.
            const float k = 150.0f * (1.0f - r / blastRadius) + 75.0f * (r / blastRadius);
            const Vector3f flat = unit(Vector3f(p.x - position.x, 0.0f, p.z - position.z));
            InteractWind wind(owner, 0.0f, Vector3f(k * flat.x, c->isZibbi() ? k : 0.0f, k * flat.z));
            reachedTarget |= c->stimulate(wind);
        } else if (!target && !c->isZibbi() && c->isLivingThing() && r < c->getCellRadius()) {
            // Other creatures are hit at the end of the flight only within their own cell radius;
            // the blast radius does not count for them.
            InteractBomb bomb(owner, kOtherHit, Vector3f(0.0f, 0.0f, 0.0f));
            c->stimulate(bomb);
        }
    }
    if (reachedTarget) EnemyFunc::noteFirstAttack(owner);
}

} // namespace Game::MiniHoudai
