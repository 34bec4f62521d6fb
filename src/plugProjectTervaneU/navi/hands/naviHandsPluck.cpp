// A tracked hand closes on a buried sprout's stem, pulls it and plucks it:
// the sprout a hand can grab, the points to show and grab, the lift while it
// is pulled, and the pluck itself, which pops the Zibbi out the normal way.
#include <cmath>
#include <cstdio>

#include "Game/Items/ItemZibbihead.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "Game/Navi/NaviSound.h"
#include "Game/Zibbi/ZibbiState.h"
#include "naviHandsRecords.h"
#include "sysMath.h"

namespace Game {

namespace {

// Without a leaf joint the hand grabs this far over the sprout's base.
constexpr float kGrabAbove = 6.0f;
// A leaf joint is believed only this close to the base.
constexpr float kLeafSide = 6.0f, kLeafLow = 1.0f, kLeafHigh = 20.0f;
// Finding a sprout at the hand asks for the grab point of every pluckable sprout, so the leaf log
// stops after this many lines in total.
constexpr int kLeafLogLines = 3;
// The height difference allowed either way between the asked point and a sprout's base in the
// nearest-sprout search.
constexpr float kNearestHeight = 25.0f;
constexpr float kNaviHandsPluckGroundAsk = 30.0f;
constexpr uint32_t kSoundGrab = 0x803;

int g_leafLogCount = 0;

// Walks the manager's slots in index order and skips the empty ones. Without a manager nothing is
// visited, so the searches built on this answer null. The visitor cannot stop the walk early.
template <class F>
void forEachSprout(F&& visit) {
    if (!ItemZibbihead::mgr) return;
    for (int i = 0; i < ItemZibbihead::Mgr::kCapacity; ++i)
        if (ItemZibbihead::Item* item = ItemZibbihead::mgr->getUsed(i)) visit(*item);
}

} // namespace

// The pointer is compared with the sprouts in use and not read through, so a creature of another
// kind, or null, simply gives null.
ItemZibbihead::Item* Navi::asSprout(Creature* creature) {
    ItemZibbihead::Item* found = nullptr;
    if (creature)
        forEachSprout([&](ItemZibbihead::Item& item) {
            if (&item == creature) found = &item;
        });
    return found;
}

// Starts from a point 6 above the base and takes the leaf joint instead if it is plausible. With a
// base at height 100, a leaf at 112 and little sideways offset is used, while one at 125 is
// refused and the answer stays at 106. The sprout must not be null.
Vector3f Navi::getSproutGrabPoint(ItemZibbihead::Item* sprout) {
    const Vector3f base = sprout->getPosition();
    Vector3f grab(base.x, base.y + kGrabAbove, base.z);
    if (!sprout->leafJoint) return grab;
    const Vector3f leaf = *sprout->leafJoint;
    if (g_leafLogCount < kLeafLogLines) {
        ++g_leafLogCount;
        std::printf("[Brimwater] sprout leaf joint at (%.1f %.1f %.1f) from its base\n", leaf.x - base.x,
                    leaf.y - base.y, leaf.z - base.z);
    }
    // Each axis is tested on its own, so the accepted region is a box. A joint holding NaN fails
    // these comparisons and leaves the fallback in place.
    if (std::fabs(leaf.x - base.x) < kLeafSide && std::fabs(leaf.z - base.z) < kLeafSide &&
        leaf.y > base.y + kLeafLow && leaf.y < base.y + kLeafHigh)
        grab = leaf;
    return grab;
}

// Measures sideways from the hand to the stem, taken as a straight line from base to grab point,
// at the hand's own height. A sprout exactly at maxDistance does not count, and out is written
// only when there is a winner.
ItemZibbihead::Item* Navi::findSproutAtHand(float x, float y, float z, float maxDistance, float below, float above,
                                            Vector3f* out) {
    float best = maxDistance;
    ItemZibbihead::Item* winner = nullptr;
    forEachSprout([&](ItemZibbihead::Item& s) {
        if (!s.isAlive() || !s.isPluckable()) return;
        const Vector3f base = s.getPosition();
        const Vector3f top = getSproutGrabPoint(&s);
        if (y < base.y - below || y > top.y + above) return;
        const float span = top.y - base.y;
        // The hand's height as a fraction of the stem: base 100, top 106 and hand 103 give 0.5,
        // halfway along the lean. Clamping keeps a hand above or below the stem measured against
        // its nearer end.
        float t = span != 0.0f ? (y - base.y) / span : 0.0f;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        const float px = base.x + (top.x - base.x) * t;
        const float pz = base.z + (top.z - base.z) * t;
        const float d = distance2D(x, z, px, pz);
        if (d < best) {
            best = d;
            winner = &s;
        }
    });
    if (winner && out) *out = getSproutGrabPoint(winner);
    return winner;
}

// The ground is asked for from 30 above the base. Without a map the sprout's own height stands in,
// and out is left alone on false.
bool Navi::getSproutGroundPoint(Creature* creature, Vector3f& out) {
    ItemZibbihead::Item* s = asSprout(creature);
    if (!s || !s->isAlive()) return false;
    const Vector3f p = s->getPosition();
    const float y = mapMgr ? mapMgr->getMinY(Vector3f(p.x, p.y + kNaviHandsPluckGroundAsk, p.z)) : p.y;
    out = Vector3f(p.x, y, p.z);
    return true;
}

// Unlike the search at the hand, this measures sideways to the base and ignores the stem's lean.
// Passing null for skip leaves no sprout out.
ItemZibbihead::Item* Navi::findNearestSprout(float x, float y, float z, float maxDistance, Creature* skip) {
    float best = maxDistance;
    ItemZibbihead::Item* winner = nullptr;
    forEachSprout([&](ItemZibbihead::Item& s) {
        if (&s == skip || !s.isAlive() || !s.isPluckable()) return;
        const Vector3f p = s.getPosition();
        if (std::fabs(p.y - y) > kNearestHeight) return;
        const float d = distance2D(x, z, p.x, p.z);
        if (d < best) {
            best = d;
            winner = &s;
        }
    });
    return winner;
}

bool Navi::isSproutPluckable(Creature* creature) {
    ItemZibbihead::Item* s = asSprout(creature);
    return s && s->isAlive() && s->isPluckable();
}

// The lift counts from the ground, not from the present height, so repeated calls with 5 over the
// same ground do not add up.
void Navi::liftSprout(Creature* creature, float lift) {
    ItemZibbihead::Item* s = asSprout(creature);
    if (!s || !mapMgr) return;
    Vector3f p = s->getPosition();
    p.y = mapMgr->getMinY(p) + lift;
    s->setPosition(p, false);
    s->position = p;
}

void Navi::playSproutGrabSound(Creature* creature) {
    Navi* navi = hands::activeCaptain();
    if (!navi || !navi->soundObj || !asSprout(creature)) return;
    navi->soundObj->startSound(kSoundGrab, 0);
}

// Everything that can refuse the pluck comes before the sprout is killed, so a failed birth leaves
// it in the ground. A negative hand changes just the log's wording.
bool Navi::pluckByHand(Creature* creature, int hand, float handX, float handZ) {
    hands::GameHeapScope heaps;
    ItemZibbihead::Item* s = asSprout(creature);
    Navi* navi = hands::activeCaptain();
    if (!navi || !s || !zibbiMgr || !s->isAlive() || !s->isPluckable()) return false;
    playData().setDemoFlag(0);
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthAlways;
    Zibbi* zibbi = zibbiMgr->birth();
    // Put back before the null check, so the failure path does not leave the open birth mode
    // behind.
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
    if (!zibbi) return false;
    // Colour and stage are read while the sprout is still alive, since it is killed further down.
    const int kind = s->colour;
    const int happa = s->headStage;
    zibbi->init(nullptr);
    zibbi->changeShape(kind);
    zibbi->changeHappa(happa);
    Vector3f pos = s->getPosition();
    if (mapMgr) pos.y = mapMgr->getMinY(pos);
    zibbi->setPosition(pos, false);
    s->kill(nullptr);
    const float facing = navi->faceDir;
    // The state change receives the captain, so his facing is turned along the line from hand to
    // sprout for that call and restored right after it.
    navi->faceDir = normalizeAngle(tableAtan2(pos.x - handX, pos.z - handZ));
    NukareStateArg arg(0, navi);
    zibbi->changeState(Zibbi::kStateNukare, &arg);
    navi->faceDir = facing;
    bw_hands_track_pluck(zibbi, pos, handX, handZ);
    std::printf(
        "[Brimwater] pluck: kind %d happa %d at (%.1f %.1f %.1f) %s, the captain stays at (%.1f %.1f): out it flies, "
        "the game's way\n",
        kind, happa, pos.x, pos.y, pos.z, hand < 0 ? "(Quick Pluck)" : "by hand", navi->position.x, navi->position.z);
    return true;
}

void Navi::resetLeafLogForTest() { g_leafLogCount = 0; }

} // namespace Game
