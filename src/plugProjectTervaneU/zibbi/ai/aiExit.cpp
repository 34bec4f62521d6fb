/*
 * Brings a Zibbi out of an onyon down a leg picked at random. init puts it at the leg, starts the
 * climb with the direction flag opposite to entering and scales it to zero; exec advances the
 * climb and fits the size to the place on the leg; cleanup restores the size and lets go with an
 * upward velocity.
 */
#include "CollInfo.h"
#include "Game/Creature.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/ActExit.h"
#include "QSystem/QUtility/QUTException.h"
#include "aiWorkHelpers.h"

namespace ZibbiAI {

namespace {

// Leaving shares the entering's source name in the game's stop reports.
constexpr const char* kAiExitSource = "plugProjectTervaneU/aiEnter";
constexpr int kNotAnOnionLine = 517;

} // namespace

ActExit::ActExit(Game::Zibbi* parent) : Action(parent), mClimb(parent) { mName = "Exit"; }

void ActExit::init(ActionArg* arg) {
    CreatureActionArg* a = static_cast<CreatureActionArg*>(arg);
    if (!a || !a->creature || a->creature->getTypeID() != Game::Creature::kTypeOnyon)
        QUTException::panic(kAiExitSource, kNotAnOnionLine, "Z2Assert");
    mOnyon = static_cast<Game::Onyon*>(a->creature);
    Game::Zibbi* z = mParent;
    z->startMotion(kStandMotion, kStandMotion, nullptr, nullptr);
    z->targetVelocity = Vector3f();
    mLeg = mOnyon->getLeg(int(3.0f * randomFraction()));
    if (!mLeg) QUTException::panic(kAiExitSource, __LINE__, "Z2Assert");
    z->setPosition(mLeg->center, false);
    climbOnyonLeg(*z, mClimb, mOnyon, mLeg, kClimbSpeed, false, kOutSound);
    // It comes out of the leg from nothing.
    setZibbiScale(*z, 0.0f);
    // Position and scale were just set by hand, so the matrix is rebuilt from them at once.
    z->baseMatrix.makeSRT(z->scale, Vector3f(0.0f, z->faceDir, 0.0f), z->position);
}

int ActExit::exec() {
    const int result = mClimb.exec();
    scaleOnLeg(*mParent, mLeg);
    return result != ACTEXEC_Success ? ACTEXEC_Continue : ACTEXEC_Success;
}

void ActExit::cleanup() {
    Game::Zibbi* z = mParent;
    // Taken before the stick ends. It scales the pop: a ratio of 0.5 gives half the upward speed,
    // 0 none.
    const float p = ratioOnTube(mLeg, z->getPosition());
    setZibbiScale(*z, z->getBaseScale());
    z->endStick();
    z->setTurnToTargetVelocity(true);
    z->velocity = Vector3f(0.0f, p * (kPopSpeed + kPopSpread * randomFraction()), 0.0f);
}

} // namespace ZibbiAI
