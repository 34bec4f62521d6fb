// What the captain asks about his surroundings: the hole, cave entrance,
// geyser and Onion in reach, the sprout to pluck and the way to it, the hand
// glyph's context action, and a target's radius for the hand play.
#include <cmath>

#include "Game/GameSystem.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemCave.h"
#include "Game/Items/ItemHole.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/TimeMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/hooks/vr_view.h"
#include "SysShape/hooks/vr_controls.h"
#include "FrameLoopServices.h"
#include "hooks/sound.h"
#include "naviPeers.h"

namespace Game {

namespace {
constexpr float kHoleReachSquared = 3600.0f;
constexpr float kCaveReachSquared = 6400.0f;
constexpr float kGeyserReachSquared = 6400.0f;
constexpr float kSproutHeight = 25.0f;
constexpr float kTargetRadiusMin = 4.0f;
constexpr float kTargetRadiusCap = 45.0f;
constexpr float kBoundingShare = 0.8f;
constexpr float kApproachStop = 15.0f;
constexpr float kApproachScale = 3.0003002f;
constexpr int kPluckApproachKind = 2;
constexpr int kKindPod = 3;
constexpr uint32_t kSoundOnionNear = 4123;

float flatSquared(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// The item queries ask only while he walks and no cutscene runs.
bool mayAskItems(const Navi& navi) { return !moviePlays() && navi.getStateID() == NSID_Walk; }

template <class Item, class Mgr, class Passes>
Item* firstInReach(Navi& navi, Mgr* mgr, float reachSquared, Passes passes) {
    if (!mgr || !mayAskItems(navi)) return nullptr;
    for (Item* item : mgr->items) {
        if (item && passes(*item) && flatSquared(item->getPosition(), navi.position) < reachSquared) return item;
    }
    return nullptr;
}

// The ship counts once a black or white Zibbi has been found.
bool shipCounts() {
    return PlayData::hasGlobal() && (playData().hasContainer(Zibbi::White) || playData().hasContainer(Zibbi::Purple));
}

bool onionDayOpen() {
    const bool firstDay = gameSystem && gameSystem->mTimeMgr && gameSystem->mTimeMgr->mDayCount == 0;
    return !firstDay || automationCalls().testBootArea() >= 0;
}

bool onionsAsked() { return gameSystemMode() == GAME_MODE_STORY && ItemOnyon::mgr && onionDayOpen(); }

// The Onions, the pods and the ship in the manager's order.
template <class Visit>
void forEachOnyon(Visit visit) {
    ItemOnyon::Mgr& mgr = *ItemOnyon::mgr;
    for (Onyon* onyon : mgr.onyons) visit(onyon);
    for (Onyon* pod : mgr.pods) visit(pod);
    visit(mgr.ship);
}

bool onyonCounts(const Onyon* onyon) {
    if (!onyon || onyon->kind == kKindPod) return false;
    return onyon->kind != Onyon::kKindShip || shipCounts();
}

bool sproutWithin(const Navi& navi, ItemZibbihead::Item& sprout, float radius) {
    if (!sprout.isPluckable() || std::fabs(sprout.position.y - navi.position.y) > kSproutHeight) return false;
    return flatSquared(sprout.position, navi.position) < radius * radius;
}

bool sproutOnSide(const Navi& navi, const ItemZibbihead::Item& sprout) {
    return gameSystemMode() != GAME_MODE_VERSUS || sprout.side == 1 - navi.mIndex;
}

ItemZibbihead::Item* nearestSprout(const Navi& navi, float radius, const ItemZibbihead::Item* skip) {
    if (!ItemZibbihead::mgr) return nullptr;
    ItemZibbihead::Item* best = nullptr;
    float bestSquared = 0.0f;
    for (int i = 0; i < ItemZibbihead::Mgr::kCapacity; ++i) {
        ItemZibbihead::Item* used = ItemZibbihead::mgr->getUsed(i);
        if (!used) continue;
        ItemZibbihead::Item& sprout = *used;
        if (&sprout == skip || !sproutWithin(navi, sprout, radius) || !sproutOnSide(navi, sprout)) continue;
        const float d = flatSquared(sprout.position, navi.position);
        if (!best || d < bestSquared) {
            best = &sprout;
            bestSquared = d;
        }
    }
    return best;
}

// The hand plucks instead while the headset player plays him, unless the
// tabletop view is on (there the pad's A is the player's own again): else
// the Onion's A the hand pulses beside a sprout would start a walk-up.
bool headsetPlucks(const Navi& navi) {
    return bw_play_in_play() && navi_peers::headsetOwns(navi) && !bw_view_tabletop_on();
}
} // namespace

ItemHole::Item* Navi::findHoleInReach() {
    return firstInReach<ItemHole::Item>(*this, ItemHole::mgr, kHoleReachSquared, [](ItemHole::Item& hole) {
        return hole.isAlive() && hole.isOpen() && !hole.link;
    });
}

ItemCave::Item* Navi::findCaveInReach() {
    return firstInReach<ItemCave::Item>(*this, ItemCave::mgr, kCaveReachSquared,
                                        [](ItemCave::Item& cave) { return cave.isAlive() && !cave.link; });
}

ItemBigFountain::Item* Navi::findGeyserInReach() {
    return firstInReach<ItemBigFountain::Item>(*this, ItemBigFountain::mgr, kGeyserReachSquared,
                                               [](ItemBigFountain::Item& geyser) { return geyser.isOpen(); });
}

Onyon* Navi::findOnionInReach() {
    if (!onionsAsked() || moviePlays() || getStateID() != NSID_Walk) return nullptr;
    Onyon* found = nullptr;
    forEachOnyon([&](Onyon* onyon) {
        if (!onyonCounts(onyon)) return;
        const bool near = onyon->isCaptainInReach(position);
        onyon->setCaptainNear(near);
        // In reach its active light column shines (the ship's spot), out of
        // reach it fades.
        onyon->setNearEffects(near);
        if (near) {
            zs_play_system_se(kSoundOnionNear);
            naviFlags &= ~kFlagOnionFar;
            found = onyon;
        } else {
            naviFlags |= kFlagOnionFar;
        }
    });
    return found;
}

int Navi::getContextAction() {
    Navi* navi = naviMgr ? naviMgr->getActiveNavi() : nullptr;
    if (!navi || !navi->isAlive() || navi->getStateID() != NSID_Walk || !moviePlayer || moviePlays()) return 0;
    if (navi->findHoleInReach()) return 2;
    if (navi->findCaveInReach()) return 3;
    if (ItemBigFountain::Item* geyser = navi->findGeyserInReach(); geyser && !geyser->isAlive()) return 4;
    if (!onionsAsked()) return 0;
    bool near = false;
    forEachOnyon([&](Onyon* onyon) { near = near || (onyonCounts(onyon) && onyon->isCaptainInReach(navi->position)); });
    return near ? 1 : 0;
}

bool Navi::searchPluck() {
    if (headsetPlucks(*this)) return false;
    const NaviParmSet& p = mParms->naviParms;
    ItemZibbihead::Item* sprout =
        nearestSprout(*this, pluckChain ? p.pluckChainRadius.value : p.actionRadius.value, nullptr);
    if (!sprout) return false;
    NaviNukuAdjustStateArg arg;
    makePluckApproach(sprout, arg);
    transit(NSID_NukuAdjust, &arg);

    Navi* other = navi_peers::otherCaptain(*this);
    if (other && other != this && other->isAlive() && other->getStateID() == NSID_Follow && !other->mController) {
        if (ItemZibbihead::Item* own = nearestSprout(*other, p.pluckChainRadius.value, sprout)) {
            NaviNukuAdjustStateArg helper;
            other->makePluckApproach(own, helper);
            helper.followAfter = true;
            other->transit(NSID_NukuAdjust, &helper);
        }
    }
    return true;
}

void Navi::makePluckApproach(ItemZibbihead::Item* sprout, NaviNukuAdjustStateArg& arg) {
    Vector3f to = sprout->position - position;
    const float wanted = std::atan2(to.x, to.z);
    arg.angleStep = angleDifference(wanted, faceDir) / 10.0f;
    const float distance = to.normalise();
    arg.approach = to * ((distance - kApproachStop) * kApproachScale);
    arg.kind = kPluckApproachKind;
    arg.sprout = sprout;
    arg.followAfter = false;
}

// The per-frame searches ask this of every lockable, so the bounds are
// comparisons rather than calls of the library's fmax and fmin: a radius
// that is not a number fails each comparison and takes the other side, as
// fmax and fmin answer.
float Navi::getTargetRadius(Creature* creature) {
    float r = creature->getCellRadius();
    if (creature->typeID != kTypeTeki) {
        Sys::Sphere bounds;
        creature->getBoundingSphere(bounds);
        const float share = kBoundingShare * bounds.radius;
        const float body = share < kTargetRadiusCap ? share : kTargetRadiusCap;
        r = r > body ? r : body;
        r = r < kTargetRadiusCap ? r : kTargetRadiusCap;
    }
    return r > kTargetRadiusMin ? r : kTargetRadiusMin;
}

} // namespace Game
