/*
 * Takes a Zibbi to a bridge and keeps it hitting there until the target is no longer alive or the
 * Zibbi is in water. Platform contacts start the hitting and record whether the working part was
 * touched, which attackBridge uses to choose the motion.
 */
#include "Game/Map/PlatMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/ActBridge.h"
#include "Game/ZibbiAI/ActStickAttack.h"

namespace ZibbiAI {

namespace {
const char* const kAiBridgeSource = "plugProjectTervaneU/aiBridge";
} // namespace

void ActBridge::init(ActionArg* arg) {
    checkActionArg<ActBridgeArg>(arg, kAiBridgeSource, 62);
    mContactFlags &= ~1u;
    startWork(static_cast<ActBridgeArg*>(arg)->bridge);
}

int ActBridge::exec() {
    if (!targetAlive()) return finishFrame(ACTEXEC_Success);
    // A bridge is built from dry ground; a Zibbi in the water gives it up.
    if (mParent->inWater()) return ACTEXEC_Fail;
    if (mState == kFollowField) return finishFrame(mFollowField->exec());
    mFollowField->exec();
    const int result = mStickAttack->exec();
    if (result != ACTEXEC_Success && result != ACTEXEC_Fail) return finishFrame(result);
    attackBridge();
    return finishFrame(ACTEXEC_Continue);
}

void ActBridge::onPlatformHit(Game::Zibbi*, Game::PlatEvent& event) {
    Game::PlatInstance* part = event.instance;
    // Recorded before attackBridge reads it below, so the first attack can already use the
    // standing motion.
    if (part && part->owner == mTarget && part->tag.getID() == kWorkPartTag) mContactFlags |= 1u;
    if (mState == kFollowField) attackBridge();
}

void ActBridge::attackBridge() {
    // Having touched the part is not enough, since it may have been from the side: a flat floor's
    // normal has y 1, a wall's 0.
    const bool standsOnWork = (mContactFlags & 1u) && mParent->floorNormal.y > kStandNormalY;
    startAttack(standsOnWork ? kStandMotion : -1, ActStickAttack::kEffectBridge);
}

} // namespace ZibbiAI
