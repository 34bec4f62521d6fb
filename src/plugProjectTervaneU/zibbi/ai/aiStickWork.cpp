/*
 * Carries out a job in two stages, first moving towards a target and then attacking it, with each
 * stage handed to a sub-action that this action owns and deletes. startWork stores the target that
 * startAttack later passes on, so it must run first. The work count raised in startWork is lowered
 * again in cleanup.
 */
#include "Game/ZibbiAI/StickWork.h"

#include "Game/PlayData/GameStat.h"
#include "Game/Navi/Navi.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/ActStickAttack.h"
#include "Game/ZibbiAI/Primitives.h"
#include "aiWorkHelpers.h"

namespace ZibbiAI {

StickWorkAction::StickWorkAction(Game::Zibbi* parent)
    : Action(parent), mStickAttack(new ActStickAttack(parent)), mFollowField(new ActFollowVectorField(parent)) {}

StickWorkAction::~StickWorkAction() {
    delete mStickAttack;
    delete mFollowField;
}

void StickWorkAction::startWork(Game::Creature* target) {
    Game::GameStat::tableInc(Game::GameStat::mWorkTable, *mParent, workLeader(*mParent));
    mTarget = target;
    FollowVectorFieldActionArg arg;
    arg.target = target;
    mFollowField->init(&arg);
    mState = kFollowField;
}

void StickWorkAction::cleanup() {
    Game::GameStat::tableDec(Game::GameStat::mWorkTable, *mParent, workLeader(*mParent));
    // The attack is initialised only by startAttack, so a job that ends while still following the
    // field has none to wind down.
    if (mState == kAttacking) mStickAttack->cleanup();
}

void StickWorkAction::startAttack(int motionID, uint8_t effectType) {
    StickAttackActionArg arg;
    arg.damage = mParent->getAttackDamage();
    arg.target = mTarget;
    arg.motionID = motionID;
    arg.effectType = effectType;
    mStickAttack->init(&arg);
    mState = kAttacking;
}

} // namespace ZibbiAI
