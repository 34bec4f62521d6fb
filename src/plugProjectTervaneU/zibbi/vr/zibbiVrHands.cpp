// The two walks a tracked hand calls a Zibbi to: the high five under a hand
// held out low, and the step up under a hand held near the ground. Each hand
// has one record of each; the WALK state steers the Zibbi from them, and
// collision with other creatures stays off while the Zibbi stands close, so
// that it can stand right under the hand.
#include <cmath>
#include <cstdio>

#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "SysShape/hooks/vr_controls.h"
#include "System.h"
#include "sysMath.h"
#include "zibbiVrState.h"

namespace Game {
namespace zibbiVr {

// Assigning a fresh record puts each field back to its declared default, the collision flag
// included. The Zibbi itself is not touched, so a walk-up whose Zibbi lives on has to pass through
// releaseWalkUpCollision first, or that Zibbi would stay without collision.
void resetWalkUp(BwHandWalkUp& record) { record = BwHandWalkUp{}; }

// A hanged Zibbi is left as it is: the end of a walk must not switch collision on for one that is
// being held.
void giveCollisionBack(Zibbi& zibbi) {
    if (zibbi.getStateID() != Zibbi::kStateHanged) zibbi.setCollisionActive(true);
}

} // namespace zibbiVr

namespace {

using namespace zibbiVr;

// The walk-up's collision, back on the same Zibbi as long as nothing holds it.
void releaseWalkUpCollision(BwHandWalkUp& r) {
    if (r.zibbiIndex < 0 || !r.collisionOff) return;
    Zibbi* z = ZibbiMgr::getVrZibbi(r.zibbiIndex);
    // The slot may hold another Zibbi by now. Its token then differs from the one noted at the
    // start of the walk, and the newcomer's collision is left alone.
    if (z && tokenOf(*z) == r.token) giveCollisionBack(*z);
}

// Only x and z are written. The steering reads entries 0 and 2 of both points, so height has no
// say in a high five.
void setPoints(BwHandWalkUp& r, float x, float z, float faceX, float faceZ) {
    r.target[0] = x;
    r.target[2] = z;
    r.facePoint[0] = faceX;
    r.facePoint[2] = faceZ;
}

// Face `angle` at once, or by a share of the way when arrived.
void turnBy(Zibbi& z, float fx, float fz, float share) {
    const float dx = fx - z.position.x, dz = fz - z.position.z;
    // Closer than one unit the direction to the point would swing wildly with tiny movements, so
    // the present heading is kept.
    if (dx * dx + dz * dz <= 1.0f) return;
    // The share is taken of what remains at each call. With a share of 0.25 and 1 radian to go,
    // the first call turns 0.25 and the second 0.1875, so the turn slows down as it ends.
    z.faceDir = normalizeAngle(z.faceDir + share * angleDifference(tableAtan2(dx, dz), z.faceDir));
}

// `d` must be the length of (dx, dz) and not zero, since both are divided by it. An offset of (30,
// 40) has d = 50, and at speed 60 it gives a velocity of (36, 48).
void walkTowards(Zibbi& z, float dx, float dz, float d, float speed) {
    z.targetVelocity = Vector3f(dx / d * speed, 0.0f, dz / d * speed);
    z.faceDir = normalizeAngle(tableAtan2(dx, dz));
}

// The figures of a walk under a hand: collision off inside 25 units; there
// within `arrive`, kept while within `keep`; `near` speed within `nearRange`,
// `far` beyond; once there, a turn by `turnShare` of the remaining angle.
struct WalkFigures {
    // The constants below fill these by position, so their order counts. `keep` has to stay above
    // `arrive`: the space between them stops a Zibbi on the edge from flipping between standing
    // and walking.
    float arrive, keep, nearRange, nearSpeed, farSpeed, turnShare;
};
// From 40 units away a Zibbi comes at speed 60, loses its collision inside 25, slows to 30 at 20
// and stands at 1.5. It then lets the hand drift up to 4 units before it follows again.
constexpr WalkFigures kHighFive{1.5f, 4.0f, 20.0f, 30.0f, 60.0f, 0.25f};
constexpr WalkFigures kStepUp{1.2f, 4.5f, 30.0f, 25.0f, 60.0f, 0.2f};

// Both walks share this, each handing in its own record's flags by reference, so all memory
// between ticks stays in the record of that hand.
void steerUnderHand(Zibbi& z, const float* target, const float* face, uint8_t& arrived, uint8_t& collisionOff,
                    const WalkFigures& f) {
    const float dx = target[0] - z.position.x, dz = target[2] - z.position.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    // Switched off once per walk and never back on here, even if the hand moves far away again.
    // Whoever ends the walk has to return the collision, and finds out from this flag.
    if (!collisionOff && d < 25.0f) {
        collisionOff = 1;
        z.setCollisionActive(false);
    }
    // At 3 units a high five Zibbi still on its way walks on (limit 1.5), while one that was
    // already there stays (limit 4). Any d small enough to stop at is also below 25, so
    // walkTowards is never reached with d = 0.
    if (collisionOff && d <= (arrived ? f.keep : f.arrive)) {
        arrived = 1;
        z.targetVelocity = Vector3f();
        turnBy(z, face[0], face[2], f.turnShare);
        return;
    }
    arrived = 0;
    walkTowards(z, dx, dz, d, d <= f.nearRange ? f.nearSpeed : f.farSpeed);
}

void steerWalkUp(Zibbi& z, BwHandWalkUp& r) {
    // Another Zibbi now lives in the slot. The release compares tokens again, so it clears the
    // record without touching this one's collision.
    if (tokenOf(z) != r.token) {
        ZibbiMgr::releaseHighFiveWalkUp(r);
        return;
    }
    steerUnderHand(z, r.target, r.facePoint, r.arrived, r.collisionOff, kHighFive);
}

// --- step up -------------------------------------------------------------------

// A new cave floor is a new scene even where the managers' addresses are
// reused; a section without floors answers -1.
int sceneFloor() {
    // A missing section answers -2, which keeps it apart from the -1 of a section without floors;
    // going from one to the other counts as a change of scene.
    if (!gameSystem || !gameSystem->mSection) return -2;
    return gameSystem->mSection->getCurrFloor();
}

void clearStepUp(BwStepUp& r) { r = BwStepUp{}; }

// Compares addresses and never reads through `z`, so it can be asked about a pointer before
// anything is read from the Zibbi. A slot marked free answers false.
bool listed(const Zibbi* z) {
    if (!zibbiMgr || !zibbiMgr->objects) return false;
    for (int i = 0; i < zibbiMgr->capacity; ++i)
        if (zibbiMgr->freeFlags[i] == 0 && &zibbiMgr->objects[i] == z) return true;
    return false;
}

void coolDown() {
    State& s = state();
    if (s.refusalCoolDown > 0.0f) s.refusalCoolDown -= Creature::frameTime();
}

bool staysWith(Zibbi& z, Navi* c) {
    const int st = z.getStateID();
    // Tested ahead of life and captain, so a Zibbi playing an emotion under the hand is kept
    // whatever its action is meanwhile.
    if (st == Zibbi::kStateEmotion) return true;
    if (!z.isAlive() || z.mCaptain != c) return false;
    return st == Zibbi::kStateLookAt || (st == Zibbi::kStateWalk && z.getCurrActionID() == Zibbi::kActionFormation);
}

struct Candidate {
    Zibbi* zibbi = nullptr;
    float score = 0.0f;
    float distance = 0.0f;
    bool free = false;
};

bool candidateKind(Zibbi& z, Navi* c, int hand, int kind, bool& free) {
    const int st = z.getStateID();
    if (!z.isAlive() || st != Zibbi::kStateWalk) return false;
    const int action = z.getCurrActionID();
    if (z.mCaptain == c && action == Zibbi::kActionFormation) {
        free = false;
    } else {
        State& s = state();
        if (action != Zibbi::kActionFree || !z.countsDeath() || z.isMovieActor()) return false;
        // Without this pause the search could choose the same unwilling Zibbi at each update and
        // whistle at it again and again.
        if (&z == s.refused && s.refusalCoolDown > 0.0f) return false;
        free = true;
    }
    // The other hand's Zibbi is passed over, so that one Zibbi never serves two records. `hand`
    // must be 0 or 1 here, and a `kind` below 0 accepts any kind.
    if (!z.isThrowable() || state().stepUps[1 - hand].zibbi == &z) return false;
    return kind < 0 || z.mKind == kind;
}

// Score of a candidate, or false when it is out of reach (its distance then
// counts for the nearest that could come).
bool scoreOf(const Zibbi& z, const BwStepUp& r, bool free, float radius, float& score, float& d) {
    const float px = z.position.x, pz = z.position.z;
    d = std::sqrt((px - r.target[0]) * (px - r.target[0]) + (pz - r.target[2]) * (pz - r.target[2]));
    // Direction from the face point to the hand. Below, `c` is the cosine of the angle between it
    // and the direction from the face point to the Zibbi, so 1 means straight behind the hand as
    // seen from there.
    float ux = r.target[0] - r.facePoint[0], uz = r.target[2] - r.facePoint[2];
    const float ul = std::sqrt(ux * ux + uz * uz);
    if (ul > 0.001f) {
        ux /= ul;
        uz /= ul;
    } else {
        ux = uz = 0.0f;
    }
    const float vx = px - r.facePoint[0], vz = pz - r.facePoint[2];
    const float vl = std::sqrt(vx * vx + vz * vz);
    const float c = vl > 0.001f ? (ux * vx + uz * vz) / vl : 1.0f;
    float angle = 0.0f;
    if (vl > 0.001f && c < 1.0f) angle = std::acos(std::fmax(-1.0f, c)) * (180.0f / 3.14159265f);
    // Within 45 degrees of that direction, or within 12 units of the hand, a Zibbi scores by
    // distance and angle. An idle one may come from 1.7 times the radius there, so a radius of 100
    // reaches 170.
    if (d <= 12.0f || c >= 0.7071f) {
        if (d > radius * (free ? 1.7f : 1.0f)) return false;
        // The lowest score wins. At 20 units a Zibbi straight ahead scores 20, one at 45 degrees
        // 30, and one outside the cone 2.5 * 20 + 30 = 80.
        score = (1.0f + angle * 0.5f / 45.0f) * d;
        return true;
    }
    if (d > radius) return false;
    score = 2.5f * d + 30.0f;
    return true;
}

// `nearest` is only the distance of the closest candidate out of reach, for the log, and stays -1
// when there is none. On equal scores the lower slot wins. The caller must have checked the
// manager and its pool.
Candidate search(Navi* c, int hand, int kind, float radius, float& nearest) {
    Candidate best;
    nearest = -1.0f;
    const BwStepUp& r = state().stepUps[hand];
    for (int i = 0; i < zibbiMgr->capacity; ++i) {
        if (zibbiMgr->freeFlags[i] != 0) continue;
        Zibbi& z = zibbiMgr->objects[i];
        bool free = false;
        if (!candidateKind(z, c, hand, kind, free)) continue;
        float score, d;
        if (!scoreOf(z, r, free, radius, score, d)) {
            if (nearest < 0.0f || d < nearest) nearest = d;
            continue;
        }
        if (!best.zibbi || score < best.score) best = {&z, score, d, free};
    }
    return best;
}

int endStepUp(BwStepUp& r) {
    if (Zibbi* z = r.zibbi) {
        std::printf("[Brimwater] step up: the hand's Zibbet goes back to the squad\n");
        if (r.collisionOff && listed(z)) giveCollisionBack(*z);
    }
    clearStepUp(r);
    return 0;
}

// Unlike endStepUp this leaves the record active with its target, so the same update can look for
// a successor. The collision flag is cleared because the successor starts with its own collision
// still on.
void loseStepUp(BwStepUp& r, Navi* c) {
    Zibbi* z = r.zibbi;
    if (listed(z)) {
        std::printf("[Brimwater] step up: lost it (listed %d, state %d, action %d, its captain %s)\n", 1,
                    z->getStateID(), z->getCurrActionID(), z->mCaptain == c ? "you" : "another");
        if (r.collisionOff) giveCollisionBack(*z);
    } else {
        std::printf("[Brimwater] step up: lost it (listed %d, state %d, action %d, its captain %s)\n", 0, -1, -1, "-");
    }
    r.collisionOff = 0;
    r.zibbi = nullptr;
}

void steerStepUp(Zibbi& z, BwStepUp& r) {
    steerUnderHand(z, r.target, r.facePoint, r.arrived, r.collisionOff, kStepUp);
}

} // namespace

// --- high five -------------------------------------------------------------------

const BwHandWalkUp& ZibbiMgr::highFiveRecord(int hand) { return state().walkUps[hand & 1]; }

// The collision goes first: the reset wipes the index and token by which the Zibbi is found.
void ZibbiMgr::releaseHighFiveWalkUp(BwHandWalkUp& r) {
    releaseWalkUpCollision(r);
    resetWalkUp(r);
}

// Answers 0 for no walk, 1 for on its way and 2 for there. Repeated calls with the same index only
// move the points; the walking itself happens in updateHighFiveWalkUp.
int ZibbiMgr::setHighFiveWalkUp(int hand, int index, int active, float x, float z, float faceX, float faceZ) {
    if (hand < 0 || hand > 1) return 0;
    BwHandWalkUp& r = state().walkUps[hand];
    if (!active || !guard()) {
        if (r.zibbiIndex >= 0 && r.zibbiIndex < kSlots)
            std::printf("[Brimwater] high five: Zibbet %d stops walking up to the hand (%s)\n", r.zibbiIndex,
                        r.arrived ? "it was there" : "on its way");
        // This branch is also taken when the guard fails, so it is asked again; without it only
        // the record is cleared and no Zibbi is looked up.
        if (guard()) releaseWalkUpCollision(r);
        resetWalkUp(r);
        return 0;
    }
    syncVrStage();
    if (r.zibbiIndex >= 0 && r.zibbiIndex != index) releaseHighFiveWalkUp(r);
    Zibbi* zb = getVrZibbi(index);
    Navi* c = getPlayerNavi();
    // Each refusal also ends the walk this hand already had, so a Zibbi that is picked up or
    // called to work halfway does not keep a live record.
    auto refuse = [&] {
        releaseHighFiveWalkUp(r);
        return 0;
    };
    if (!zb || !c || !hasBrain(*zb)) return refuse();
    const int action = zb->getCurrActionID();
    if (!(action == Zibbi::kActionFormation && zb->mCaptain == c) && action != Zibbi::kActionFree) return refuse();
    if (zb->getStateID() != Zibbi::kStateWalk || !isUntied(*zb)) return refuse();
    // A Zibbi stepping up under either hand is refused, as the two walks would both write its
    // target velocity.
    if (bw_stepup_hand_zibbi(0) == index || bw_stepup_hand_zibbi(1) == index) return refuse();
    if (r.zibbiIndex == index) {
        if (tokenOf(*zb) != r.token) return refuse();
        setPoints(r, x, z, faceX, faceZ);
        return r.arrived + 1;
    }
    if (state().walkUps[1 - hand].zibbiIndex == index) return refuse();
    r.zibbiIndex = index;
    r.token = tokenOf(*zb);
    r.arrived = 0;
    const float dx = zb->position.x - x, dz = zb->position.z - z;
    std::printf("[Brimwater] high five: a kind %d Zibbet walks up to the hand (%.0f units away)\n", int(zb->mKind),
                double(std::sqrt(dx * dx + dz * dz)));
    setPoints(r, x, z, faceX, faceZ);
    return 1;
}

void ZibbiMgr::updateHighFiveWalkUp(Zibbi& zb) {
    if (!bw_play_in_play() || !enter()) return;
    const int index = slotOf(zb);
    for (BwHandWalkUp& r : state().walkUps)
        if (r.zibbiIndex >= 0 && r.zibbiIndex == index) steerWalkUp(zb, r);
}

void bw_stepup_walk(Zibbi& zibbi) {
    bw_stepup_check_scene();
    for (BwStepUp& r : state().stepUps)
        if (r.active && r.zibbi == &zibbi) steerStepUp(zibbi, r);
}

} // namespace Game

using namespace Game;
using namespace Game::zibbiVr;

void bw_stepup_check_scene() {
    State& s = state();
    const void* objects = zibbiMgr ? zibbiMgr->objects : nullptr;
    const int floor = sceneFloor();
    const uint32_t serial = ZibbiMgr::stageSerial();
    // All of these must match, since a new scene can reuse the old addresses. On a change the
    // records are cleared without returning any collision, because their pointers may belong to
    // the scene before.
    if (s.sceneMgr == zibbiMgr && s.sceneObjects == objects && s.sceneMap == mapMgr && s.sceneFloor == floor &&
        s.sceneSerial == serial)
        return;
    s.sceneMgr = zibbiMgr;
    s.sceneObjects = objects;
    s.sceneMap = mapMgr;
    s.sceneFloor = floor;
    s.sceneSerial = serial;
    for (BwStepUp& r : s.stepUps) clearStepUp(r);
    s.refused = nullptr;
    s.refusalCoolDown = 0.0f;
}

int bw_stepup_hand_zibbi(int hand) {
    if (hand < 0 || hand > 1) return -1;
    bw_stepup_check_scene();
    const BwStepUp& r = state().stepUps[hand];
    if (!zibbiMgr || !r.active || !r.zibbi) return -1;
    const int slot = slotOf(*r.zibbi);
    if (slot < 0 || zibbiMgr->freeFlags[slot] != 0 || !r.zibbi->isAlive()) return -1;
    return slot;
}

int bw_stepup_update_hand(int hand, int active, float x, float z, float faceX, float faceZ, int kind, float radius) {
    if (hand < 0 || hand > 1) return 0;
    bw_stepup_check_scene();
    State& s = state();
    BwStepUp& r = s.stepUps[hand];
    Navi* c = naviMgr ? naviMgr->getActiveNavi() : nullptr;
    if (!active || !c || !mapMgr || !c->soundObj) return endStepUp(r);
    r.target[0] = x;
    r.target[1] = mapMgr->getMinY(Vector3f(x, c->position.y + 50.0f, z));
    r.target[2] = z;
    r.facePoint[0] = faceX;
    r.facePoint[1] = 0.0f;
    r.facePoint[2] = faceZ;
    r.active = 1;
    // The order counts: staysWith reads through the pointer, so `listed` must first find it in the
    // pool.
    if (r.zibbi && listed(r.zibbi) && staysWith(*r.zibbi, c)) {
        coolDown();
        return r.arrived + 1;
    }
    if (r.zibbi) loseStepUp(r, c);
    coolDown();
    if (!zibbiMgr || !zibbiMgr->objects) return 0;
    float nearest = -1.0f;
    const Candidate best = search(c, hand, kind, radius, nearest);
    if (!best.zibbi) {
        // Counts on from search to search, so the line appears at the first empty one, then at the
        // 121st, and not at each update.
        if (s.emptySearches++ % 120 == 0)
            std::printf(
                "[Brimwater] step up: nobody within %.0f units of the hand (the nearest that could come is "
                "%.0f units away)\n",
                double(radius), double(nearest));
        r.zibbi = nullptr;
        r.arrived = 0;
        return 0;
    }
    if (best.free) {
        InteractFue whistle(c, false, true);
        // The whistle being accepted is not enough; the Zibbi must also have this captain
        // afterwards. If not, it is passed over for a second by the refusal noted here.
        if (!best.zibbi->stimulate(whistle) || best.zibbi->mCaptain != c) {
            std::printf("[Brimwater] step up: an idle kind %d Zibbet %.0f units away would not join\n",
                        int(best.zibbi->mKind), double(best.distance));
            s.refused = best.zibbi;
            s.refusalCoolDown = 1.0f;
            r.zibbi = nullptr;
            r.arrived = 0;
            return 0;
        }
    }
    r.zibbi = best.zibbi;
    r.arrived = 0;
    std::printf("[Brimwater] step up: a kind %d Zibbet comes under the hand (%.0f units away%s)\n",
                int(best.zibbi->mKind), double(best.distance), best.free ? ", an idle one: it joins your squad" : "");
    return 1;
}
