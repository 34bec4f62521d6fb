// Pad and mouse lock-on: the captain's cursor holds on to a lockable target,
// Manual by the Lock-On action, Automatic as the cursor passes over one; with
// the charge setting the Swarm to cursor action sends the squad at a locked
// enemy.
#include <cmath>
#include <cstdio>

#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviLockOn.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/hooks/settings.h"
#include "hooks/modes.h"
#include "naviLockablesWalk.h"
#include "naviPeers.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "pc_port/host/pc_input.h"
#include "sysMath.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace Game {
namespace lock_on {
namespace {

constexpr int kModeOff = 0;
constexpr int kModeAutomatic = 2;
// A target under the cursor: within its radius and this much more.
constexpr float kCursorReach = 12.0f;
constexpr float kChargeSeconds = 2.5f;
// Squad members this much beyond the target's radius go at once.
constexpr float kChargeReach = 40.0f;
constexpr int kActionAttack = 5;
// A cursor nearer than this is put out this far when reset forwards.
constexpr float kShortestReset = 10.0f;
constexpr float kResetLength = 40.0f;

// The trails' stamps go by the play clock: by frames in an unpaced run.
Inputs hostInputs() { return {pc_input_take_lock_on, pc_input_take_swarm_press, pc_os_play_millis}; }

Inputs g_inputs = hostInputs();
State g_state;

float horizontalDistance(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The offset that comes back is the one lock saved, as turned since by turnCursor, so the cursor
// reappears where the captain's present heading puts it.
void dropTarget(Navi& navi, NaviLockOn& record) {
    record.target = nullptr;
    navi.whistle.offset = record.savedCursor;
}

void lock(Navi& navi, NaviLockOn& record, Creature* target) {
    record.target = target;
    record.savedCursor = record.savedCursor2 = navi.whistle.offset;
}

// The target is read only once it is found among the live lockables.
void keepOrDropTarget(Navi& navi, NaviLockOn& record) {
    if (!record.target) return;
    // isLockable only compares addresses with the live objects, so this test must stay ahead of
    // the radius and position reads below, which go through the pointer.
    if (!lockables::isLockable(record.target)) return dropTarget(navi, record);
    const float leash = Navi::getTargetRadius(record.target) + 2.0f * navi.mParms->naviParms.cursorRadiusMax.value;
    // The leash runs from the captain, not the cursor: a target of radius 10 with a
    // cursorRadiusMax of 100 is dropped at 210 units. Written as a negated less-than, a NaN
    // distance drops it too.
    if (!(horizontalDistance(record.target->getPosition(), navi.position) < leash)) dropTarget(navi, record);
}

// A target let go by hand in Automatic stays barred from findLockTarget while the cursor is still
// over it, otherwise the next frame would lock it again. With radius 10 the bar lifts once the aim
// is more than 22 units away, or when the object stops being lockable.
void keepOrForgetReleased(NaviLockOn& record, const Vector3f& aim) {
    if (!record.released) return;
    if (!lockables::isLockable(record.released) ||
        horizontalDistance(record.released->getPosition(), aim) > Navi::getTargetRadius(record.released) + kCursorReach)
        record.released = nullptr;
}

// Without a press only Automatic can lock, and only when nothing is held. A press locks the
// nearest target, or releases the held one even if another lies under the cursor.
void decideLock(Navi& navi, NaviLockOn& record, const Vector3f& aim, int mode, bool lockPress) {
    if (!lockPress) {
        if (mode != kModeAutomatic || record.target) return;
        if (Creature* t = Navi::findLockTarget(record, aim)) lock(navi, record, t);
        return;
    }
    if (!record.target) {
        if (Creature* t = Navi::findLockTarget(record, aim)) lock(navi, record, t);
        return;
    }
    // Noted before dropTarget clears the pointer. In Manual nothing is barred, so a second press
    // may lock the same object again.
    if (mode == kModeAutomatic) record.released = record.target;
    dropTarget(navi, record);
}

void logPress(Creature* target, int type, int setting, int chargeable) {
    std::printf("[Charge] press target=%p type=%d setting=%d chargeable=%d\n", static_cast<void*>(target), type,
                setting, chargeable);
    std::fflush(stdout);
}

// One frame of a running charge. Members in formation go as they come within reach, and the step
// that uses up the timer sends the remaining ones at any distance.
void chargeStep(Navi& navi, NaviLockOn& record) {
    // Counted down before the manager check, so a charge runs out even while there is no squad
    // manager.
    record.chargeTimer -= systemFrameTime();
    if (!zibbiMgr) return;
    const Vector3f target = record.target->getPosition();
    const float reach = Navi::getTargetRadius(record.target) + kChargeReach;
    // True for one step per charge, since runCharge stops calling once the timer is at or below
    // zero: 0.01 s left and a 0.03 s frame give -0.02, and the stragglers go.
    const bool ended = record.chargeTimer <= 0.0f;
    for (int i = 0; i < zibbiMgr->capacity; ++i) {
        if (zibbiMgr->freeFlags[i] != 0) continue;
        Zibbi& z = zibbiMgr->objects[i];
        if (z.mCaptain != &navi || !z.isAlive() || z.getCurrActionID() != Zibbi::kActionFormation) continue;
        const Vector3f p = z.getPosition();
        const float dx = p.x - target.x, dz = p.z - target.z;
        if (!ended && !(dx * dx + dz * dz < reach * reach)) continue;
        ZibbiAI::ActAttackArg arg;
        arg.target = record.target;
        z.mBrain->start(kActionAttack, &arg);
    }
}

// True when the frame's charge was handled for a locked target.
bool runCharge(Navi& navi, NaviLockOn& record, bool chargePress, int setting) {
    if (!record.target || setting == 0) return false;
    const bool enemy = record.target->typeID == Creature::kTypeTeki;
    if (chargePress) {
        logPress(record.target, record.target->typeID, setting, enemy);
        // A press during a charge starts the 2.5 seconds afresh, and the first step runs in the
        // same frame.
        record.chargeTimer = enemy ? kChargeSeconds : 0.0f;
        if (enemy) chargeStep(navi, record);
    } else if (enemy) {
        if (record.chargeTimer > 0.0f) chargeStep(navi, record);
    } else {
        record.chargeTimer = 0.0f;
    }
    return true;
}

} // namespace

Inputs& inputs() { return g_inputs; }
// Any index other than 1 shares the first record, which keeps the lookup inside the two entries.
NaviLockOn& recordOf(const Navi& navi) { return g_state.records[navi.mIndex == 1 ? 1 : 0]; }
State& state() { return g_state; }

void markTrail(int captainIndex, const Vector3f& point) {
    const int index = captainIndex == 1 ? 1 : 0;
    g_state.trailAnchor[index] = point;
    g_state.trailStamp[index] = g_inputs.nowMillis();
}

// Trail anchors and stamps are kept. lastNavi becomes null, so a caller that tracks the captain
// must set it afterwards.
void clearRecords() {
    g_state.records[0] = NaviLockOn{};
    g_state.records[1] = NaviLockOn{};
    g_state.lastNavi = nullptr;
}

void resetForTest() {
    g_state = State{};
    g_inputs = hostInputs();
}

} // namespace lock_on

// The radius only decides whether an object is under the cursor; the nearest centre wins. An
// object of radius 30 at 35 units qualifies but loses to one of radius 5 at 15. On a tie the first
// one walked stays.
Creature* Navi::findLockTarget(const NaviLockOn& record, const Vector3f& aim) {
    Creature* best = nullptr;
    float bestDistance2 = 0.0f;
    float d2 = 0.0f; // of the object `under` last let through
    const auto under = [&](Creature& object) {
        if (&object == record.released) return false;
        const Vector3f p = object.getPosition();
        const float dx = p.x - aim.x, dz = p.z - aim.z;
        d2 = dx * dx + dz * dz;
        const float reach = getTargetRadius(&object) + lock_on::kCursorReach;
        return !(d2 > reach * reach);
    };
    // The visitor reads the d2 that the filter left behind, so each visit has to follow directly
    // on the filter's yes for that same object.
    lockables::walkNear(under, [&](Creature& object) {
        if (!best || d2 < bestDistance2) {
            best = &object;
            bestDistance2 = d2;
        }
        return true;
    });
    return best;
}

// Turns about the vertical axis: an offset of (0, 10) in x and z becomes (10, 0) after a quarter
// turn.
void Navi::turnCursor(Navi* navi, float angle) {
    if (!navi) return;
    const float s = tableSin(angle), c = tableCos(angle);
    auto turn = [s, c](Vector3f& v) {
        const float x = v.x, z = v.z;
        v.x = x * c + z * s;
        v.z = z * c - x * s;
    };
    NaviLockOn& record = lock_on::recordOf(*navi);
    // While a target is held the aim comes from savedCursor, so that alone follows the turn.
    if (record.target) return turn(record.savedCursor);
    turn(navi->whistle.offset);
    turn(record.savedCursor);
    turn(record.savedCursor2);
}

void Navi::resetCursorForward(Navi* navi) {
    if (!navi) return;
    NaviLockOn& record = lock_on::recordOf(*navi);
    if (record.target) return;
    Vector3f& offset = navi->whistle.offset;
    float d = std::sqrt(offset.x * offset.x + offset.z * offset.z);
    // An offset of length 25 keeps its length and only changes direction; one of length 5, or
    // zero, is put out to 40.
    if (d < lock_on::kShortestReset) d = lock_on::kResetLength;
    offset.x = tableSin(navi->faceDir) * d;
    offset.z = tableCos(navi->faceDir) * d;
    record.savedCursor = record.savedCursor2 = offset;
}

void Navi::updateLockOn(Navi* navi) {
    using namespace lock_on;
    const int player = navi ? navi_peers::playerOf(*navi) : 0;
    // Both presses are taken ahead of every early return, so taking them depends neither on there
    // being a captain nor on the mode.
    const bool lockPress = g_inputs.takeLockPress(player);
    const bool chargePress = g_inputs.takeSwarmPress(player);
    if (!navi) return;
    NaviLockOn& record = recordOf(*navi);
    const int mode = settings_get_lockOn();
    if (mode == kModeOff) {
        clearRecords();
        g_state.lastNavi = navi;
        return;
    }
    // With two captains in play each has a record of its own, so a different captain from one call
    // to the next is no reason to clear them.
    if (!rules_coop_two_captains() && navi != g_state.lastNavi) {
        clearRecords();
        g_state.lastNavi = navi;
    }
    // A stale target goes first, so the aim below falls back to the offset dropTarget has just
    // restored.
    keepOrDropTarget(*navi, record);
    const Vector3f aim = navi->position + (record.target ? record.savedCursor : navi->whistle.offset);
    keepOrForgetReleased(record, aim);
    decideLock(*navi, record, aim, mode, lockPress);
    const int setting = settings_get_charge();
    // Runs after decideLock, so a target locked this frame can be charged at once. With no target
    // or the setting off, the timer is zeroed below and no charge outlives its lock.
    if (runCharge(*navi, record, chargePress, setting)) return;
    if (chargePress) logPress(record.target, record.target ? record.target->typeID : -1, setting, 0);
    record.chargeTimer = 0.0f;
}

} // namespace Game
