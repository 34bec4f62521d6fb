// The Zibbis called together before the cutscenes that take the squad away
// with a captain: the hole's (each Zibbi placed on a ring around the point,
// at the ground there) and the geyser's (scattered within the same ring).
// Both take the sprouts still in the ground as lost, and mark every gathered
// Zibbi as taking part in the cutscene behind the active captain.
#include "Condition.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Sections/VsGameSection.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiConditions.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Screen/Game2DMgr.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game {

namespace {

// The ring the hole's cutscene stands the squad on, and the geyser's
// scatter radius.
constexpr float kGatherRadius = 50.0f;

// The game's random source turned into an angle over a full turn.
float randomAngle() { return float(pc_rand()) / 32768.0f * kTwoPi; }

// A Zibbi already dead or dying was counted lost when it was struck: sent
// back to walking it would live on as a loss.
bool isLost(Zibbi& zibbi) { return !zibbi.isAlive(); }

// A Gloamlet that follows an enemy is none of the player's; one in a
// creature's mouth stays where it is held.
bool staysOut(Zibbi& zibbi) {
    if (isLost(zibbi)) return true;
    if (zibbi.mKind == Zibbi::Gloamlet && !zibbi.isPlayerSide()) return true;
    return zibbi.isStickToMouth();
}

// Freed of whatever it sticks to, walking again and the leader's.
void rejoin(Zibbi& zibbi, Navi* leader) {
    zibbi.endStick();
    if (zibbi.mFsm) zibbi.changeState(Zibbi::kStateWalk, nullptr, Zibbi::StateCheck::Unchecked);
    zibbi.reservedHook();
    zibbi.mCaptain = leader;
}

// Following the leader in the formation, a slot of its own asked for.
void startFormation(Zibbi& zibbi, Navi* leader) {
    if (!zibbi.mBrain) return;
    ZibbiAI::ActFormationInitArg arg(leader, ZibbiAI::ActFormationInitArg::kNeedsSlot);
    zibbi.mBrain->start(Zibbi::kActionFormation, &arg);
}

// The leader of the gathering, with the 2D scenes reset for the cutscene;
// with the flag, every sprout still in the ground is a Zibbi lost, which
// the challenge counts as its own loss too.
Navi* prepareGather(BaseGameSection& section, bool countSprouts) {
    if (Screen::game2DMgr) Screen::game2DMgr->resetSceneMgr();
    Navi* leader = naviMgr ? naviMgr->getNaviByRole(false) : nullptr;
    if (!countSprouts || !ItemZibbihead::mgr) return leader;
    const bool challenge = gameSystem && gameSystem->isChallengeMode();
    for (int i = 0; i < ItemZibbihead::Mgr::kCapacity; ++i) {
        ItemZibbihead::Item* sprout = ItemZibbihead::mgr->getUsed(i);
        if (!sprout || !sprout->isAlive()) continue;
        DeathMgr::inc(DeathMgr::Killed);
        DeathMgr::inc(DeathMgr::TotalSlot);
        if (!challenge) continue;
        GameMessageVsZibbetDead message;
        section.sendMessage(message);
    }
    return leader;
}

} // namespace

void BaseGameSection::followLeaderIntoCutscene(Zibbi& zibbi, Navi* leader) {
    zibbi.mCaptain = leader;
    startFormation(zibbi, leader);
    zibbi.startMovie(false);
}

void BaseGameSection::callZibbisToCaptain(const Vector3f& position, bool countSprouts) {
    Navi* leader = prepareGather(*this, countSprouts);
    if (zibbiMgr) {
        for (int i = 0; i < zibbiMgr->capacity; ++i) {
            if (zibbiMgr->freeFlags[i] != 0) continue;
            Zibbi& zibbi = zibbiMgr->objects[i];
            if (staysOut(zibbi)) continue;
            rejoin(zibbi, leader);
            const float angle = randomAngle();
            Vector3f point(position.x + kGatherRadius * tableSin(angle), position.y,
                           position.z + kGatherRadius * tableCos(angle));
            if (mapMgr) point.y = mapMgr->getMinY(point);
            zibbi.setPosition(point, false);
            followLeaderIntoCutscene(zibbi, leader);
        }
    }
    if (leader) leader->finishGather();
}

void BaseGameSection::callZibbisToPosition(const Vector3f& position) {
    if (ItemBigFountain::mgr)
        for (ItemBigFountain::Item* geyser : ItemBigFountain::mgr->items)
            if (geyser) geyser->fadeEffects();
    Navi* leader = prepareGather(*this, true);
    if (zibbiMgr) {
        ZibbiCond_ExceptDeredeZibbet notGloamlet;
        zibbiMgr->moveAllZibbis(position, kGatherRadius, &notGloamlet);
        for (int i = 0; i < zibbiMgr->capacity; ++i) {
            if (zibbiMgr->freeFlags[i] != 0) continue;
            Zibbi& zibbi = zibbiMgr->objects[i];
            if (zibbi.mKind != Zibbi::Gloamlet && !isLost(zibbi)) {
                rejoin(zibbi, leader);
                startFormation(zibbi, leader);
            }
            zibbi.startMovie(false);
        }
    }
    if (leader) leader->finishGather();
}

} // namespace Game
