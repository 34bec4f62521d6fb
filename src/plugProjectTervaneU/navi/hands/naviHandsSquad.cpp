// What the VR hand layer asks of the active captain's squad: the throwable
// walkers by colour, the spray counts, a throw's apex, the hand's poke and
// pet, and the put-back of a Zibbi a hand set down.
#include <cstdio>

#include "Game/Zibbi/AIConstants.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "Game/hooks/quirks.h"
#include "Game/Zibbi/ZibbiState.h"
#include "naviHandsRecords.h"
#include "src/plugProjectTervaneU/navi/naviPeers.h"

namespace Game {

namespace {

constexpr float kNoParmsApex = 80.0f;
constexpr float kNoParmsReach = 100.0f;
constexpr float kNoParmsGravity = 1000.0f;
// A poke reaches the Zibbi's middle, this far over its feet.
constexpr float kPokeLift = 12.0f;
constexpr int16_t kPokeEmotion = 6;

// Besides returning the colour's height, this may change `t`: for Purple it halves the rise time
// in place. The caller must set `t` first and do its sums with the value it holds afterwards.
float throwHeightOf(const NaviParmSet& p, int colour, float& t) {
    switch (colour) {
    case Zibbi::Yellow: return p.throwHeightYellow.value;
    case Zibbi::Purple: t /= 2.0f; return p.throwHeightBlack.value;
    case Zibbi::White: return p.throwHeightWhite.value;
    default: return p.throwHeightMin.value;
    }
}

} // namespace

// Works on the active captain and returns the kind of the Zibbi next in line to be thrown, or -1
// without a captain, a plate or such a Zibbi. The outputs are reset before the first early return,
// so a -1 still leaves usable counts.
int Navi::getSquadColourCounts(int32_t counts[kSquadColourSlots], int* held) {
    for (int i = 0; i < kSquadColourSlots; ++i) counts[i] = 0;
    if (held) *held = -1;
    Navi* navi = hands::activeCaptain();
    if (!navi || !navi->mPlate) return -1;
    for (Zibbi* z : navi_peers::squadZibbis(*navi))
        if (z->mKind < kSquadColourSlots && navi_peers::readyToThrow(*z)) counts[z->mKind] += 1;
    if (held) *held = bw_hands_held_colour_main(-1);
    if (!navi->nextThrowZibbi || !navi->nextThrowZibbi->isZibbi()) return -1;
    return static_cast<Zibbi*>(navi->nextThrowZibbi)->mKind;
}

// True means the captain is walking. The counts are filled in before that test, so a false answer
// can still come with real counts.
bool Navi::getSprayCounts(int32_t counts[2]) {
    counts[0] = counts[1] = 0;
    Navi* navi = hands::activeCaptain();
    if (!navi || !PlayData::hasGlobal()) return false;
    counts[0] = playData().getDopeCount(0);
    counts[1] = playData().getDopeCount(1);
    return navi->mCurrentState && navi->getStateID() == kStateWalk;
}

// Finds the launch speed that puts a Zibbi at height h after t seconds, then the top of that arc.
// With g 1000, t 0.5 and h 100, v is 250 + 200 = 450 and the apex 450 * 450 / 2000 = 101.25, a
// little above h.
float Navi::getThrowApex(int colour, float* reach, float* gravity) {
    if (reach) *reach = kNoParmsReach;
    if (gravity) *gravity = kNoParmsGravity;
    if (!naviMgr || !naviMgr->parms || !aiConstants) return kNoParmsApex;
    const NaviParmSet& p = naviMgr->parms->naviParms;
    const float g = aiConstants->mGravity.value;
    if (reach) *reach = p.cursorRadiusMax.value;
    if (gravity) *gravity = g;
    float t = p.landingTime.value / 2.0f;
    const float h = throwHeightOf(p, colour, t);
    // Both are divisors below; with either at zero or less the plain throw height is the answer.
    if (g <= 0.0f || t <= 0.0f) return h;
    const float v = g * t / 2.0f + h / t;
    return v * v / (2.0f * g);
}

int Navi::pokeNearbyZibbi(float x, float y, float z, float reach) {
    hands::GameHeapScope heaps;
    // An answer of 0 or 1 is final; other values go on to the walkers below.
    const int gesture = bw_quirks_take_poke(x, y, z);
    if (gesture == 0 || gesture == 1) return gesture;
    if (!zibbiMgr) return 0;
    const Vector3f at(x, y, z);
    for (int i = 0; i < zibbiMgr->capacity; ++i) {
        if (zibbiMgr->freeFlags[i] != 0) continue;
        Zibbi& zibbi = zibbiMgr->objects[i];
        if (!zibbi.isAlive() || zibbi.getStateID() != Zibbi::kStateWalk) continue;
        const Vector3f middle(zibbi.position.x, zibbi.position.y + kPokeLift, zibbi.position.z);
        // Squared lengths spare a root. With a reach of 10, a point 20 over the feet is 8 from the
        // middle and counts. The first match in slot order wins, not the nearest.
        if ((middle - at).sqrLength() > reach * reach) continue;
        EmotionStateArg arg(kPokeEmotion);
        zibbi.changeState(Zibbi::kStateEmotion, &arg);
        return 1;
    }
    return 0;
}

// A pet is the poke of an open hand: the gesture layer's pat where it takes
// it, else the first walker within reach answers.
bool Navi::touchCreatures(float x, float y, float z, float radius) {
    if (pokeNearbyZibbi(x, y, z, radius) != 1) return false;
    std::printf("[Brimwater] pet: the open hand's touch at (%.0f %.0f %.0f) is answered\n", x, y, z);
    return true;
}

void Navi::setDownZibbi(Navi* navi, Zibbi* zibbi, const Vector3f& point) {
    Vector3f at = point;
    // Without a map the point keeps its own height.
    if (mapMgr) at.y = mapMgr->getMinY(point);
    zibbi->setPosition(at, true);
    zibbi->velocity = Vector3f();
    zibbi->targetVelocity = Vector3f();
    zibbi->changeState(Zibbi::kStateWalk, nullptr);
    zibbi->mCaptain = navi;
    // Read after the change to walking, so it is the action that state change left behind.
    const int before = zibbi->getCurrActionID();
    if (zibbi->startWork(true)) {
        zibbi->startWork(false);
    } else if (before != Zibbi::kActionFormation) {
        // Reached when there is no work to start and the Zibbi is not in formation yet; one
        // already in formation keeps its running action.
        ZibbiAI::ActFormationInitArg arg(navi);
        zibbi->mBrain->start(Zibbi::kActionFormation, &arg);
    }
    std::printf("[Brimwater] set down: action %d -> %d\n", before, zibbi->getCurrActionID());
}

} // namespace Game
