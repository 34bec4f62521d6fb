/*
 * Has a Zibbi go to a rock or similar target and strike it until the target is gone. The
 * follow-field phase lasts until a contact callback calls attackRock; from then on exec begins the
 * stick attack again whenever it ends. The target's type picks the effect, and a treasure also
 * gets its own motion and sound.
 */
#include "Game/Creature.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/ActBreakRock.h"
#include "Game/ZibbiAI/ActStickAttack.h"

namespace ZibbiAI {

namespace {
const char* const kAiBreakRockSource = "plugProjectTervaneU/aiBreakRock";
// The digging sound plays on the Zibbi's contact channel 1.
constexpr int kDigSoundChannel = 1;
} // namespace

uint8_t ActBreakRock::effectTypeOf(int typeID) {
    switch (typeID) {
    case Game::Creature::kTypeBigFountain:
    case Game::Creature::kTypeBarrel: return ActStickAttack::kEffectStone;
    case Game::Creature::kTypeTreasure: return ActStickAttack::kEffectDig;
    case Game::Creature::kTypeRock: return ActStickAttack::kEffectContact;
    default: return ActStickAttack::kEffectDamage;
    }
}

void ActBreakRock::init(ActionArg* arg) {
    checkActionArg<ActBreakRockArg>(arg, kAiBreakRockSource, 80);
    startWork(static_cast<ActBreakRockArg*>(arg)->rock);
}

bool ActBreakRock::isTreasure() const { return mTarget->typeID == Game::Creature::kTypeTreasure; }

int ActBreakRock::exec() {
    if (!targetAlive()) return ACTEXEC_Success;
    if (mState == kFollowField) {
        // Only touching the rock starts the work; the field's answer waits.
        mFollowField->exec();
        return ACTEXEC_Continue;
    }
    mFollowField->exec();
    if (isTreasure()) mParent->startContactSound(mTarget, kDigSound, kDigSoundChannel);
    // A stick attack that ends, well or badly, leads to another; the target test at the top is
    // what ends the work.
    if (mStickAttack->exec() != ACTEXEC_Continue) attackRock();
    return ACTEXEC_Continue;
}

void ActBreakRock::onCreatureHit(Game::Zibbi*, Game::CollEvent& event) {
    // Bumping into some other creature on the way does not count as arriving.
    if (mState == kFollowField && event.other == mTarget) attackRock();
}

// Unlike a creature hit, a platform hit is not compared with the target.
void ActBreakRock::onPlatformHit(Game::Zibbi*, Game::PlatEvent&) {
    if (mState == kFollowField) attackRock();
}

void ActBreakRock::attackRock() { startAttack(isTreasure() ? kDigMotion : -1, effectTypeOf(mTarget->typeID)); }

} // namespace ZibbiAI
