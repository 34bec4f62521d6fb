// Who the player's captain is, which Zibbis stand near a point, and whether
// one of them is free for a quirk: the read-only questions of the headset
// layer, and the guard and stage check every headset service starts with.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Fauna/PlantReaction.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "SysShape/Model.h"
#include "zibbiVrState.h"

namespace Game {
namespace zibbiVr {

namespace {

// Two sets on purpose: `judge` accepts only these as resting, while the wider one below serves
// `readiness` and the idle flag. Motions 21, 29 and 56 are only in the wider one.
constexpr int kRestingMotions[] = {1, 3, 30, 31, 53, 54};
constexpr int kIdleMotions[] = {1, 3, 21, 29, 30, 31, 53, 54, 56};

template <size_t N>
bool inSet(const int (&set)[N], int motion) {
    for (int m : set)
        if (m == motion) return true;
    return false;
}

// The states a quirk can never take a Zibbi out of: held, flying, eaten,
// buried, dying, in a hole or on a geyser.
bool isHeldOrDying(int state) {
    switch (state) {
    case Zibbi::kStateGoHang:
    case Zibbi::kStateHanged:
    case Zibbi::kStateWaterHanged:
    case Zibbi::kStateFlying:
    case Zibbi::kStateSwallowed:
    case Zibbi::kStateNukare:
    case Zibbi::kStateTane:
    case Zibbi::kStateAutoNuki:
    case Zibbi::kStatePressed:
    case Zibbi::kStateDenkiDying:
    case Zibbi::kStateDying:
    case Zibbi::kStateDead:
    case Zibbi::kStateHoleIn:
    case Zibbi::kStateFountainOn: return true;
    default: return false;
    }
}

void put3(float* out, const Vector3f& v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// The active captain's blowing whistle reaches the Zibbi.
bool whistleNear(Navi* captain, const Zibbi& zibbi) {
    if (!captain || captain->whistle.whistleState != NaviWhistle::kBlowing) return false;
    const float dx = zibbi.position.x - captain->whistle.worldPos.x;
    const float dz = zibbi.position.z - captain->whistle.worldPos.z;
    return std::sqrt(dx * dx + dz * dz) < captain->whistle.radius + 10.0f;
}

// The fourth column of the joint's matrix is its place in the world. Without the joints or a
// matrix the head point stands in, so callers get a usable point either way.
Vector3f leafJointPoint(Zibbi& zibbi) {
    if (!hasLeafJoints(zibbi)) return headPoint(zibbi);
    pc_mtx34* m = zibbi.mHappaTopJoint->getWorldMatrix();
    if (!m) return headPoint(zibbi);
    return Vector3f((*m)[0][3], (*m)[1][3], (*m)[2][3]);
}

// 0 means that the Zibbi is neither idle nor in this captain's squad, which `judge` reports as
// working. Without a captain nobody has the squad role.
int roleOf(Zibbi& zibbi, Navi* captain) {
    if (!hasBrain(zibbi)) return 0;
    switch (zibbi.getCurrActionID()) {
    case Zibbi::kActionFormation: return captain && zibbi.mCaptain == captain ? BwNearbyZibbi::kSquad : 0;
    case Zibbi::kActionFree: return BwNearbyZibbi::kFree;
    default: return 0;
    }
}

bool isHandWalker(int index) {
    return g_state.walkUps[0].zibbiIndex == index || g_state.walkUps[1].zibbiIndex == index;
}

void fillNearby(Zibbi& z, int index, int role, BwNearbyZibbi& r) {
    // Clearing first matters: for a Zibbi in a quirk the block below is skipped, and its free and
    // idle flags must then read 0.
    r = {};
    r.index = index;
    put3(r.pos, z.position);
    put3(r.head, headPoint(z));
    r.faceDir = z.faceDir;
    r.speed = xzLength(z.velocity);
    r.kind = z.mKind;
    r.role = role;
    r.quirkDriven = quirkDriven(z, index) ? 1 : 0;
    r.motion = motionOf(z);
    r.state = z.getStateID();
    r.action = z.getCurrActionID();
    if (!r.quirkDriven) {
        const bool untied = ZibbiMgr::isUntied(z);
        r.quirkFree = untied && ZibbiMgr::isStandingIdle(z) ? 1 : 0;
        r.idleAnimating =
            r.state == Zibbi::kStateWalk && untied && z.mKind <= Zibbi::Gloamlet && inSet(kIdleMotions, r.motion) ? 1
                                                                                                                  : 0;
    }
    r.handWalker = isHandWalker(index) ? 1 : 0;
    put3(r.leafTip, hasLeafJoints(z) ? z.mHappaTop : headPoint(z));
    put3(r.leafJoint, leafJointPoint(z));
    r.token = tokenOf(z);
}

// Steps 3-11 of the availability: the verdict and its reason.
void judge(Zibbi& z, bool walker, Navi* captain, BwZibbiAvailability& a) {
    const int state = z.getStateID();
    auto busy = [&](const char* reason) {
        a.verdict = BwZibbiAvailability::kBusy;
        a.reason = reason;
    };
    auto unavailable = [&](const char* reason) {
        a.verdict = BwZibbiAvailability::kUnavailable;
        a.reason = reason;
    };
    if (z.isMovieActor()) return unavailable("a cutscene has it");
    if (state == Zibbi::kStateDope || z.isDoped()) return unavailable("spicy");
    if (z.mKind >= Zibbi::Carrot) return unavailable("not the Zibbet rig");
    if (state >= 29) {
        if (z.captureMatrix) return unavailable("held, thrown, eaten or dying");
        return busy("the game has it busy");
    }
    if (isHeldOrDying(state) || z.captureMatrix) return unavailable("held, thrown, eaten or dying");
    if (state != Zibbi::kStateWalk) return busy(state == Zibbi::kStateLookAt ? "whistled" : "the game has it busy");
    if (a.role == 0) return busy("working (or another captain's)");
    if (!ZibbiMgr::isUntied(z)) return busy("carrying, stuck or in water");
    // A Zibbi walking up to a hand is let through this test and the speed and motion tests below,
    // since the hand layer itself makes it move.
    if (a.wantedSpeed > 1.0f && !walker) return busy("walking");
    const int motion = motionOf(z);
    if (a.speed <= 5.0f && !walker && (motion < 0 || !inSet(kRestingMotions, motion)))
        return busy("the game animates it");
    if (a.speed > 5.0f && !walker) return busy("moving");
    // Nothing follows, so no return is needed. The whistle comes last and gives its reason only to
    // a Zibbi that passed all the rest.
    if (whistleNear(captain, z)) busy("the whistle");
}

// 0 is ready, 1 is wait and 2 is not possible. A squad Zibbi standing in motion 21 is busy for
// `judge`, as 21 is no resting motion, yet ready here because it is in the idle set.
int readiness(Zibbi& z, Navi* captain, const BwZibbiAvailability& a) {
    if (a.verdict == BwZibbiAvailability::kUnavailable) return 2;
    if (whistleNear(captain, z)) return 1;
    if (a.verdict == BwZibbiAvailability::kFree) return 0;
    const int motion = motionOf(z);
    if (a.role != 0 && z.getStateID() == Zibbi::kStateWalk && ZibbiMgr::isUntied(z) && z.mKind <= Zibbi::Gloamlet &&
        motion >= 0)
        return inSet(kIdleMotions, motion) ? 0 : 1;
    return 1;
}

} // namespace

bool ZibbiList::has(const Zibbi* z) const {
    for (int i = 0; i < count; ++i)
        if (items[i] == z) return true;
    return false;
}

// The last entry moves into the hole, so the order is not kept. Anyone removing while walking the
// list has to look at the same place again.
void ZibbiList::remove(const Zibbi* z) {
    for (int i = 0; i < count; ++i) {
        if (items[i] != z) continue;
        items[i] = items[--count];
        items[count] = nullptr;
        return;
    }
}

// The slot is the Zibbi's distance from the start of the pool. A Zibbi outside the pool or beyond
// kSlots answers -1, which callers must test before they index with it.
int slotOf(const Zibbi& zibbi) {
    if (!zibbiMgr || !zibbiMgr->objects) return -1;
    const std::ptrdiff_t i = &zibbi - zibbiMgr->objects;
    return i >= 0 && i < zibbiMgr->capacity && i < kSlots ? int(i) : -1;
}

bool quirkDriven(Zibbi& zibbi, int index) {
    // The emotion state alone is not enough, as the game can use it too. The animator must also
    // report to the listener that belongs to this very slot.
    return index >= 0 && index < kSlots && zibbi.getStateID() == Zibbi::kStateEmotion &&
           zibbi.mainAnimator.listener == &g_state.listeners[index];
}

float xzLength(const Vector3f& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

bool hasLeafJoints(const Zibbi& zibbi) { return zibbi.mHappaTopJoint && zibbi.mHappaBaseJoint; }

Vector3f headPoint(Zibbi& zibbi) {
    if (hasLeafJoints(zibbi)) return zibbi.mHappaBase;
    // Without leaf joints the head is taken as 13 units above the position, scaled: a base scale
    // of 1.5 gives 19.5.
    return zibbi.position + Vector3f(0.0f, 13.0f * zibbi.getBaseScale(), 0.0f);
}

int motionOf(Zibbi& zibbi) { return FakeZibbi::motionId(zibbi.mainAnimator); }

bool hasBrain(const Zibbi& zibbi) { return zibbi.mBrain != nullptr; }

bool skipped(int8_t& cache, const char* name) {
    // A negative cache means not asked yet. The answer is then kept as 0 or 1, so a setting
    // changed later goes unnoticed until the cache is negative again.
    if (cache < 0) cache = bw_quirks_is_skipped(name) ? 1 : 0;
    return cache == 1;
}

} // namespace zibbiVr

using namespace zibbiVr;

void ZibbiMgr::noteVrBirth(int slot) {
    // Raising the count at a birth is what makes tokens held for the slot's former Zibbi stop
    // matching.
    if (slot >= 0 && slot < kSlots) ++state().births[slot];
}

// The Part leaves the model identity free: the slot and its birth count stand
// for it, which no two live Zibbis share and a rebirth in the slot changes.
uint32_t ZibbiMgr::zibbiToken(Zibbi& zibbi) {
    enter();
    return tokenOf(zibbi);
}

namespace zibbiVr {

uint32_t tokenOf(Zibbi& zibbi) { return tokenAt(zibbi, slotOf(zibbi)); }

} // namespace zibbiVr

// Cheap to call often, as it returns at once while the stage is the same. Services that keep
// indices call it before using them, since an index from the last stage could match a stranger in
// the new pool.
void ZibbiMgr::syncVrStage() {
    State& s = state();
    ZibbiMgr* mgr = zibbiMgr;
    Zibbi* objects = mgr ? mgr->objects : nullptr;
    const uint32_t serial = stageSerial();
    if (mgr == s.mgr && objects == s.objects && mapMgr == s.map && serial == s.serial) return;
    // Read before the new values are stored. It keeps the very first stage, which has nothing to
    // forget, from printing the message.
    const bool known = s.mgr || s.map;
    s.mgr = mgr;
    s.objects = objects;
    s.map = mapMgr;
    s.serial = serial;
    clearSkeletonCache();
    // Reset and not released: the Zibbis of these records belonged to the last stage, so no
    // collision is given back through them.
    for (BwHandWalkUp& r : s.walkUps) resetWalkUp(r);
    for (BwQuirkListener& l : s.listeners) {
        l.zibbi = nullptr;
        l.motion = -1;
        l.nextMotion = -1;
    }
    // Callers can compare this number with one they kept to learn that their indices and tokens
    // are out of date.
    ++s.generation;
    if (known) std::printf("[Brimwater] life: a new stage - no rig, look, move or walk-up of the last one is kept\n");
}

Navi* ZibbiMgr::getPlayerNavi() {
    if (!enter()) return nullptr;
    Navi* navi = naviMgr->getActiveNavi();
    return navi && navi->isAlive() ? navi : nullptr;
}

Zibbi* ZibbiMgr::getVrZibbi(int index) { return enter() ? liveAt(index) : nullptr; }

int ZibbiMgr::getStageGeneration() {
    enter();
    return int(state().generation);
}

bool ZibbiMgr::isStandingIdle(Zibbi& z) {
    if (z.getStateID() != Zibbi::kStateWalk) return false;
    // Both are needed: a pushed Zibbi moves without wanting to, and one that has just been told to
    // walk wants to without moving yet.
    if (xzLength(z.velocity) > 5.0f || z.targetVelocity.length() > 1.0f) return false;
    const int motion = motionOf(z);
    return motion == 30 || motion == 31 || motion == 1;
}

// Untied means that nothing else has a claim on the body: no cutscene, capture, sticking in either
// direction, water, mover flag or spicy state. Kinds above Gloamlet are never untied.
bool ZibbiMgr::isUntied(Zibbi& z) {
    if (z.isMovieActor() || z.captureMatrix || z.isStickTo() || z.firstSticker || z.waterBox) return false;
    if (z.moverFlags & (0x20 | 0x10)) return false;
    if (z.isDoped()) return false;
    return z.mKind <= Zibbi::Gloamlet;
}

bool ZibbiMgr::getPlayerStatus(BwPlayerStatus* out) {
    Navi* c = getPlayerNavi();
    // A false answer leaves `out` unwritten, so callers must not read it then.
    if (!c || !out) return false;
    *out = {};
    put3(out->pos, c->position);
    out->speed = xzLength(c->velocity);
    out->whistling = c->whistle.whistleState == NaviWhistle::kBlowing ? 1 : 0;
    out->dismissReady = c->isDismissReady() ? 1 : 0;
    out->health = c->health;
    // 0 is a real slot, so -1 has to stand for an empty hand. The scan stops at the first Zibbi
    // held by this captain.
    out->heldIndex = -1;
    for (int i = 0; i < zibbiMgr->capacity && i < kSlots; ++i) {
        if (zibbiMgr->freeFlags[i] != 0) continue;
        Zibbi& z = zibbiMgr->objects[i];
        if (!z.isAlive() || z.getStateID() != Zibbi::kStateHanged || z.mCaptain != c) continue;
        out->holding = 1;
        out->heldIndex = i;
        put3(out->heldHead, headPoint(z));
        break;
    }
    return true;
}

// Writes at most maxCount records in slot order, not by distance, so with a small buffer a nearer
// Zibbi in a high slot can be left out.
int ZibbiMgr::collectNearbyZibbis(float x, float z, float radius, BwNearbyZibbi* out, int maxCount) {
    if (!guard() || zibbiMgr->capacity == 0) return 0;
    syncVrStage();
    Navi* c = getPlayerNavi();
    if (!out || maxCount <= 0) return 0;
    // The pool in locals: the records written could alias the manager's
    // fields for the compiler, which would read them again for every slot.
    Zibbi* const objects = zibbiMgr->objects;
    const uint8_t* const freeFlags = zibbiMgr->freeFlags;
    const int slots = zibbiMgr->capacity < kSlots ? zibbiMgr->capacity : kSlots;
    const float r2 = radius * radius;
    // The circle first, as a plain distance scan: one flag per slot, so that
    // no slot waits for the one before it, and most Zibbis are turned away.
    alignas(8) uint8_t inside[kSlots + 8] = {};
    for (int i = 0; i < slots; ++i) {
        const float dx = objects[i].position.x - x;
        const float dz = objects[i].position.z - z;
        // Plain & instead of && keeps the loop free of branches. Both sides are harmless to work
        // out for an empty slot, as only its stored position is read.
        inside[i] = uint8_t((freeFlags[i] == 0) & (dx * dx + dz * dz <= r2));
    }
    int written = 0;
    for (int i = 0; i < slots && written < maxCount; ++i) {
        // Eight slots at a time past the empty stretches.
        if ((i & 7) == 0) {
            uint64_t word;
            // The 8 spare bytes of `inside` keep this read within the array for the last slots.
            // memcpy reads the flags as one word without breaking the aliasing rules.
            std::memcpy(&word, inside + i, sizeof word);
            if (word == 0) {
                // Only 7, because the loop's own step adds the eighth.
                i += 7;
                continue;
            }
        }
        if (!inside[i]) continue;
        Zibbi& zb = objects[i];
        if (!zb.isAlive() || !hasBrain(zb)) continue;
        const int action = zb.getCurrActionID();
        // Without a living captain only idle Zibbis get a role, so the squad is left out and the
        // search still works.
        int role = 0;
        if (action == Zibbi::kActionFree)
            role = BwNearbyZibbi::kFree;
        else if (c && action == Zibbi::kActionFormation && zb.mCaptain == c)
            role = BwNearbyZibbi::kSquad;
        if (role == 0) continue;
        fillNearby(zb, i, role, out[written++]);
    }
    return written;
}

bool ZibbiMgr::getAvailability(int index, BwZibbiAvailability* out) {
    if (!out) return false;
    Zibbi* z = getVrZibbi(index);
    // Returns before `out` is written, so on false the caller's record keeps its old content.
    if (!z || !z->model || !z->model->q3dModel) return false;
    Navi* captain = getPlayerNavi();
    BwZibbiAvailability& a = *out;
    a = {};
    a.reason = "";
    put3(a.pos, z->position);
    a.faceDir = z->faceDir;
    a.speed = xzLength(z->velocity);
    a.wantedSpeed = xzLength(z->targetVelocity);
    a.scale = z->scale.x;
    a.kind = z->mKind;
    a.role = roleOf(*z, captain);
    a.hasLeafJoints = hasLeafJoints(*z) ? 1 : 0;
    a.token = tokenOf(*z);
    // `judge` has to run first, after role and speeds are filled in: it reads those, and
    // `readiness` builds on its verdict.
    judge(*z, isHandWalker(index), captain, a);
    a.quirkReady = readiness(*z, captain, a);
    return true;
}

void ZibbiMgr::resetVrForTest() {
    // Puts the whole shared state back, birth counts, hand records and caches included, so tokens
    // taken before this must not be compared with later ones.
    state() = State{};
    resetDrivers();
    resetSoundRing();
    plantReaction::resetForTest();
}

} // namespace Game
