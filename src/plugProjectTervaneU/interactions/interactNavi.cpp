// The captain's reactions to interactions.
#include <vector>

#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/gameCPlate.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "src/plugProjectTervaneU/navi/naviPeers.h"

namespace Game {

namespace {

// Story flag before which enemies neither bite nor flick a captain.
constexpr int kFlagBitesHarm = 39;

// Equipment bits that shield a captain.
constexpr int kItemElectricProof = 1;
constexpr int kItemFireProof = 6;
// His cry as the fire catches him, before the hurt itself.
constexpr uint32_t kSoundBurnt = 2064;
constexpr int kItemWindProof = 7;

bool versusPlay() { return gameSystemMode() == GAME_MODE_VERSUS; }
bool bitesHarm() { return playData().isDemoFlag(kFlagBitesHarm); }
bool hasItem(int bit) { return playData().mKestorData.hasItem(bit); }

void flick(Navi* navi, Creature* sender, const Vector3f& velocity, float damage) {
    NaviFlickInitArg arg(sender, velocity, damage);
    navi->transit(Navi::kStateFlick, &arg);
}

} // namespace

bool Navi::stimulate(Interaction& interaction) {
    if (!interaction.applyCommon(this)) return false;
    return interaction.applyToNavi(this);
}

bool InteractFlick::applyToNavi(Navi* navi) {
    if (!gameSystemInPlay() || !bitesHarm()) return false;
    flick(navi, mCreature, velocityFor(navi), mDamage);
    return true;
}

// One gust from a sender flicks a captain once: not again while he is still
// flicked, or down, from that gust's sender.
bool InteractWind::applyToNavi(Navi* navi) {
    if (hasItem(kItemWindProof)) return false;
    int state = navi->getStateID();
    if ((state == Navi::kStateFlick || state == Navi::kStateKokeDamage) && navi->mStateSender == mCreature)
        return false;
    flick(navi, mCreature, mVelocity, mDamage);
    return true;
}

bool InteractBomb::applyToNavi(Navi* navi) {
    if (!gameSystemInPlay()) return false;
    flick(navi, mCreature, mVelocity, mDamage);
    return true;
}

bool InteractDenki::applyToNavi(Navi* navi) {
    if (!gameSystemInPlay() || hasItem(kItemElectricProof)) return false;
    flick(navi, mCreature, mVelocity, mDamage);
    return true;
}

bool InteractFire::applyToNavi(Navi* navi) {
    if (hasItem(kItemFireProof) || versusPlay() || navi->isInvincible()) return false;
    if (navi->soundObj) navi->soundObj->startSound(kSoundBurnt, 0);
    navi->takeHit(mDamage);
    return true;
}

bool InteractBubble::applyToNavi(Navi* navi) {
    if (!gameSystemInPlay() || versusPlay() || navi->isInvincible()) return false;
    navi->takeHit(mDamage);
    return true;
}

bool InteractBury::applyToNavi(Navi* navi) {
    if (navi->isInvincible()) return false;
    navi->takeHit(mDamage);
    return true;
}

// Zibbis fight captains only in play: their blows do no damage.
bool InteractAttack::applyToNavi(Navi* navi) {
    if (!bitesHarm() || navi->isInvincible()) return false;
    if (mCreature && mCreature->isZibbi()) mDamage = 0.0f;
    navi->takeHit(mDamage);
    return true;
}

bool InteractPress::applyToNavi(Navi* navi) {
    if (!gameSystemInPlay() || !navi->isAlive() || navi->isInvincible() || !navi->isPressable()) return false;
    navi->addDamage(mDamage, true);
    navi->transit(Navi::kStatePressed, nullptr);
    return true;
}

bool InteractSarai::applyToNavi(Navi* navi) {
    if (!gameSystemInPlay()) return false;
    if (navi->isStickTo()) return true;
    navi->startStickMouth(mCreature, mCollPart);
    navi->transit(Navi::kStateSarai, nullptr);
    return true;
}

bool InteractFallMeck::applyToNavi(Navi* navi) {
    NaviFallMeckArg arg{float(mValue)};
    navi->transit(Navi::kStateFallMeck, &arg);
    return true;
}

bool InteractKaisan::applyToNavi(Navi* navi) {
    if (navi->getStateID() != Navi::kStateFollow) return false;
    navi->transit(Navi::kStateWalk, nullptr);
    return true;
}

// The other captain's whistle: he follows it, and his squad with him.
bool InteractFue::applyToNavi(Navi* navi) {
    if (!navi->isAlive()) return false;
    if (gameSystemMode() == GAME_MODE_STORY && !bitesHarm()) return false;
    if (navi->getStateID() == Navi::kStateFollow) return true;
    if (navi->mController || !navi->isCallable()) return false;
    NaviFollowArg arg(mFollow);
    navi->transit(Navi::kStateFollow, &arg);
    callSquadAfter(navi);
    return true;
}

// Each squad member leaves its slot when it is called, which moves the
// others up: the squad is listed before the first call.
void InteractFue::callSquadAfter(Navi* navi) {
    for (Zibbi* zibbi : navi_peers::squadZibbis(*navi)) {
        InteractFue call(mCreature, true, true);
        zibbi->stimulate(call);
    }
}

} // namespace Game
