/*
 * Stops the Zibbi and counts kLength down by frame time, succeeding when it runs out or mFinishing
 * is set.
 */
#include "Game/Creature.h"
#include "Game/Zibbi.h"
#include "Game/ZibbiAI/ActBore.h"

namespace ZibbiAI {

void ActBore::init(ActionArg*) {
    mTimer = kLength;
    mFinishing = false;
    mParent->targetVelocity = Vector3f();
}

int ActBore::exec() {
    if (mFinishing) return ACTEXEC_Success;
    mTimer -= Game::Creature::frameTime();
    return mTimer > 0.0f ? ACTEXEC_Continue : ACTEXEC_Success;
}

} // namespace ZibbiAI
