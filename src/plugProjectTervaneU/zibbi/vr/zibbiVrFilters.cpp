// The player's body is the captain: his collisions with the Zibbis his hands
// touch or pull out of the ground would shove them apart every frame. These
// filters keep short lists of such Zibbis (and of those leaving, until their
// shapes part), and cap how hard two Zibbis push each other, so that the push
// keeps the strength it has at the game's nominal frame rate.
#include "CollInfo.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiVr.h"
#include "SysShape/hooks/vr_controls.h"
#include "System.h"
#include "pc_port/host/hooks/vr_controls.h"
#include "zibbiVrState.h"

namespace Game {
namespace {

using namespace zibbiVr;

// Zibbis that left the current list stay on the leaving list (the eight
// most recent) until their shapes part from the captain's.
void updateLists(ZibbiList& current, ZibbiList& leaving, const ZibbiList& next) {
    for (int i = 0; i < current.count; ++i) {
        Zibbi* z = current.items[i];
        if (next.has(z) || leaving.has(z)) continue;
        if (leaving.count == kListSize) {
            for (int k = 1; k < kListSize; ++k) leaving.items[k - 1] = leaving.items[k];
            --leaving.count;
        }
        leaving.items[leaving.count++] = z;
    }
    for (int i = 0; i < next.count; ++i) leaving.remove(next.items[i]);
    current = next;
}

void emptyHands(State& s) {
    s.hands = {};
    s.handsLeaving = {};
    s.handsStamp = s.generation;
}

void emptyPlucks(State& s) {
    s.plucks = {};
    s.plucksLeaving = {};
    s.plucksStamp = s.generation;
}

void noteListed(State& s) {
    s.anyListed = s.hands.count || s.handsLeaving.count || s.plucks.count || s.plucksLeaving.count;
}

bool stillTouching(Creature* a, Creature* b) {
    if (!a->collTree || !b->collTree) return false;
    CollPart *pa = nullptr, *pb = nullptr;
    Vector3f push;
    return a->collTree->findFirstContact(b->collTree, pa, pb, push);
}

// A leaver that still touches stays skipped; one that parted leaves the list.
bool leaverSkipped(ZibbiList& list, Zibbi* z, Creature* a, Creature* b) {
    if (!list.has(z)) return false;
    if (stillTouching(a, b)) return true;
    list.remove(z);
    return false;
}

bool filterPair(State& s, Creature* a, Creature* b);

} // namespace

void ZibbiMgr::setCaptainCollisionSkips(const int* indices, int count) {
    State& s = state();
    if (count < 0 || !enter() || s.handsStamp != s.generation) emptyHands(s);
    if (count >= 0 && guard()) {
        ZibbiList next;
        for (int i = 0; indices && i < count && next.count < kListSize; ++i)
            if (Zibbi* z = getVrZibbi(indices[i])) next.items[next.count++] = z;
        updateLists(s.hands, s.handsLeaving, next);
    }
    noteListed(s);
}

void ZibbiMgr::trackPlucks() {
    State& s = state();
    if (skipped(s.skipPluck, "pluck") || !bw_play_in_play() || !guard()) {
        s.plucks = {};
        s.plucksLeaving = {};
    } else {
        syncVrStage();
        if (s.plucksStamp != s.generation) emptyPlucks(s);
        Navi* c = getPlayerNavi();
        ZibbiList next;
        for (int i = 0; i < zibbiMgr->capacity && i < kSlots && next.count < kListSize; ++i) {
            if (zibbiMgr->freeFlags[i] != 0) continue;
            Zibbi& z = zibbiMgr->objects[i];
            if (z.isAlive() && z.getStateID() == Zibbi::kStateNukare && c && z.mCaptain == c)
                next.items[next.count++] = &z;
        }
        updateLists(s.plucks, s.plucksLeaving, next);
    }
    noteListed(s);
    bw_zibbi_test_trace();
}

bool ZibbiMgr::skipsCaptainCollision(Creature* a, Creature* b) {
    State& s = state();
    if (!s.anyListed) return false;
    const bool skip = filterPair(s, a, b);
    noteListed(s);
    return skip;
}

namespace {

bool filterPair(State& s, Creature* a, Creature* b) {
    if (!bw_play_in_play() || !naviMgr) {
        s.hands = s.handsLeaving = s.plucks = s.plucksLeaving = {};
        return false;
    }
    if (s.handsStamp != s.generation) s.hands = s.handsLeaving = {};
    if (s.plucksStamp != s.generation) s.plucks = s.plucksLeaving = {};
    Creature* captain = a->isNavi() ? a : b;
    Creature* other = captain == a ? b : a;
    if (!captain->isNavi() || !other->isZibbi() || captain != naviMgr->getActiveNavi()) return false;
    Zibbi* z = static_cast<Zibbi*>(other);
    if (s.plucks.has(z)) {
        ++s.pluckSkips;
        return true;
    }
    if (s.hands.has(z)) {
        ++s.handSkips;
        return true;
    }
    if (leaverSkipped(s.plucksLeaving, z, a, b)) {
        ++s.pluckSkips;
        return true;
    }
    if (leaverSkipped(s.handsLeaving, z, a, b)) {
        ++s.handSkips;
        return true;
    }
    return false;
}

} // namespace

float ZibbiMgr::limitZibbiPush(Creature* a, Creature* b, float pushSpeed) {
    State& s = state();
    if (skipped(s.skipPush, "push") || !bw_play_vr_on() || !a->isZibbi() || !b->isZibbi()) return pushSpeed;
    const float nominal = System::getNominalFrameTime();
    const float limit = nominal > 0.0f ? 1.0f / nominal : 30.0f;
    if (pushSpeed <= limit) return pushSpeed;
    ++s.pushLimits;
    return limit;
}

int ZibbiMgr::getCaptainCollisionSkipCount() { return int(state().handSkips); }
int ZibbiMgr::getPluckCollisionSkipCount() { return int(state().pluckSkips); }
int ZibbiMgr::getPushLimitCount() { return int(state().pushLimits); }

} // namespace Game
