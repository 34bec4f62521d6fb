// One butterfly's flocking flight and its rest on the host it settles on.
#include "Game/Fauna/ShijimiChou.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "FrameTiming.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/FamilyTexOverlay.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Map/MapMgr.h"
#include "Game/ModelSetUp.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/ShadowMgr.h"
#include "ID32.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DMaterialTable.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "SysShape/Model.h"
#include "efx/TEnemyGeneral.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "src/plugProjectHalvickU/fauna/swarmDrops.h"
#include "sysMath.h"
#include "shijimiChouLocal.h"

namespace Game::ShijimiChou {

namespace {

float k() { return EnemyFunc::frameRatio(); }

float distance2XZ(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// A per-frame share r at this frame's length.
float ease(float r) { return 1.0f - std::pow(1.0f - r, k()); }

// The collision tree's sphere is preferred; the stored bounding sphere serves hosts without a
// tree.
Sys::Sphere sphereOf(EnemyBase& host) {
    Sys::Sphere s = host.boundingSphere;
    if (host.collTree) host.collTree->getBoundingSphere(s);
    return s;
}

} // namespace

// --- flight ----------------------------------------------------------------------------------------

void Obj::setNextTarget() {
    const Parms& p = swarmParms();
    if (getStateID() == kFly && style == 1 && !isLeader() && float(flightTime) < p.proper.flightTime.value / 2.0f) {
        aimNearLeader();
        return;
    }
    const float radius = (kind == kPlant || kind == kResting) ? kNearRadius : general(*this).territoryRadius.value;
    // The distance lies between half and the whole radius, so a target is seldom close by. The
    // height uses the same sine as x, which tilts the ring: targets on one side of home are high,
    // those on the other side low.
    const float d = (0.5f + 0.5f * rnd()) * radius;
    const float a = kTwoPi * rnd();
    target = homePosition + Vector3f(d * tableSin(a), kTargetRise * tableSin(a), d * tableCos(a));
}

// Aims across the leader's height: from above at a point below it, from below at one above it. For
// a butterfly 20 higher with a spread of 0.5, e is 10, and a draw of 0.4 gives an offset of -4 on
// each axis. Without a leader the old target stays.
void Obj::aimNearLeader() {
    Obj* lead = liveLeader();
    if (!lead) return;
    const float e = (position.y - lead->position.y) * swarmParms().followSpread;
    float s = rnd();
    if (e > 0.0f) s = -s;
    target = lead->position + Vector3f(e * s, 10.0f * s, e * s);
}

// The bob moves the position directly, using the value doUpdate left. With a rate of at most 1,
// one subtraction brings the phase back into a single turn.
void Obj::bob() {
    const ProperParms& p = swarmParms().proper;
    if (tick()) {
        bobPhase += p.bobRate.value;
        position.y += bobValue * p.bobHeight.value;
    }
    if (bobPhase > 1.0f) bobPhase -= 1.0f;
}

void Obj::walkToTarget() {
    const EnemyParmsBase::Parms& g = general(*this);
    EnemyFunc::walkToPosition(this, target, g.moveSpeed.value, g.turnSpeedRate.value, g.turnSpeedMax.value);
}

// The share is fitted to the frame's length: 0.1 at a ratio of 2 becomes 1 - 0.9 * 0.9 = 0.19, the
// same as two short frames.
void Obj::easeHeight(float perFrame) { position.y += (target.y - position.y) * ease(perFrame); }

// Height is handled by bob and easeHeight alone, so the vertical speed is zeroed to keep the two
// from adding up. Reaching a target is judged without height, and the frame that picks a new one
// does no walking.
void Obj::flyUpdate() {
    if (!isLeader() && !encyclopedia()) statusFlags |= ViewCulling;
    bob();
    velocity.y = 0.0f;
    if (distance2XZ(position, target) < kTargetReach2) {
        setNextTarget();
        return;
    }
    walkToTarget();
    easeHeight(kFlyEase);
}

void Obj::hostApproachUpdate() {
    rotation.x += rotation.x / 5.0f;
    if (rotation.x > kTwoPi) rotation.x = 0.0f;
    bob();
    velocity.y = 0.0f;
    if (distance2XZ(position, target) < kTargetReach2)
        setNextTarget();
    else
        walkToTarget();
    // Unlike in flyUpdate, the height is eased even on the frame that picks a new target.
    easeHeight(kHostEase);
}

// Followers stay with a living leader. The leader itself, or a follower that has lost it, rises
// while in view.
void Obj::leaveUpdate() {
    Obj* lead = liveLeader();
    if (lead && lead != this && lead->isAlive()) {
        if (distance2XZ(position, target) < kTargetReach2) aimNearLeader();
        walkToTarget();
        easeHeight(kLeaveEase);
        bob();
        return;
    }
    if (!isViewCalcNeeded()) return;
    if (bobPhase > 1.0f) bobPhase = 0.0f;
    // Both branches climb: a value of -0.5 lifts it by 0.5, one of 0.5 by 1.5. The phase runs five
    // times as fast through the negative half, so the weaker lift passes sooner.
    if (bobValue < 0.0f) {
        bobPhase += 0.05f;
        position.y -= bobValue;
    } else {
        bobPhase += 0.01f;
        position.y += 3.0f * bobValue;
    }
}

// Called once on leaving. Followers pick a point near the leader, and the leader aims
// kBehindCaptain behind the closest captain. Without a captain it keeps its present course.
void Obj::headForCaptainRear() {
    if (!isLeader()) {
        if (liveLeader()) aimNearLeader();
        return;
    }
    Navi* captain = naviMgr ? naviMgr->getClosestNavi(position) : nullptr;
    if (!captain) return;
    const float f = captain->getFaceDir();
    const Vector3f aim = captain->getPosition() - Vector3f(tableSin(f), 0.0f, tableCos(f)) * kBehindCaptain;
    EnemyFunc::walkToPosition(this, aim, swarmParms().leaveSpeedFactor * general(*this).moveSpeed.value, 1.0f, 180.0f);
    // Takes up the full speed at once, since the leader is not steered again after this.
    velocity = targetVelocity;
}

// Takes the leader out of collision and removes its shadow. It can be called repeatedly, as the
// wait state does.
void Obj::prepareLeader() {
    setCollisionActive(false);
    if (!encyclopedia()) statusFlags |= NoInterrupt;
    if (shadowMgr) shadowMgr->delNormalShadow(this);
}

void Obj::startDownEffect() {
    if (isLeader()) return;
    efx::ArgChou down(Vector3f(0.0f, 0.0f, 0.0f), colour == kRed || colour == kBlack ? colour : kNormal);
    downEffect.create(&down);
}

// In the encyclopedia only resting butterflies age. A follower's time stands still while its
// leader waits or is dead; one whose leader is gone altogether ages on, so that it leaves in the
// end.
bool Obj::isFlightClockRunning() {
    if (encyclopedia() && kind != kResting) return false;
    Obj* lead = liveLeader();
    if (!lead || lead == this) return true;
    return lead->isAlive() && lead->getStateID() != kWait;
}

// The butterfly counts for the statistics even when no honey comes out. Plant swarms skip the roll
// against honeyRate, but the flags for red and black honey hold for every kind.
void Obj::dropHoney() {
    if (encyclopedia()) return;
    countsInStats = 1;
    if (kind != kPlant && rnd() > swarmParms().proper.honeyRate.value) return;
    if (PlayData::hasGlobal()) {
        if (colour == kRed && !playData().isDemoFlag(kRedHoneyFlag)) return;
        if (colour == kBlack && !playData().isDemoFlag(kBlackHoneyFlag)) return;
    }
    const float side = kHoneySide * tableSin(faceDir);
    throwHoneyDrop(uint8_t(colour), position + Vector3f(0.0f, kHoneyLift, 0.0f), Vector3f(side, kHoneyRise, side));
}

void Obj::dieNow() {
    dropHoney();
    kill(nullptr);
}

// --- resting on the host ------------------------------------------------------------------------

bool Obj::alightOnHost() {
    EnemyBase* host = liveHost();
    if (!host) return false;
    // Kept as the reference from which rideHost measures the host's movement.
    hostSphere = sphereOf(*host);
    const Vector3f c = hostSphere.center;
    const float rho = hostSphere.radius;
    const Vector3f toward = c - position;
    const float d2 = toward.x * toward.x + toward.y * toward.y + toward.z * toward.z;
    if (d2 >= 1.44f * rho * rho) return false;
    standStill(*this);
    constraintOn();
    if (d2 > rho * rho && d2 > 0.0f) position += toward * (1.0f / std::sqrt(d2));
    float goal;
    if (position.y > c.y + rho)
        goal = 0.0f;
    else if (position.y < c.y - rho)
        goal = kPi;
    else
        goal = -kPi * (c.y + rho - position.y) / (2.0f * rho);
    rotation.x += (goal - rotation.x) * 0.3f;
    // It has to be inside the sphere and within 0.01 of its tilt. Only then is the angle brought
    // into a single turn.
    if (d2 < rho * rho && std::fabs(goal - rotation.x) < 0.01f) {
        if (rotation.x > kTwoPi) rotation.x -= kTwoPi;
        if (rotation.x < 0.0f) rotation.x += kTwoPi;
        return true;
    }
    const float a = normalizeAngle(tableAtan2(c.x - position.x, c.z - position.z));
    faceDir = normalizeAngle(faceDir + 0.3f * angleDifference(a, faceDir));
    rotation.y = faceDir;
    return false;
}

// Moves by as much as the sphere's centre did since the last call: a host 3 further in x carries
// the butterfly 3 in x. The sphere is then stored, or the same step would be added again.
void Obj::rideHost() {
    EnemyBase* host = liveHost();
    if (!host) return;
    const Sys::Sphere now = sphereOf(*host);
    position += now.center - hostSphere.center;
    hostSphere = now;
}

// Backs away from the centre 2 units a call until it is more than about 1.41 radii off, with a
// radius of 10 a little over 14. With the host gone there is nothing to clear, and it is done at
// once.
bool Obj::stepOffHost() {
    EnemyBase* host = liveHost();
    if (!host) return true;
    const Vector3f c = hostSphere.center;
    Vector3f u = c - position;
    const float d2 = u.x * u.x + u.y * u.y + u.z * u.z;
    if (d2 > 0.0f) u = u * (1.0f / std::sqrt(d2));
    if (d2 <= 2.0f * hostSphere.radius * hostSphere.radius) {
        position -= u * 2.0f;
        return false;
    }
    bobPhase = 0.0f;
    target = position - u * 100.0f;
    return true;
}

// Keeps the butterfly at rest while its leader waits or is dead. It takes off when the leader
// leaves its wait, or at once when the host is lost.
void Obj::holdRestOrTakeOff() {
    Obj* lead = liveLeader();
    if (!lead || getStateID() == kDead) return;
    // A host gone (dead or reborn) sends its resting swarm off.
    const bool hostGone = restHost && !liveHost();
    if (!hostGone && (!lead->isAlive() || lead->getStateID() == kWait)) return;
    startMotion(Motion::kFlap, nullptr);
    transitTo(kFly);
    rotation.x = 0.0f;
    constraintOff();
    // Set after the change of state, because entering the fly state clears this flag.
    if (encyclopedia()) statusFlags |= ViewCulling;
}

} // namespace Game::ShijimiChou
