/*
 * Takes the leader from the argument, or none when it is null.
 */
#include "Game/Creature.h"
#include "Game/ZibbiAI/ActTeki.h"

namespace ZibbiAI {

void ActTeki::init(ActionArg* arg) {
    mLeader = arg ? static_cast<CreatureActionArg*>(arg)->creature : nullptr;
    mReleased = false;
}

} // namespace ZibbiAI
